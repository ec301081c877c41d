#include "processor/ChainSteps.h"

using namespace chain;

// In a block where ramps move, each ramp's values for every sample are worked out ahead of the
// audio (they do not depend on it), and so are the user filters' coefficients; the block passes
// then read gains, mixes and cut-offs from these tracks. Every ramp advances exactly as it
// would sample by sample (getNextValue), on a copy that the compiler keeps in registers, a few
// ramps in one loop so that their additions overlap.

namespace
{
struct RampJob
{
    juce::SmoothedValue<float>* ramp;
    float* track;
};

template <size_t count>
void renderRamps (const RampJob* jobs, int numSamples)
{
    juce::SmoothedValue<float> ramps[count];
    float* tracks[count];
    for (size_t k = 0; k < count; ++k)
    {
        ramps[k] = *jobs[k].ramp;
        tracks[k] = jobs[k].track;
    }
    for (int i = 0; i < numSamples; ++i)
        for (size_t k = 0; k < count; ++k)
            tracks[k][i] = ramps[k].getNextValue();
    for (size_t k = 0; k < count; ++k)
        *jobs[k].ramp = ramps[k];
}

void renderMovingRamps (const RampJob* jobs, int numJobs, int numSamples)
{
    constexpr int perLoop = 4; // independent additions in flight, without running out of registers
    for (; numJobs >= perLoop; jobs += perLoop, numJobs -= perLoop)
        renderRamps<perLoop> (jobs, numSamples);
    if (numJobs == 3)
        renderRamps<3> (jobs, numSamples);
    else if (numJobs == 2)
        renderRamps<2> (jobs, numSamples);
    else if (numJobs == 1)
        renderRamps<1> (jobs, numSamples);
}
} // namespace

template <bool stereo, class Values>
void KlomparAudioProcessor::renderRampTracks (int numSamples, Values& v)
{
    const auto n = numSamples;
    RampJob jobs[16];
    auto numJobs = 0;
    const auto lane = [this] (ScratchLane which) { return blockScratch[(size_t) which].data(); };
    const auto track = [&] (juce::SmoothedValue<float>& ramp, ScratchLane which)
    {
        auto* values = lane (which);
        if (ramp.isSmoothing())
            jobs[numJobs++] = { &ramp, values };
        else
            std::fill (values, values + n, ramp.getTargetValue());
        return RampTrack { values };
    };

    v.inputGain = track (inputGainRamp, inputGainTrack);
    v.outputGain = track (outputGainRamp, outputGainTrack);
    v.mix = track (mixRamp, mixTrack);
    v.wetEnable = track (wetEnableRamp, wetEnableTrack);
    v.placement = track (placementRamp, placementTrack);
    v.polarity = track (polarityRamp, polarityTrack);
    v.delayMoves = delayRamp.isSmoothing();
    v.delay = track (delayRamp, delayTrack);
    v.pedalOutput = track (pedalOutputRamp, pedalOutputTrack);
    v.highPassOn = track (highPassOnRamp, highPassOnTrack);
    v.lowPassOn = track (lowPassOnRamp, lowPassOnTrack);
    v.limiterOn = track (limiterOnRamp, limiterOnTrack);
    v.limiterRelease = track (limiterReleaseRamp, limiterReleaseTrack);
    track (pedalAmountRamp, pedalAmountTrack); // advances; the compressor took its value at the block start

    // The dual-mono amount only advances in stereo; mono runs the mono forms (amount 1).
    auto* dualMono = lane (dualMonoTrack);
    if constexpr (stereo)
        track (dualMonoRamp, dualMonoTrack);
    else
        std::fill (dualMono, dualMono + n, 1.0f);
    v.dualMono = { dualMono };

    renderMovingRamps (jobs, numJobs, n);

    if constexpr (stereo)
        for (int i = 0; i < n; ++i)
            dualMono[i] = juce::jlimit (0.0f, 1.0f, dualMono[i]);

    // The cut-off ramps, noting the sample where a moving one reaches its target: the filters
    // take the cut-off at once there.
    auto* highPassHz = lane (highPassHzTrack);
    auto* lowPassHz = lane (lowPassHzTrack);
    auto highPassEnd = -1, lowPassEnd = -1;
    if (highPassHzRamp.isSmoothing() || lowPassHzRamp.isSmoothing())
    {
        auto highPass = highPassHzRamp, lowPass = lowPassHzRamp;
        for (int i = 0; i < n; ++i)
        {
            const auto highPassWasMoving = highPass.isSmoothing(), lowPassWasMoving = lowPass.isSmoothing();
            highPassHz[i] = highPass.getNextValue();
            lowPassHz[i] = lowPass.getNextValue();
            highPassEnd = highPassWasMoving && ! highPass.isSmoothing() ? i : highPassEnd;
            lowPassEnd = lowPassWasMoving && ! lowPass.isSmoothing() ? i : lowPassEnd;
        }
        highPassHzRamp = highPass, lowPassHzRamp = lowPass;
    }
    else
    {
        std::fill (highPassHz, highPassHz + n, highPassHzRamp.getTargetValue());
        std::fill (lowPassHz, lowPassHz + n, lowPassHzRamp.getTargetValue());
    }
    renderFilterCoefficientTracks (n, highPassHz, lowPassHz, highPassEnd, lowPassEnd);

    v.highPassG = { lane (highPassGTrack) };
    v.highPassH = { lane (highPassHTrack) };
    v.lowPassG = { lane (lowPassGTrack) };
    v.lowPassH = { lane (lowPassHTrack) };
}

// The filters follow the cut-offs every 32 samples: a refresh falls where the countdown has run
// out, or where a cut-off ramp ends (forced), and restarts the countdown; between refreshes the
// coefficients hold. So the tracks are runs of constant coefficients, and only a refresh
// computes any (a tangent per filter type, when its cut-off changed).
void KlomparAudioProcessor::renderFilterCoefficientTracks (int numSamples, float* highPassHz, float* lowPassHz,
                                                           int highPassEnd, int lowPassEnd)
{
    const auto n = numSamples;
    auto* highPassG = blockScratch[highPassGTrack].data();
    auto* highPassH = blockScratch[highPassHTrack].data();
    auto* lowPassG = blockScratch[lowPassGTrack].data();
    auto* lowPassH = blockScratch[lowPassHTrack].data();

    auto runStart = 0;
    const auto holdCoefficientsUntil = [&] (int end)
    {
        std::fill (highPassG + runStart, highPassG + end, preHighPass.g);
        std::fill (highPassH + runStart, highPassH + end, preHighPass.h);
        std::fill (lowPassG + runStart, lowPassG + end, preLowPass.g);
        std::fill (lowPassH + runStart, lowPassH + end, preLowPass.h);
        runStart = end;
    };
    const auto endsAt = [] (int end, int from) { return end >= from ? end : std::numeric_limits<int>::max(); };

    auto countdown = cutoffRefreshCountdown;
    for (int i = 0; i < n;)
    {
        const auto refresh = std::min ({ i + countdown, endsAt (highPassEnd, i), endsAt (lowPassEnd, i) });
        if (refresh >= n)
        {
            countdown -= n - i;
            break;
        }
        holdCoefficientsUntil (refresh);
        updateFilterCutoffs (highPassHz[refresh], lowPassHz[refresh], refresh == highPassEnd || refresh == lowPassEnd);
        countdown = cutoffRefreshSamples - 1;
        i = refresh + 1;
    }
    holdCoefficientsUntil (n);
    cutoffRefreshCountdown = countdown;
}

template void KlomparAudioProcessor::renderRampTracks<true> (int, BlockValues<RampTrack>&);
template void KlomparAudioProcessor::renderRampTracks<false> (int, BlockValues<RampTrack>&);
