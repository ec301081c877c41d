/*
 * Builds the processor and manages its life around the audio. The constructor caches raw parameter
 * pointers, listens to the tracked parameters, creates the preset library and starts two 16 ms
 * timers. prepareToPlay resets every filter, detector, meter and ramp to rest on the current
 * parameter values, and sets preparedBlockSize last. Requests only raise atomic flags plus the
 * notifier's pending flag; handleAsyncUpdate, run from the notifier, consumes each flag on the
 * message thread. The destructor stops the notifier, the async update, the listeners and the timer
 * before the members go.
 */
#include "processor/KlomparAudioProcessor.h"

#include "editor/KlomparAudioProcessorEditor.h"

#include "processor/DspMath.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterStateTree.h"
#include "presets/PresetManager.h"

namespace
{
double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// prepareToPlay falls back to these when the host reports a rate that is not finite or is below 8
// kHz, or a block size of zero or less. A rate of 0 or NaN becomes 44.1 kHz, 8000 is kept, and a
// block of -1 becomes 64.
constexpr double minimumSampleRate   = 8000.0;
constexpr double fallbackSampleRate  = 44100.0;
constexpr int fallbackBlockSize      = 64;
// The phase delay reaches at most 6 ms, capped at 8192 samples, and its buffer gets 8 samples
// more. At 44.1 kHz ceil(264.6) gives 265 samples and a buffer prepared for 273; the cap is only
// reached above about 1.36 MHz.
constexpr float maxPhaseDelaySeconds = 0.006f;
constexpr int maxPhaseDelayLimit     = 8192;
constexpr int phaseDelayHeadroom     = 8;
constexpr int notifierIntervalMs     = 16;
constexpr int meterTimerIntervalMs   = 16;

// Ramp lengths. Some are single-precision constants widened to double, as the ramps have always
// been set up: 0.02f gives 881 rather than 882 steps at 44.1 kHz.
constexpr double rampSecondsFilter       = 0.02;
constexpr double rampSecondsHighPassOn   = 0.04;
constexpr double rampSecondsGain         = (double) 0.02f;
constexpr double rampSecondsDetector     = (double) 0.023f;
constexpr double rampSecondsPolarity     = (double) 0.05f;

// JUCE's reset takes the step count from the floor of rate times length and stops any glide.
// setCurrentAndTargetValue then puts the ramp at rest on value, so a prepared ramp starts without
// moving and the length only shapes later targets.
void startRampAt (juce::SmoothedValue<float>& ramp, double sampleRate, double seconds, float value)
{
    ramp.reset (sampleRate, seconds);
    ramp.setCurrentAndTargetValue (value);
}
} // namespace

//==============================================================================
KlomparAudioProcessor::KlomparAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, parameterStateType, createParameterLayout()),
      notifier ([this] { handleAsyncUpdate(); })
{
    // Marks the live tree as already using the filters' off values 0 and 20001, so
    // migrateFilterOffSentinels leaves it, and any copy carrying the mark, alone.
    parameters.state.setProperty ("filterOffSentinelsVersion", 1, nullptr);

    using namespace ParameterIds;
    // Entry i fills rawValues[i], so this order must follow the raw indices that readParameter and
    // rawParameterOr are called with (rawInputGain, rawHpfHz and the rest).
    const char* rawIds[numRawValues] = { inputGain, klmpPedalSensitivity, klmpPedalKlmp, klmpPedalOutput, outputGain,
                                         bypassOn, limiterButton, channelMode, filterButton, hpfHz, lpfHz,
                                         wetPolarity, msDelayForPhase, globalMix };
    for (int i = 0; i < numRawValues; ++i)
        rawValues[(size_t) i] = parameters.getRawParameterValue (rawIds[i]);

    // Every id is kept in trackedParameterIds for the destructor, but a listener is attached only
    // when the state knows the parameter.
    const char* trackedIds[numTrackedParameters] = { inputGain, outputGain, klmpPedalSensitivity, klmpPedalOutput,
                                                     klmpPedalKlmp, limiterButton, filterButton, hpfHz, lpfHz,
                                                     wetPolarity, msDelayForPhase, globalMix, channelMode };
    for (int i = 0; i < numTrackedParameters; ++i)
    {
        trackedParameterIds[i] = trackedIds[i];
        trackedParameters[(size_t) i] = parameters.getParameter (trackedIds[i]);
        if (trackedParameters[(size_t) i] != nullptr)
            parameters.addParameterListener (trackedIds[i], this);
    }

    // Creating the preset library installs the factory presets; the live state then starts
    // from "Factory/Default".
    presetManager = std::make_unique<PresetManager> (parameters, "Ombrix", "KLOMPAR", &stateSwapInProgress,
                                                     &dirtyTrackingSuspended,
                                                     [this] (const juce::String& name) { presetApplied (name); },
                                                     &stateOperationLock);
    // The preset manager gets the swap and dirty-tracking flags and the state lock by pointer, and
    // reports each applied preset through presetApplied. The default is loaded after the listeners
    // above are attached.
    presetManager->loadDefaultPreset();

    lastBlockTime = nowSeconds();
    lastMeterDecayTime = lastBlockTime.load();

    notifier.startTimer (notifierIntervalMs);
    startTimer (meterTimerIntervalMs);
}

KlomparAudioProcessor::~KlomparAudioProcessor()
{
    // JUCE's stopTimer does not wait for a callback that is already running on the message
    // thread, so a host that destroys us on another thread first waits for the message thread to
    // finish what it is doing, then keeps it out until every member is gone.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // On the message thread itself no lock is taken, because no timer or async callback can be
    // running there while the destructor is.
    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        teardownLock.emplace();

    // The notifier and any posted async update are stopped, and the pending flag is cleared,
    // before the listeners and members they use are taken down.
    notifier.stopTimer();
    notifier.pending = false;
    cancelPendingUpdate();

    for (auto& id : trackedParameterIds)
        if (id.isNotEmpty())
            parameters.removeParameterListener (id, this);

    stopTimer();

    // The bases outlive the lock. A change message still queued would reach this broadcaster
    // after it; dispatching it now, to nobody, takes it out of the queue.
    if (messageManager != nullptr)
    {
        removeAllChangeListeners();
        dispatchPendingMessages();
    }
}

//==============================================================================
bool KlomparAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto channels = output.size();
    // Input and output must be the same set of one or two channels, equal as channel sets and not
    // merely in size. Mono/mono and stereo/stereo pass; stereo in with mono out, or any 5.1
    // layout, fails.
    return (channels == 1 || channels == 2) && layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorParameter* KlomparAudioProcessor::getBypassParameter() const
{
    // The host's bypass drives bypassOn itself, the parameter whose on state sets the wet enable
    // ramp to 0.
    return parameters.getParameter (ParameterIds::bypassOn);
}

juce::AudioProcessorEditor* KlomparAudioProcessor::createEditor()
{
    return new KlomparAudioProcessorEditor (*this);
}

//==============================================================================
void KlomparAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto sr = std::isfinite (sampleRate) && sampleRate >= minimumSampleRate ? sampleRate : fallbackSampleRate;
    const auto block = samplesPerBlock > 0 ? samplesPerBlock : fallbackBlockSize;
    const auto srf = (float) sr;

    // Stays zero while the DSP state is rebuilt and is set to the block size only at the end;
    // releaseResources also returns it to zero.
    preparedBlockSize = 0;

    seedEmptySlots();

    inputPeakLevel = outputPeakLevel = inputMeterLevel = outputMeterLevel = 0.0f;
    lastBlockTime = nowSeconds();
    lastMeterDecayTime = lastBlockTime.load();

    compressorGainL = compressorGainR = compressorGainLinked = 1.0f;

    appliedDualMono = dsp::roundedIndex (readParameter (rawChannelMode), 0, 1);
    startRampAt (dualMonoRamp, sr, rampSecondsDetector, (float) appliedDualMono);

    using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;
    pedalInputHighPass.setCoefficients (Coefficients::makeHighPass (sr, 20.0f, 0.7f));
    pedalHighPass.setCoefficients (Coefficients::makeHighPass (sr, 12.0f, 0.707f));
    // Keeps the pedal low-pass below Nyquist. At 44.1 kHz, 0.49 times the rate is 21609 Hz, so the
    // cutoff sits at 20 kHz; at 32 kHz it drops to 15680 Hz.
    pedalLowPass.setCoefficients (Coefficients::makeLowPass (sr, std::min (0.49f * srf, 20000.0f), 0.7f));
    for (auto* filter : { &pedalInputHighPass, &pedalHighPass, &pedalLowPass })
        filter->reset();

    const auto hpfRaw = rawParameterOr (rawHpfHz, highPassOffHz);
    const auto lpfRaw = rawParameterOr (rawLpfHz, lowPassOffHz);
    const auto hp = dsp::limitCutoffToSampleRate (getHighPassCutoff (hpfRaw), srf);
    const auto lp = getLowPassCutoff (lpfRaw, sr);

    preHighPass.highPass = postHighPass.highPass = true;
    preLowPass.highPass = postLowPass.highPass = false;
    for (auto* filter : { &preHighPass, &postHighPass })
        filter->setCutoff (hp, sr, dsp::butterworthResonance);
    for (auto* filter : { &preLowPass, &postLowPass })
        filter->setCutoff (lp, sr, dsp::butterworthResonance);
    // With the countdown at 0, the sample-by-sample loop refreshes the cut-offs on the very first
    // sample after preparing.
    lastHighPassCutoff = hp;
    lastLowPassCutoff = lp;
    cutoffRefreshCountdown = 0;
    for (auto* filter : { &preHighPass, &postHighPass, &preLowPass, &postLowPass })
        filter->reset();

    startRampAt (highPassHzRamp, sr, rampSecondsFilter, hp);
    startRampAt (lowPassHzRamp, sr, rampSecondsFilter, lp);
    startRampAt (highPassOnRamp, sr, rampSecondsHighPassOn, isHighPassEnabled (hpfRaw) ? 1.0f : 0.0f);
    startRampAt (lowPassOnRamp, sr, rampSecondsFilter, isLowPassEnabled (lpfRaw) ? 1.0f : 0.0f);
    startRampAt (placementRamp, sr, rampSecondsFilter, (float) dsp::roundedIndex (readParameter (rawFilterButton), 0, 1));

    limiterGainL = limiterGainR = limiterGainLinked = 1.0f;

    appliedPedalOutputDb = readParameter (rawPedalOutput);
    appliedInputGainDb = readParameter (rawInputGain);
    appliedOutputGainDb = readParameter (rawOutputGain);
    pedalOutputLinear = dsp::decibelsToGain (appliedPedalOutputDb);
    inputGainLinear = dsp::decibelsToGain (appliedInputGainDb);
    outputGainLinear = dsp::decibelsToGain (appliedOutputGainDb);

    startRampAt (pedalAmountRamp, sr, rampSecondsGain, readParameter (rawPedalKlmp));
    startRampAt (pedalOutputRamp, sr, rampSecondsGain, pedalOutputLinear);
    startRampAt (inputGainRamp, sr, rampSecondsGain, inputGainLinear);
    startRampAt (outputGainRamp, sr, rampSecondsGain, outputGainLinear);

    limiterMode = dsp::roundedIndex (readParameter (rawLimiterButton), 0, 2);
    startRampAt (limiterOnRamp, sr, rampSecondsDetector, limiterMode != 0 ? 1.0f : 0.0f);
    startRampAt (limiterReleaseRamp, sr, rampSecondsDetector, dsp::limiterReleaseCoefficient (limiterMode, srf));

    // Mix is in percent, so 50 becomes 0.5. A switched-on bypass rests the wet enable at 0,
    // leaving only the dry signal; a switched polarity rests the polarity ramp at -1.
    startRampAt (mixRamp, sr, rampSecondsGain, readParameter (rawGlobalMix) / 100.0f);
    startRampAt (wetEnableRamp, sr, rampSecondsGain, isSwitchedOn (rawBypassOn) ? 0.0f : 1.0f);
    startRampAt (polarityRamp, sr, rampSecondsPolarity, isSwitchedOn (rawWetPolarity) ? -1.0f : 1.0f);

    maxDelaySamples = juce::jlimit (0, maxPhaseDelayLimit, (int) std::ceil (srf * maxPhaseDelaySeconds));
    phaseDelay.prepare (maxDelaySamples + phaseDelayHeadroom);
    // Converts milliseconds to samples, clamped to the delay's range. 2 ms at 48 kHz is 96
    // samples; 10 ms at 44.1 kHz would be 441 and is cut to 265.
    const auto delaySamples = readParameter (rawMsDelayForPhase) * 0.001f * srf;
    startRampAt (delayRamp, sr, rampSecondsDetector, std::max (0.0f, std::min ((float) maxDelaySamples, delaySamples)));

    for (int lane = 0; lane < numScratchLanes; ++lane)
        blockScratch[(size_t) lane].assign ((size_t) (roomAhead ((ScratchLane) lane) + block * valuesPerSample ((ScratchLane) lane)), 0.0f);

    preparedSampleRate = sr;
    preparedBlockSize = block;
}

void KlomparAudioProcessor::releaseResources()
{
    preparedBlockSize = 0;
    notifier.pending = false;
    cancelPendingUpdate();
    changePending = false;

    // Only the editor's change message is dropped. The host must still hear of a change to the
    // state it saves, and a dirty recheck must still run, so the next tick stays due for them.
    // Read after the pending flag was cleared: a request that raises its own flag from now on
    // raises the pending flag after it too.
    if (hostStatePending || dirtyRecheckPending)
        notifier.pending = true;
}

//==============================================================================
void KlomparAudioProcessor::requestChangeNotification() noexcept
{
    // Each request raises its own flag before the shared pending flag. releaseResources clears
    // pending and then reads the own flags, so a request racing it is either seen there or raises
    // pending again afterwards.
    changePending = true;
    notifier.pending = true;
}

void KlomparAudioProcessor::requestHostStateNotification() noexcept
{
    hostStatePending = true;
    notifier.pending = true;
}

void KlomparAudioProcessor::requestDirtyRecheck() noexcept
{
    dirtyRecheckPending = true;
    notifier.pending = true;
}

void KlomparAudioProcessor::handleAsyncUpdate()
{
    // Each flag is exchanged to false before its work, so a request raised during that work stays
    // set for the next tick. The active slot's dirty state (0 for A, 1 for B) is updated before
    // the change message is posted.
    if (dirtyRecheckPending.exchange (false))
        updateSlotDirtyState (slotAActive ? 0 : 1);

    if (changePending.exchange (false))
        sendChangeMessage();

    // Sent from here, on the message thread with none of our locks held, because the host may
    // answer it at once (a VST3 host marks its project modified through setDirty).
    if (hostStatePending.exchange (false))
        updateHostDisplay (ChangeDetails {}.withNonParameterStateChanged (true));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KlomparAudioProcessor();
}
