/*
 * Runs the chain one sample at a time on local copies of every filter, the compressor and limiter
 * gains and the delay position, and writes them all back after the last sample. The ramps advance
 * in place on the members. Each wet sample passes through input gain, the pre user filters, the
 * input high-pass, the compressor, the pedal filters times pedal output, tanh saturation, the post
 * user filters, output gain and the limiter. It then goes through the phase delay with polarity
 * and into the dry/wet mix.
 */
#include "processor/ChainSteps.h"

using namespace chain;

// The chain sample by sample: every ramp advances one step per sample, and moving cut-offs reach
// the user filters every 32 samples (and exactly where their ramp ends). The block passes
// (BlockPasses.cpp) compute the same samples much faster; this loop is the reference that tests
// hold them against.
template <bool stereo>
void KlomparAudioProcessor::processSampleBySample (float* const* channels, int numSamples,
                                                   const BlockSettings& settings, BlockMeasures& measures)
{
    constexpr int numChannels = stereo ? 2 : 1;

    // These locals carry all filter and detector state through the block and are copied back to
    // the members after the loop.
    auto inputHighPass = pedalInputHighPass;
    auto pedalHp = pedalHighPass;
    auto pedalLp = pedalLowPass;
    auto preHp = preHighPass, preLp = preLowPass, postHp = postHighPass, postLp = postLowPass;
    dsp::DetectorGains compressor { compressorGainL, compressorGainR, compressorGainLinked };
    dsp::DetectorGains limiter { limiterGainL, limiterGainR, limiterGainLinked };
    const auto design = settings.compressor;

    float* delayRing[2] = { phaseDelay.getChannel (0), phaseDelay.getChannel (1) };
    const auto delayMask = phaseDelay.getMask();
    auto delayPosition = phaseDelay.getPosition();

    auto r = currentRampValues (inputGainRamp, outputGainRamp, mixRamp, wetEnableRamp, placementRamp, polarityRamp,
                                delayRamp, pedalOutputRamp, highPassHzRamp, lowPassHzRamp, highPassOnRamp,
                                lowPassOnRamp, limiterOnRamp, limiterReleaseRamp, dualMonoRamp);

    for (int i = 0; i < numSamples; ++i)
    {
        // Read before advancing, so a ramp that takes its last step on this sample is caught:
        // moving before and at rest after forces a refresh here.
        const auto highPassWasMoving = highPassHzRamp.isSmoothing();
        const auto lowPassWasMoving = lowPassHzRamp.isSmoothing();
        r.inputGain = inputGainRamp.getNextValue();
        r.outputGain = outputGainRamp.getNextValue();
        r.mix = mixRamp.getNextValue();
        r.wetEnable = wetEnableRamp.getNextValue();
        r.placement = placementRamp.getNextValue();
        r.polarity = polarityRamp.getNextValue();
        r.delay = delayRamp.getNextValue();
        r.pedalOutput = pedalOutputRamp.getNextValue();
        r.highPassHz = highPassHzRamp.getNextValue();
        r.lowPassHz = lowPassHzRamp.getNextValue();
        r.highPassOn = highPassOnRamp.getNextValue();
        r.lowPassOn = lowPassOnRamp.getNextValue();
        pedalAmountRamp.getNextValue(); // the compressor uses the value from the block start
        r.limiterOn = limiterOnRamp.getNextValue();
        r.limiterRelease = limiterReleaseRamp.getNextValue();
        if constexpr (stereo)
            r.dualMono = dualMonoRamp.getNextValue();

        const auto force = (highPassWasMoving && ! highPassHzRamp.isSmoothing())
                        || (lowPassWasMoving && ! lowPassHzRamp.isSmoothing());
        // A refresh sets the countdown to cutoffRefreshSamples - 1. With 32, a refresh at sample 0
        // is followed by countdowns 31 down to 0, and the next refresh falls at sample 32.
        if (cutoffRefreshCountdown > 0 && ! force)
        {
            --cutoffRefreshCountdown;
        }
        else
        {
            updateFilterCutoffs (r.highPassHz, r.lowPassHz, force);
            cutoffRefreshCountdown = cutoffRefreshSamples - 1;
            // updateFilterCutoffs writes the member filters, but the locals hold the running
            // filter state and are copied back at the end. So only the new coefficients are copied
            // across into them.
            copyCoefficients (preHp, preHighPass);
            copyCoefficients (postHp, postHighPass);
            copyCoefficients (preLp, preLowPass);
            copyCoefficients (postLp, postLowPass);
        }
        const auto tap = DelayTap::of (r.delay, maxDelaySamples);

        // Placement cross-fades the user filters between before the compressor (0) and after it
        // (1). At 0.25 the weights are 0.75 and 0.25 and both positions run; a weight not above
        // audibleWeight skips that position.
        const auto preWeight = 1.0f - r.placement;
        const auto dualMono = stereo ? juce::jlimit (0.0f, 1.0f, r.dualMono) : 1.0f;
        const auto wetAmount = r.mix * r.wetEnable;

        float dry[2], w[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][i];
            // A non-finite input sample counts as 0 for the dry path too, so it never reaches the
            // output.
            dry[ch] = std::isfinite (x) ? x : 0.0f;
            w[ch] = dry[ch] * r.inputGain;
            measures.inputPeak = std::max (measures.inputPeak, finiteMagnitude (w[ch]));
            if (preWeight > audibleWeight)
                w[ch] = userFilters (preHp, preLp, ch, w[ch], r.highPassOn, r.lowPassOn, preWeight);
            w[ch] = inputHighPass.process (ch, w[ch]);
        }

        if constexpr (stereo)
            dsp::compressStereo (w[0], w[1], dualMono, compressor, design);
        else
            dsp::compressMono (w[0], compressor, design);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            w[ch] = pedalLp.process (ch, pedalHp.process (ch, w[ch])) * r.pedalOutput;
            if (r.wetEnable > audibleWeight)
                w[ch] = dsp::tanhFloat (saturationDrive * w[ch]);
            if (r.placement > audibleWeight)
                w[ch] = userFilters (postHp, postLp, ch, w[ch], r.highPassOn, r.lowPassOn, r.placement);
            w[ch] *= r.outputGain;
        }

        if (settings.limiterActive)
        {
            if constexpr (stereo)
                dsp::limitStereo (w[0], w[1], r.limiterRelease, dualMono, r.limiterOn, limiter, settings.limiter);
            else
                dsp::limitMono (w[0], r.limiterRelease, r.limiterOn, limiter, settings.limiter);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto wet = dsp::StereoDelayLine::pushAndRead (delayRing[ch], delayPosition, delayMask, tap.whole,
                                                                tap.fraction, w[ch]) * r.polarity;
            // Linear dry/wet blend: dry 0.2, wet 0.6 and wetAmount 0.5 give 0.4; with bypass
            // (wetEnable 0) the output is exactly dry. A non-finite blend outputs dry, and a
            // non-finite wet also sets wetFault.
            const auto mixed = dry[ch] + wetAmount * (wet - dry[ch]);
            const auto out = std::isfinite (mixed) ? mixed : dry[ch];
            measures.wetFault = measures.wetFault || ! std::isfinite (wet);
            channels[ch][i] = out;
            measures.outputPeak[ch] = std::max (measures.outputPeak[ch], std::fabs (out));
        }
        // The ring position moves down one per sample, wrapping by masking.
        delayPosition = (delayPosition - 1) & delayMask;
    }

    pedalInputHighPass = inputHighPass;
    pedalHighPass = pedalHp;
    pedalLowPass = pedalLp;
    preHighPass = preHp, preLowPass = preLp, postHighPass = postHp, postLowPass = postLp;
    compressorGainL = compressor.left, compressorGainR = compressor.right, compressorGainLinked = compressor.linked;
    limiterGainL = limiter.left, limiterGainR = limiter.right, limiterGainLinked = limiter.linked;
    phaseDelay.setPosition (delayPosition);
}

// Only the stereo and mono forms are instantiated, here where the template is defined.
template void KlomparAudioProcessor::processSampleBySample<true> (float* const*, int, const BlockSettings&, BlockMeasures&);
template void KlomparAudioProcessor::processSampleBySample<false> (float* const*, int, const BlockSettings&, BlockMeasures&);
