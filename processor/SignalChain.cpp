#include "processor/KlomparAudioProcessor.h"

#include "processor/Dynamics.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessWideValues.h"

// The audio path. Every block: read the parameters once, set ramp targets and block-constant
// designs, then run each sample through input gain, the user filters before the pedal, the
// pedal (20 Hz high pass, compressor, 12 Hz high pass, low pass, pedal output, saturation), the
// user filters after the pedal, output gain, limiter, phase delay and polarity, and the dry/wet
// mix that also carries the bypass. Audio thread only: nothing here allocates, locks or waits.

namespace
{
constexpr double minimumSampleRate = 8000.0;
constexpr double fallbackSampleRate = 44100.0;
constexpr float audibleWeight = 1e-6f;     // ramp weights at or below this count as off
constexpr float saturationDrive = 1.8f;
constexpr int cutoffRefreshSamples = 32;   // a moving cut-off reaches the filters this often

float rawOr (const std::atomic<float>* raw, float missing) noexcept
{
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : missing;
}

// One user filter stage: the high pass and low pass blended in by their on-weights, the result
// blended in by the stage's placement weight.
inline float userFilters (dsp::StereoStateVariableFilter& highPass, dsp::StereoStateVariableFilter& lowPass, int channel,
                          float w, float highPassOn, float lowPassOn, float stageWeight) noexcept
{
    const auto a = highPass.process (channel, w);
    const auto b = w + (a - w) * highPassOn;
    const auto c = lowPass.process (channel, b);
    const auto d = b + (c - b) * lowPassOn;
    return w + (d - w) * stageWeight;
}

inline void copyCoefficients (dsp::StereoStateVariableFilter& to, const dsp::StereoStateVariableFilter& from) noexcept
{
    to.g = from.g;
    to.h = from.h;
    to.R2 = from.R2;
}

// The wet path's delay split into its whole and fractional parts.
struct DelayTap
{
    int whole = 0;
    float fraction = 0.0f;

    static DelayTap of (float samples, int maximum) noexcept
    {
        const auto d = std::isfinite (samples) ? std::max (0.0f, std::min ((float) maximum, samples)) : 0.0f;
        const auto whole = (int) std::floor (d);
        return { whole, d - (float) whole };
    }
};

// Values of the 16 ramps for one sample.
struct RampValues
{
    float inputGain, outputGain, mix, wetEnable, placement, polarity, delay, pedalOutput;
    float highPassHz, lowPassHz, highPassOn, lowPassOn, limiterOn, limiterRelease, dualMono;
};
} // namespace

struct KlomparAudioProcessor::BlockSettings
{
    dsp::CompressorDesign compressor;
    dsp::LimiterShape limiter;
    bool limiterActive;
};

//==============================================================================
void KlomparAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = std::min (2, buffer.getNumChannels());
    const auto prepared = preparedBlockSize.load();

    if (prepared <= 0 || numSamples <= 0 || numChannels <= 0)
    {
        buffer.clear();
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    // Longer blocks than prepared run as consecutive pieces, so per-block state stays in size.
    const auto pieceLength = std::max (1, prepared);
    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int offset = 0; offset < numSamples; offset += pieceLength)
    {
        float* piece[2] = { channels[0] + offset, numChannels > 1 ? channels[1] + offset : nullptr };
        processPiece (piece, numChannels, std::min (pieceLength, numSamples - offset));
    }
}

void KlomparAudioProcessor::processPiece (float* const* channels, int numChannels, int numSamples)
{
    const auto hostRate = getSampleRate();
    const auto sampleRate = hostRate > minimumSampleRate ? hostRate : fallbackSampleRate;
    const auto stereo = numChannels == 2;

    auto transportRuns = true;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            transportRuns = position->getIsPlaying() || position->getIsRecording();
    hostTransportActive.store (transportRuns, std::memory_order_relaxed);

    if (stateSwapInProgress.load())
    {
        passThrough (channels, numChannels, numSamples, sampleRate);
        return;
    }

    const auto settings = readBlockSettings (stereo, (float) sampleRate);

    const juce::SmoothedValue<float>* ramps[] = {
        &inputGainRamp, &outputGainRamp, &mixRamp, &wetEnableRamp, &placementRamp, &polarityRamp, &delayRamp,
        &pedalOutputRamp, &highPassHzRamp, &lowPassHzRamp, &highPassOnRamp, &lowPassOnRamp, &pedalAmountRamp,
        &limiterOnRamp, &limiterReleaseRamp, &dualMonoRamp
    };
    // The dual-mono ramp only advances in stereo, so a mono block does not wait for it.
    const auto rampsToCheck = stereo ? std::size (ramps) : std::size (ramps) - 1;
    const auto steady = std::none_of (ramps, ramps + rampsToCheck, [] (auto* r) { return r->isSmoothing(); });

    if (steady)
        updateFilterCutoffs (highPassHzRamp.getCurrentValue(), lowPassHzRamp.getCurrentValue(), false);

    float peaks[3] = {}; // input, output left, output right
    auto* left = channels[0];
    auto* right = channels[1];
    if (stereo)
        steady ? processSamples<true, true> (left, right, numSamples, settings, peaks)
               : processSamples<true, false> (left, right, numSamples, settings, peaks);
    else
        steady ? processSamples<false, true> (left, left, numSamples, settings, peaks)
               : processSamples<false, false> (left, left, numSamples, settings, peaks);

    if (! settings.limiterActive)
    {
        limiterGainL = limiterGainR = limiterGainLinked = 1.0f;
        limiterOnRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
    }

    updateMeters (peaks[0], stereo ? std::max (peaks[1], peaks[2]) : peaks[1], sampleRate, numSamples);
}

//==============================================================================
KlomparAudioProcessor::BlockSettings KlomparAudioProcessor::readBlockSettings (bool stereo, float sampleRate)
{
    const auto read = [this] (RawValue which, float defaultValue, float minimum, float maximum)
    {
        return dsp::readRawParameter (rawValues[which], defaultValue, minimum, maximum);
    };
    const auto switchedOn = [this] (RawValue which) { return rawOr (rawValues[which], 0.0f) > 0.5f; };
    const auto decibelTarget = [] (float decibels, float& applied, float& linear)
    {
        if (decibels != applied)
        {
            applied = decibels;
            linear = dsp::decibelsToGain (decibels);
        }
        return linear;
    };

    wetEnableRamp.setTargetValue (switchedOn (rawBypassOn) ? 0.0f : 1.0f);
    inputGainRamp.setTargetValue (decibelTarget (read (rawInputGain, 0.0f, -30.0f, 30.0f), appliedInputGainDb, inputGainLinear));
    outputGainRamp.setTargetValue (decibelTarget (read (rawOutputGain, 0.0f, -30.0f, 30.0f), appliedOutputGainDb, outputGainLinear));
    mixRamp.setTargetValue (read (rawGlobalMix, 100.0f, 0.0f, 100.0f) / 100.0f);

    const auto mode = dsp::roundedIndex (read (rawLimiterButton, 0.0f, 0.0f, 2.0f), 0, 2);
    limiterOnRamp.setTargetValue (mode != 0 ? 1.0f : 0.0f);
    if (mode != limiterMode)
    {
        limiterMode = mode;
        limiterReleaseRamp.setTargetValue (dsp::limiterReleaseCoefficient (mode, sampleRate));
    }

    const auto dual = stereo && dsp::roundedIndex (read (rawChannelMode, 0.0f, 0.0f, 1.0f), 0, 1) == 1 ? 1 : 0;
    if (stereo && dual != appliedDualMono)
    {
        dsp::DetectorGains limiter { limiterGainL, limiterGainR, limiterGainLinked };
        dsp::DetectorGains compressor { compressorGainL, compressorGainR, compressorGainLinked };
        dsp::handOverDetectors (limiter, dual == 1);
        dsp::handOverDetectors (compressor, dual == 1);
        limiterGainL = limiter.left, limiterGainR = limiter.right, limiterGainLinked = limiter.linked;
        compressorGainL = compressor.left, compressorGainR = compressor.right, compressorGainLinked = compressor.linked;
        appliedDualMono = dual;
    }
    dualMonoRamp.setTargetValue ((float) dual);

    const auto sensitivity = read (rawPedalSensitivity, 5.0f, 0.0f, 10.0f);
    pedalAmountRamp.setTargetValue (read (rawPedalKlmp, 50.0f, 0.0f, 100.0f));
    pedalOutputRamp.setTargetValue (decibelTarget (read (rawPedalOutput, 0.0f, -16.0f, 16.0f), appliedPedalOutputDb, pedalOutputLinear));
    placementRamp.setTargetValue ((float) dsp::roundedIndex (read (rawFilterButton, 0.0f, 0.0f, 1.0f), 0, 1));
    polarityRamp.setTargetValue (switchedOn (rawWetPolarity) ? -1.0f : 1.0f);

    const auto highPassRaw = rawOr (rawValues[rawHpfHz], highPassOffHz);
    const auto highPassOn = isHighPassEnabled (highPassRaw);
    if (highPassOn)
    {
        const auto cutoff = dsp::limitCutoffToSampleRate (getHighPassCutoff (highPassRaw), sampleRate);
        if (cutoff != highPassHzRamp.getTargetValue())
            cutoffRefreshCountdown = 0;
        highPassHzRamp.setTargetValue (cutoff);
    }
    highPassOnRamp.setTargetValue (highPassOn ? 1.0f : 0.0f);

    const auto lowPassRaw = rawOr (rawValues[rawLpfHz], lowPassOffHz);
    const auto lowPassOn = isLowPassEnabled (lowPassRaw);
    if (lowPassOn)
    {
        const auto cutoff = getLowPassCutoff (lowPassRaw, sampleRate);
        if (cutoff != lowPassHzRamp.getTargetValue())
            cutoffRefreshCountdown = 0;
        lowPassHzRamp.setTargetValue (cutoff);
    }
    lowPassOnRamp.setTargetValue (lowPassOn ? 1.0f : 0.0f);

    const auto delaySamples = read (rawMsDelayForPhase, 0.0f, 0.0f, 6.0f) * 0.001f * sampleRate;
    delayRamp.setTargetValue (delaySamples < 0.0f ? 0.0f : std::min ((float) maxDelaySamples, delaySamples));

    // The design follows the amount's ramp in block-sized steps.
    const auto s = juce::jlimit (0.0f, 1.0f, sensitivity / 10.0f);
    const auto amount = juce::jlimit (0.0f, 100.0f, pedalAmountRamp.getCurrentValue());
    if (s != compressorSensitivity || amount != compressorAmount || sampleRate != compressorSampleRate)
    {
        const auto design = dsp::designCompressor (s, amount, sampleRate);
        compressorThreshold = design.threshold;
        compressorInverseThreshold = design.inverseThreshold;
        compressorMakeup = design.makeup;
        compressorAttack = design.attack;
        compressorRelease = design.release;
        compressorSensitivity = s;
        compressorAmount = amount;
        compressorSampleRate = sampleRate;
    }

    BlockSettings settings;
    settings.compressor = { compressorThreshold, compressorInverseThreshold, compressorMakeup, compressorAttack, compressorRelease };
    settings.limiter = { Ombrix::limiterCeiling, Ombrix::limiterHardClip };
    settings.limiterActive = limiterOnRamp.getCurrentValue() > audibleWeight || limiterOnRamp.getTargetValue() > audibleWeight;
    return settings;
}

//==============================================================================
// The sample loop. In a steady block (no ramp moving) every ramp value, the delay tap and the
// stage switches are constants, so the compiler lifts them out of the loop; otherwise every
// ramp advances one step per sample. States are copied into locals for the loop and written
// back at the end, so they live in registers and left and right run side by side.
template <bool stereo, bool steady>
void KlomparAudioProcessor::processSamples (float* left, float* right, int numSamples,
                                            const BlockSettings& settings, float peaks[3])
{
    constexpr int numChannels = stereo ? 2 : 1;
    float* channels[2] = { left, right };

    auto inputHighPass = pedalInputHighPass;
    auto pedalHp = pedalHighPass;
    auto pedalLp = pedalLowPass;
    auto preHp = preHighPass, preLp = preLowPass, postHp = postHighPass, postLp = postLowPass;
    dsp::DetectorGains compressor { compressorGainL, compressorGainR, compressorGainLinked };
    dsp::DetectorGains limiter { limiterGainL, limiterGainR, limiterGainLinked };
    const auto design = settings.compressor;
    const auto shape = settings.limiter;
    const auto limiterActive = settings.limiterActive;

    float* delayRing[2] = { phaseDelay.getChannel (0), phaseDelay.getChannel (1) };
    const auto delayMask = phaseDelay.getMask();
    auto delayPosition = phaseDelay.getPosition();

    const auto currentValues = [this]
    {
        return RampValues { inputGainRamp.getCurrentValue(), outputGainRamp.getCurrentValue(), mixRamp.getCurrentValue(),
                            wetEnableRamp.getCurrentValue(), placementRamp.getCurrentValue(), polarityRamp.getCurrentValue(),
                            delayRamp.getCurrentValue(), pedalOutputRamp.getCurrentValue(), highPassHzRamp.getCurrentValue(),
                            lowPassHzRamp.getCurrentValue(), highPassOnRamp.getCurrentValue(), lowPassOnRamp.getCurrentValue(),
                            limiterOnRamp.getCurrentValue(), limiterReleaseRamp.getCurrentValue(), dualMonoRamp.getCurrentValue() };
    };
    auto r = currentValues();
    auto tap = DelayTap::of (r.delay, maxDelaySamples);

    float inputPeak = peaks[0];
    float outputPeak[2] = { peaks[1], peaks[2] };

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (! steady)
        {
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
            if (cutoffRefreshCountdown > 0 && ! force)
            {
                --cutoffRefreshCountdown;
            }
            else
            {
                updateFilterCutoffs (r.highPassHz, r.lowPassHz, force);
                cutoffRefreshCountdown = cutoffRefreshSamples - 1;
                copyCoefficients (preHp, preHighPass);
                copyCoefficients (postHp, postHighPass);
                copyCoefficients (preLp, preLowPass);
                copyCoefficients (postLp, postLowPass);
            }
            tap = DelayTap::of (r.delay, maxDelaySamples);
        }

        const auto preWeight = 1.0f - r.placement;
        const auto preActive = preWeight > audibleWeight;
        const auto postActive = r.placement > audibleWeight;
        const auto saturate = r.wetEnable > audibleWeight;
        const auto dualMono = stereo ? juce::jlimit (0.0f, 1.0f, r.dualMono) : 1.0f;
        const auto wetAmount = r.mix * r.wetEnable;

        float dry[2], w[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][i];
            dry[ch] = std::isfinite (x) ? x : 0.0f;
            w[ch] = dry[ch] * r.inputGain;
            if (std::isfinite (w[ch]))
                inputPeak = std::max (inputPeak, std::fabs (w[ch]));
            if (preActive)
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
            if (saturate)
                w[ch] = dsp::tanhFloat (saturationDrive * w[ch]);
            if (postActive)
                w[ch] = userFilters (postHp, postLp, ch, w[ch], r.highPassOn, r.lowPassOn, r.placement);
            w[ch] *= r.outputGain;
        }

        if (limiterActive)
        {
            if constexpr (stereo)
                dsp::limitStereo (w[0], w[1], r.limiterRelease, dualMono, r.limiterOn, limiter, shape);
            else
                dsp::limitMono (w[0], r.limiterRelease, r.limiterOn, limiter, shape);
        }

        auto wetFault = false;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto wet = dsp::StereoDelayLine::pushAndRead (delayRing[ch], delayPosition, delayMask, tap.whole,
                                                                tap.fraction, w[ch]) * r.polarity;
            auto out = dry[ch] + wetAmount * (wet - dry[ch]);

            // A wet path that overflowed or went NaN must not reach the host, nor stay in the
            // states: the sample takes the dry signal and the wet path restarts from rest.
            if (! std::isfinite (out))
            {
                out = dry[ch];
                wetFault = wetFault || ! std::isfinite (wet);
            }
            channels[ch][i] = out;
            outputPeak[ch] = std::max (outputPeak[ch], std::fabs (out));
        }
        delayPosition = (delayPosition - 1) & delayMask;

        if (wetFault)
        {
            for (auto* filter : { &inputHighPass, &pedalHp, &pedalLp })
                filter->reset();
            for (auto* filter : { &preHp, &preLp, &postHp, &postLp })
                filter->reset();
            compressor = limiter = dsp::DetectorGains {};
            phaseDelay.reset();
            delayPosition = phaseDelay.getPosition();
        }
    }

    peaks[0] = inputPeak;
    peaks[1] = outputPeak[0];
    peaks[2] = outputPeak[1];

    pedalInputHighPass = inputHighPass;
    pedalHighPass = pedalHp;
    pedalLowPass = pedalLp;
    preHighPass = preHp, preLowPass = preLp, postHighPass = postHp, postLowPass = postLp;
    compressorGainL = compressor.left, compressorGainR = compressor.right, compressorGainLinked = compressor.linked;
    limiterGainL = limiter.left, limiterGainR = limiter.right, limiterGainLinked = limiter.linked;
    phaseDelay.setPosition (delayPosition);
}

//==============================================================================
void KlomparAudioProcessor::updateFilterCutoffs (float highPassHz, float lowPassHz, bool force) noexcept
{
    // The filters run at the prepared rate; a block may assume another one (a host rate of
    // 8000 Hz or less counts as 44.1 kHz there), so the design limits both cut-offs to what the
    // prepared rate can hold.
    const auto sampleRate = preparedSampleRate.load (std::memory_order_relaxed);
    const auto filterRate = (float) sampleRate;
    constexpr auto resonance = 0.70710678f;

    if (force || highPassHz != lastHighPassCutoff)
    {
        const auto hz = dsp::limitCutoffToSampleRate (highPassHz, filterRate);
        preHighPass.setCutoff (hz, sampleRate, resonance);
        postHighPass.setCutoff (hz, sampleRate, resonance);
        lastHighPassCutoff = highPassHz;
    }
    if (force || lowPassHz != lastLowPassCutoff)
    {
        const auto hz = dsp::limitCutoffToSampleRate (lowPassHz, filterRate);
        preLowPass.setCutoff (hz, sampleRate, resonance);
        postLowPass.setCutoff (hz, sampleRate, resonance);
        lastLowPassCutoff = lowPassHz;
    }
}

//==============================================================================
// While the parameter state is being replaced the input passes unchanged (non-finite samples
// as 0) and is only metered; no ramp, filter, delay or detector moves.
void KlomparAudioProcessor::passThrough (float* const* channels, int numChannels, int numSamples, double sampleRate)
{
    const auto inputGain = dsp::decibelsToGain (rawOr (rawValues[rawInputGain], 0.0f));
    float inputPeak = 0.0f, outputPeak[2] = {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            samples[i] = x;
            const auto metered = std::fabs (x * inputGain);
            if (std::isfinite (metered))
                inputPeak = std::max (inputPeak, metered);
            outputPeak[ch] = std::max (outputPeak[ch], std::fabs (x));
        }
    }

    updateMeters (inputPeak, std::max (outputPeak[0], outputPeak[1]), sampleRate, numSamples);
}
