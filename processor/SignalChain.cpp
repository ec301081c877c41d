/*
 * Runs each host block through the parameter-driven chain, split into pieces no longer than the
 * prepared block size so per-block scratch stays within what was sized. For each piece,
 * processPiece first publishes the transport state. While a slot or host state is being replaced
 * it only passes audio through. Otherwise readBlockSettings turns this block's parameter reads
 * into ramp targets and cached designs, and the piece then takes one of three routes: the
 * per-sample reference, constant values when no ramp moves, or rendered ramp tracks. Afterwards
 * the wet path may be reset, the idle limiter is held at unity, and the meters are updated.
 */
#include "processor/ChainSteps.h"
#include "processor/ParameterLayout.h"

// The audio path. Every block: read the parameters once, set ramp targets and block-constant
// designs, then run each sample through input gain, the user filters before the pedal, the
// pedal (20 Hz high pass, compressor, 12 Hz high pass, low pass, pedal output, saturation), the
// user filters after the pedal, output gain, limiter, phase delay and polarity, and the dry/wet
// mix that also carries the bypass. Every block runs as passes over its samples
// (BlockPasses.cpp); where ramps move, their values are rendered into tracks first
// (RampTracks.cpp). Audio thread only: nothing here allocates, locks or waits.

using namespace chain;

//==============================================================================
void KlomparAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    // At most two channels are processed; any further channels of the buffer are only touched by
    // the clear below.
    const auto numChannels = std::min (2, buffer.getNumChannels());
    const auto prepared = preparedBlockSize.load();

    // Without a positive prepared block size there is nothing sized to run on, so the block is
    // silenced, as is an empty buffer.
    if (prepared <= 0 || numSamples <= 0 || numChannels <= 0)
    {
        buffer.clear();
        return;
    }

    // Denormals are flushed for the whole block, so decaying filter and detector states cannot
    // fall into slow subnormal arithmetic.
    juce::ScopedNoDenormals noDenormals;

    // Longer blocks than prepared run as consecutive pieces, so per-block state stays in size.
    const auto pieceLength = std::max (1, prepared);
    auto* const* channels = buffer.getArrayOfWritePointers();
    // With 512 prepared and 1200 samples, the pieces are 512, 512 and 176 samples long.
    for (int offset = 0; offset < numSamples; offset += pieceLength)
    {
        // A mono piece carries a null second pointer; the stereo template is chosen only when
        // numChannels is 2.
        float* piece[2] = { channels[0] + offset, numChannels > 1 ? channels[1] + offset : nullptr };
        processPiece (piece, numChannels, std::min (pieceLength, numSamples - offset));
    }
}

void KlomparAudioProcessor::processPiece (float* const* channels, int numChannels, int numSamples)
{
    // Blocks run at the rate the path was prepared for (8000 Hz and up as given, anything else
    // as 44.1 kHz), so ramps, delays and filter designs agree with what prepareToPlay sized.
    const auto sampleRate = preparedSampleRate.load (std::memory_order_relaxed);
    const auto stereo = numChannels == 2;

    // With no play head, or one that reports no position, the transport counts as running.
    auto transportRuns = true;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            transportRuns = position->getIsPlaying() || position->getIsRecording();
    hostTransportActive.store (transportRuns, std::memory_order_relaxed);

    // stateSwapInProgress is raised by ScopedStateSwap in Slots.cpp while applySlotBlob replaces
    // the state, so no half-replaced parameters are read here.
    if (stateSwapInProgress.load())
    {
        passThrough (channels, numChannels, numSamples, sampleRate);
        return;
    }

    // Targets are set before the steady test, so a parameter change in this block starts its ramp
    // and sends the block down the ramping route.
    const auto settings = readBlockSettings (stereo, (float) sampleRate);

    const juce::SmoothedValue<float>* ramps[] = {
        &inputGainRamp, &outputGainRamp, &mixRamp, &wetEnableRamp, &placementRamp, &polarityRamp, &delayRamp,
        &pedalOutputRamp, &highPassHzRamp, &lowPassHzRamp, &highPassOnRamp, &lowPassOnRamp, &pedalAmountRamp,
        &limiterOnRamp, &limiterReleaseRamp, &dualMonoRamp
    };
    // The dual-mono ramp only advances in stereo, so a mono block does not wait for it.
    const auto rampsToCheck = stereo ? std::size (ramps) : std::size (ramps) - 1;
    // Steady means no checked ramp is moving, so every current value holds for the whole piece.
    const auto steady = std::none_of (ramps, ramps + rampsToCheck, [] (auto* r) { return r->isSmoothing(); });

    BlockMeasures measures;
    // sampleBySampleReference takes precedence over both pass routes, whether or not ramps move.
    if (sampleBySampleReference)
    {
        stereo ? processSampleBySample<true> (channels, numSamples, settings, measures)
               : processSampleBySample<false> (channels, numSamples, settings, measures);
    }
    else if (steady)
    {
        // force is false, so the user filters are redesigned only when a ramp's current cutoff
        // differs from the last one applied.
        updateFilterCutoffs (highPassHzRamp.getCurrentValue(), lowPassHzRamp.getCurrentValue(), false);
        BlockValues<SteadyValue> values;
        values.inputGain = { inputGainRamp.getCurrentValue() };
        values.outputGain = { outputGainRamp.getCurrentValue() };
        values.mix = { mixRamp.getCurrentValue() };
        values.wetEnable = { wetEnableRamp.getCurrentValue() };
        values.placement = { placementRamp.getCurrentValue() };
        values.polarity = { polarityRamp.getCurrentValue() };
        values.delay = { delayRamp.getCurrentValue() };
        values.pedalOutput = { pedalOutputRamp.getCurrentValue() };
        values.highPassOn = { highPassOnRamp.getCurrentValue() };
        values.lowPassOn = { lowPassOnRamp.getCurrentValue() };
        values.limiterOn = { limiterOnRamp.getCurrentValue() };
        values.limiterRelease = { limiterReleaseRamp.getCurrentValue() };
        // The stereo weight is clamped to 0..1; mono always uses 1, the weight that gives each
        // channel its own detector gain.
        values.dualMono = { stereo ? juce::jlimit (0.0f, 1.0f, dualMonoRamp.getCurrentValue()) : 1.0f };
        // The pre-pedal filter coefficients are read after updateFilterCutoffs above, so they
        // match this block's cutoffs.
        values.highPassG = { preHighPass.g };
        values.highPassH = { preHighPass.h };
        values.lowPassG = { preLowPass.g };
        values.lowPassH = { preLowPass.h };
        stereo ? processBlockPasses<true> (channels, numSamples, settings, values, measures)
               : processBlockPasses<false> (channels, numSamples, settings, values, measures);
    }
    else
    {
        // While ramps move, every ramp's per-sample values for the piece are rendered into tracks
        // before any pass reads them.
        BlockValues<RampTrack> tracks;
        stereo ? renderRampTracks<true> (numSamples, tracks) : renderRampTracks<false> (numSamples, tracks);
        stereo ? processBlockPasses<true> (channels, numSamples, settings, tracks, measures)
               : processBlockPasses<false> (channels, numSamples, settings, tracks, measures);
    }

    // A non-finite wet result sets measures.wetFault; the filters, detectors and delay then start
    // the next block from rest instead of carrying the non-finite state forward.
    if (measures.wetFault)
        resetWetPath();

    // When the limiter is neither audible nor heading on, its gains are held at unity, and both of
    // its ramps are moved on by the block length so they stay in step while the stage is skipped.
    if (! settings.limiterActive)
    {
        limiterGainL = limiterGainR = limiterGainLinked = 1.0f;
        limiterOnRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
    }

    // Stereo meters show the louder channel.
    const auto outputPeak = stereo ? std::max (measures.outputPeak[0], measures.outputPeak[1]) : measures.outputPeak[0];
    updateMeters (measures.inputPeak, outputPeak, sampleRate, numSamples);
}

//==============================================================================
KlomparAudioProcessor::BlockSettings KlomparAudioProcessor::readBlockSettings (bool stereo, float sampleRate)
{
    // The dB-to-linear conversion runs only when the dB value differs from the last one applied; a
    // gain left at -6 dB is converted once and then served from the cached linear value.
    const auto decibelTarget = [] (float decibels, float& applied, float& linear)
    {
        if (decibels != applied)
        {
            applied = decibels;
            linear = dsp::decibelsToGain (decibels);
        }
        return linear;
    };

    // Bypass fades the wet path out through its ramp, so the dry/wet mix rather than a hard switch
    // carries it.
    wetEnableRamp.setTargetValue (isSwitchedOn (rawBypassOn) ? 0.0f : 1.0f);
    inputGainRamp.setTargetValue (decibelTarget (readParameter (rawInputGain), appliedInputGainDb, inputGainLinear));
    outputGainRamp.setTargetValue (decibelTarget (readParameter (rawOutputGain), appliedOutputGainDb, outputGainLinear));
    // The mix parameter is a percentage; 50 becomes a target of 0.5.
    mixRamp.setTargetValue (readParameter (rawGlobalMix) / 100.0f);

    // Mode 0 turns the limiter off, and modes 1 and 2 turn it on; the release coefficient is
    // recomputed only when the mode changes.
    const auto mode = dsp::roundedIndex (readParameter (rawLimiterButton), 0, 2);
    limiterOnRamp.setTargetValue (mode != 0 ? 1.0f : 0.0f);
    if (mode != limiterMode)
    {
        limiterMode = mode;
        limiterReleaseRamp.setTargetValue (dsp::limiterReleaseCoefficient (mode, sampleRate));
    }

    // Dual mono can only be chosen in stereo; mono always resolves to 0 here.
    const auto dual = stereo && dsp::roundedIndex (readParameter (rawChannelMode), 0, 1) == 1 ? 1 : 0;
    // Each change between linked and dual mono passes both detector gain sets through
    // handOverDetectors once and writes them back. appliedDualMono records the mode handled, so
    // later blocks with the same mode skip this.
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

    const auto sensitivity = readParameter (rawPedalSensitivity);
    pedalAmountRamp.setTargetValue (readParameter (rawPedalKlmp));
    pedalOutputRamp.setTargetValue (decibelTarget (readParameter (rawPedalOutput), appliedPedalOutputDb, pedalOutputLinear));
    // Placement 0 runs the user filters before the pedal and 1 after it; the steady passes weight
    // the pre stage by 1 - placement and the post stage by placement.
    placementRamp.setTargetValue ((float) dsp::roundedIndex (readParameter (rawFilterButton), 0, 1));
    // Switching the wet polarity on inverts the delayed wet signal by a factor of -1.
    polarityRamp.setTargetValue (isSwitchedOn (rawWetPolarity) ? -1.0f : 1.0f);

    const auto highPassRaw = rawParameterOr (rawHpfHz, highPassOffHz);
    const auto highPassOn = isHighPassEnabled (highPassRaw);
    // While the high pass is off, its cutoff ramp keeps its last target and only the on/off weight
    // ramps; any change of target zeroes cutoffRefreshCountdown.
    if (highPassOn)
    {
        const auto cutoff = dsp::limitCutoffToSampleRate (getHighPassCutoff (highPassRaw), sampleRate);
        if (cutoff != highPassHzRamp.getTargetValue())
            cutoffRefreshCountdown = 0;
        highPassHzRamp.setTargetValue (cutoff);
    }
    highPassOnRamp.setTargetValue (highPassOn ? 1.0f : 0.0f);

    const auto lowPassRaw = rawParameterOr (rawLpfHz, lowPassOffHz);
    const auto lowPassOn = isLowPassEnabled (lowPassRaw);
    if (lowPassOn)
    {
        const auto cutoff = getLowPassCutoff (lowPassRaw, sampleRate);
        if (cutoff != lowPassHzRamp.getTargetValue())
            cutoffRefreshCountdown = 0;
        lowPassHzRamp.setTargetValue (cutoff);
    }
    lowPassOnRamp.setTargetValue (lowPassOn ? 1.0f : 0.0f);

    // Milliseconds become samples at the prepared rate, so 2 ms at 48000 Hz gives 96 samples; the
    // result is clamped to 0..maxDelaySamples.
    const auto delaySamples = readParameter (rawMsDelayForPhase) * 0.001f * sampleRate;
    delayRamp.setTargetValue (delaySamples < 0.0f ? 0.0f : std::min ((float) maxDelaySamples, delaySamples));

    // The design follows the amount's ramp in block-sized steps.
    const auto s = juce::jlimit (0.0f, 1.0f, sensitivity / 10.0f);
    // The current ramp value is used rather than the target, so while the amount ramps the design
    // is redone once per block and trails the ramp.
    const auto amount = juce::jlimit (0.0f, 100.0f, pedalAmountRamp.getCurrentValue());
    // The compressor is redesigned only when sensitivity, amount or rate has changed since the
    // last design.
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
    // Either the current or the target weight counts, so a limiter that is fading in or out still
    // runs until the ramp has left the audible range.
    settings.limiterActive = limiterOnRamp.getCurrentValue() > audibleWeight || limiterOnRamp.getTargetValue() > audibleWeight;
    return settings;
}

// All seven filters are reset, both detector gain sets return to unity, and the phase delay is
// cleared, so the wet path restarts from rest.
void KlomparAudioProcessor::resetWetPath() noexcept
{
    for (auto* filter : { &pedalInputHighPass, &pedalHighPass, &pedalLowPass })
        filter->reset();
    for (auto* filter : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        filter->reset();
    compressorGainL = compressorGainR = compressorGainLinked = 1.0f;
    limiterGainL = limiterGainR = limiterGainLinked = 1.0f;
    phaseDelay.reset();
}

//==============================================================================
void KlomparAudioProcessor::updateFilterCutoffs (float highPassHz, float lowPassHz, bool force) noexcept
{
    // Both cut-offs stay below the prepared rate's Nyquist frequency, or the filters blow up.
    const auto sampleRate = preparedSampleRate.load (std::memory_order_relaxed);
    const auto filterRate = (float) sampleRate;
    constexpr auto resonance = dsp::butterworthResonance;

    // The unclamped request is stored as the last cutoff, so the next call compares against the
    // ramp value; pre and post filters always share cutoffs.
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
    // The input gain only scales the meter reading; the samples themselves pass through unscaled.
    const auto inputGain = dsp::decibelsToGain (rawParameterOr (rawInputGain, 0.0f));
    float inputPeak = 0.0f, outputPeak[2] = {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            samples[i] = x;
            // A product that overflows to infinity is left out of the input peak.
            const auto metered = std::fabs (x * inputGain);
            if (std::isfinite (metered))
                inputPeak = std::max (inputPeak, metered);
            outputPeak[ch] = std::max (outputPeak[ch], std::fabs (x));
        }
    }

    // In mono, outputPeak[1] stays 0, so the maximum is the single channel's peak.
    updateMeters (inputPeak, std::max (outputPeak[0], outputPeak[1]), sampleRate, numSamples);
}
