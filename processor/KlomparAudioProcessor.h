#pragma once

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/StereoDsp.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The KLOMPAR processor. Its member functions live in files by concern: lifecycle and
// notification (ProcessorLifecycle.cpp), the parameter layout (ParameterLayout.cpp), the signal
// chain, dynamics and metering, the parameter-state trees, dirty tracking, A/B slots and the
// host state.
//
// Threads: the host's audio thread runs processBlock and, for automated parameters,
// parameterChanged; the host prepares, releases and saves or restores state on a thread of its
// choosing; the timers and the change notification run on the message thread. Values shared
// between those threads are atomics; the audio thread never locks, allocates or posts.
class PresetManager;

class KlomparAudioProcessor final : public juce::AudioProcessor,
                                    public juce::ChangeBroadcaster,
                                    private juce::Timer,
                                    private juce::AsyncUpdater,
                                    private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numTrackedParameters = 13;

    KlomparAudioProcessor();
    ~KlomparAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "KLOMPAR"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The host's bypass switch drives our own crossfaded bypass instead of a wrapper-made one.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Notification towards the editor. Both requests are lock-free and safe on any thread; the
    // work happens in handleAsyncUpdate on the next 16 ms tick of the notifier.
    void requestChangeNotification() noexcept;
    void requestDirtyRecheck() noexcept;

    // Message thread only: called by the notifier, never through triggerAsyncUpdate.
    void handleAsyncUpdate() override;

    // Tells the host, on the notifier's next tick, that the state it saves has changed in a way
    // no parameter shows (slot contents, names, the active slot, the shortcuts switch), so that
    // it offers to save the project. Lock-free, any thread; requests in between coalesce.
    void requestHostStateNotification() noexcept;

    // Runs every block sample by sample, each ramp advancing per sample: the reference that
    // tests hold the block passes against. Call before processing, never from a host.
    void setSampleBySampleReference (bool on) noexcept { sampleBySampleReference = on; }

    // Block size of the last preparation; 0 while the audio path is not prepared.
    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load(); }
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }

    // Meter positions 0..1 on the meters' decibel scale, and whether the host's transport runs
    // (true when the host gives no transport information). Any thread; a value may be one
    // update old.
    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    float getOutputMeterLevel() const noexcept { return outputMeterLevel.load (std::memory_order_relaxed); }
    bool isHostTransportActive() const noexcept { return hostTransportActive.load (std::memory_order_relaxed); }

    //==============================================================================
    // A/B slots. Slot 0 is A, 1 is B; every slot index is clamped to 0..1. The live parameter
    // state is the active slot's state; the other slot is held as a slot state block (the
    // binary XML wrapper around a "KLOMPARParamsV1" tree without bypassOn).
    //
    // Whole-state operations (switches, store, copy, reset, preset application, host state
    // save and restore, the first preparation's slot seeding) hold the state operation lock
    // for their whole run, so none of them interleaves with another; never on the audio thread.
    void switchToSlotA();
    void switchToSlotB();
    bool storeSlotState (int slot, const juce::MemoryBlock& block);
    bool getSlotStateBlob (int slot, juce::MemoryBlock& out);
    bool getSlotStateTree (int slot, juce::ValueTree& out);
    bool copySlot (int from, int to);
    bool resetSlotToDefault (int slot);
    void setSlotMetadata (int slot, const juce::String& name, bool dirty, bool hasBaseline,
                          const std::vector<float>& baseline);
    void setSlotPresetName (int slot, const juce::String& name);
    void setSlotPresetNames (const juce::String& nameA, const juce::String& nameB);
    void getSlotPresetNames (juce::String& nameA, juce::String& nameB);

    // Takes the live values of the tracked parameters as the slot's baseline; the slot is clean.
    void captureSlotBaseline (int slot);

    // The preset library's callback after a preset has replaced the live state: names the
    // active slot after the preset and takes its baseline. Safe on the thread that loaded it.
    void presetApplied (const juce::String& presetName);

    // Held by whole-state operations; the preset library holds it around a preset load (the
    // lock is recursive, so presetApplied may run inside). Never take it on the audio thread.
    juce::CriticalSection& getStateOperationLock() noexcept { return stateOperationLock; }

    // Read-outs for the editor (any thread, lock-free).
    int getActiveSlot() const noexcept { return slotAActive ? 0 : 1; }
    bool isSlotDirty (int slot) const noexcept { return slotDirty[(size_t) clampSlot (slot)]; }
    bool hasSlotBaseline (int slot) const noexcept { return slotHasBaseline[(size_t) clampSlot (slot)]; }
    std::int32_t getSlotDiffMask (int slot) const noexcept { return slotDiffMasks[(size_t) clampSlot (slot)]; }
    std::vector<float> getSlotBaseline (int slot) const;
    bool areUiShortcutsEnabled() const noexcept { return uiShortcutsEnabled; }
    void setUiShortcutsEnabled (bool enabled) noexcept
    {
        if (uiShortcutsEnabled.exchange (enabled) != enabled)
            requestHostStateNotification();
    }

    static constexpr int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

    // The preset library; the editor lists, loads and saves presets through it (message thread).
    PresetManager* getPresetManager() const noexcept { return presetManager.get(); }

    //==============================================================================
private:
    // Held from the start of the destructor, when a host destroys the processor on a thread
    // other than the message thread, until the last member is gone (declared first, so destroyed
    // last). While it is held the message thread is inside none of our callbacks: our timers,
    // the parameter state's own timer and posted updates neither run nor are half-way through.
    std::optional<juce::MessageManagerLock> teardownLock;

public:
    // The parameter state, state type "KLOMPARParamsV1", without undo manager. Whole-state
    // operations replace its tree on whatever thread runs them (a host restore on the host's),
    // so nothing else reads `parameters.state` directly: take a copy (copyState) or hold the
    // state operation lock, and check incoming states against the layout, not the live tree.
    juce::AudioProcessorValueTreeState parameters;

private:
    // Indices into rawValues.
    enum RawValue
    {
        rawInputGain, rawPedalSensitivity, rawPedalKlmp, rawPedalOutput, rawOutputGain, rawBypassOn,
        rawLimiterButton, rawChannelMode, rawFilterButton, rawHpfHz, rawLpfHz, rawWetPolarity,
        rawMsDelayForPhase, rawGlobalMix, numRawValues
    };

    // Parameter readings of the audio path and of prepareToPlay (ParameterReadings.cpp), each one
    // atomic load. readParameter: a missing or non-finite value takes the parameter's default,
    // then the value is limited to its range. rawParameterOr: the value as stored, or `missing`
    // when the parameter does not exist. isSwitchedOn: a switch counts as on above 0.5.
    float readParameter (RawValue which) const noexcept;
    float rawParameterOr (RawValue which, float missing) const noexcept;
    bool isSwitchedOn (RawValue which) const noexcept;

    void timerCallback() override;

    // Audio path (SignalChain.cpp, BlockPasses.cpp, RampTracks.cpp, SampleBySampleBlock.cpp,
    // Metering.cpp).
    struct BlockSettings;
    struct BlockMeasures;
    template <class Value> struct BlockValues;
    void processPiece (float* const* channels, int numChannels, int numSamples);
    void passThrough (float* const* channels, int numChannels, int numSamples, double sampleRate);
    BlockSettings readBlockSettings (bool stereo, float sampleRate);
    template <bool stereo, class Values>
    void processBlockPasses (float* const* channels, int numSamples, const BlockSettings&, const Values&, BlockMeasures&);
    template <bool stereo, class Values>
    void renderRampTracks (int numSamples, Values& tracks);
    void renderFilterCoefficientTracks (int numSamples, float* highPassHz, float* lowPassHz, int highPassEnd, int lowPassEnd);
    template <bool stereo>
    void processSampleBySample (float* const* channels, int numSamples, const BlockSettings&, BlockMeasures&);
    void updateFilterCutoffs (float highPassHz, float lowPassHz, bool force) noexcept;
    void resetWetPath() noexcept;
    float getMeterReleaseCoefficient (double sampleRate, int numSamples) noexcept;
    void updateMeters (float inputPeak, float outputPeak, double sampleRate, int numSamples) noexcept;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Dirty tracking: recomputes a slot's dirty flag from the live values (message thread).
    void updateSlotDirtyState (int slotIndex);
    int trackedIndexOf (const juce::String& parameterID) const noexcept;
    std::int32_t diffMaskAgainstBaseline (int slot) const;
    void publishSlotDirty (int slot, std::int32_t mask);

    // Slot state blocks.
    void captureLiveState (juce::MemoryBlock& out);
    bool isValidSlotBlob (const juce::MemoryBlock& block) const;
    juce::ValueTree decodeSlotBlob (const juce::MemoryBlock& block) const;
    bool applySlotBlob (const juce::MemoryBlock& block);
    void switchToSlot (int target);
    void seedEmptySlots();

    // Host state.
    struct RestoredSlot;
    RestoredSlot readSlotFromState (const juce::XmlElement& root, bool slotIsB) const;
    juce::String joinSlotBaseline (int slot) const;

    juce::CriticalSection stateOperationLock;

    //==============================================================================
    Ombrix::rt::MessageThreadPoller notifier;

    std::atomic<bool> dirtyRecheckPending { false };
    std::array<std::atomic<std::int32_t>, 2> slotDiffMasks {};
    juce::SpinLock slotBlobLock;

    std::array<std::atomic<float>*, numRawValues> rawValues {};

    // Meters: positions 0..1 read by the editor, and the peak followers behind them.
    std::atomic<float> inputMeterLevel { 0.0f }, outputMeterLevel { 0.0f };
    std::atomic<float> inputPeakLevel { 0.0f }, outputPeakLevel { 0.0f };
    std::atomic<double> lastBlockTime { 0.0 }, lastMeterDecayTime { 0.0 }; // seconds

    // A/B slots.
    juce::MemoryBlock slotBlobs[2];
    std::atomic<bool> slotAActive { true };
    bool slotsSeeded = false;
    std::atomic<bool> stateSwapInProgress { false };
    juce::SpinLock slotNameLock;
    juce::String slotPresetNames[2] { "Factory/Default", "Factory/Default" };
    std::array<std::atomic<bool>, 2> slotDirty {};
    std::atomic<float> slotBaselines[2][numTrackedParameters] {};
    std::array<std::atomic<bool>, 2> slotHasBaseline {};
    juce::String trackedParameterIds[numTrackedParameters];
    std::array<juce::RangedAudioParameter*, numTrackedParameters> trackedParameters {};
    std::atomic<juce::uint32> dirtyHoldOffUntil { 0 }; // millisecond counter
    std::atomic<bool> uiShortcutsEnabled { true };
    std::atomic<bool> changePending { false };
    std::atomic<bool> hostStatePending { false };
    std::atomic<bool> dirtyTrackingSuspended { false };

    //==============================================================================
    // Signal-processing state (audio thread after preparation).
    // Each filter and the delay line hold both channels (left, right).
    dsp::StereoBiquad pedalInputHighPass, pedalHighPass, pedalLowPass;
    dsp::StereoDelayLine phaseDelay;
    int maxDelaySamples = 0;
    juce::SmoothedValue<float> delayRamp;

    dsp::StereoStateVariableFilter preHighPass, preLowPass, postHighPass, postLowPass;
    juce::SmoothedValue<float> highPassHzRamp, lowPassHzRamp;
    juce::SmoothedValue<float> highPassOnRamp, lowPassOnRamp;
    int cutoffRefreshCountdown = 0;
    float lastHighPassCutoff = -1.0f, lastLowPassCutoff = -1.0f;

    // The preset library (message thread, apart from its construction here).
    std::unique_ptr<PresetManager> presetManager;

    float limiterGainL = 1.0f, limiterGainR = 1.0f, limiterGainLinked = 1.0f;
    juce::SmoothedValue<float> limiterOnRamp, limiterReleaseRamp;
    int limiterMode = -1;

    juce::SmoothedValue<float> mixRamp, inputGainRamp, outputGainRamp, wetEnableRamp, pedalOutputRamp;
    float appliedInputGainDb = std::numeric_limits<float>::quiet_NaN();
    float appliedOutputGainDb = std::numeric_limits<float>::quiet_NaN();
    float appliedPedalOutputDb = std::numeric_limits<float>::quiet_NaN();
    float inputGainLinear = 1.0f, outputGainLinear = 1.0f, pedalOutputLinear = 1.0f;

    juce::SmoothedValue<float> pedalAmountRamp;
    float compressorSensitivity = -1.0f, compressorAmount = -1.0f, compressorSampleRate = -1.0f;
    float compressorThreshold = 1.0f, compressorMakeup = 1.0f, compressorInverseThreshold = 1.0f;
    float compressorAttack = 0.0f, compressorRelease = 0.0f;
    float compressorGainL = 1.0f, compressorGainR = 1.0f, compressorGainLinked = 1.0f;

    int appliedDualMono = 0;
    juce::SmoothedValue<float> dualMonoRamp, polarityRamp, placementRamp;

    std::atomic<bool> hostTransportActive { false };
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<double> preparedSampleRate { 0.0 }; // the rate the audio path was prepared for

    // Per-block working memory of the block passes, sized by prepareToPlay: the dry input, the
    // wet signal and the compressor's detector targets per channel, the same for stereo frames
    // side by side (wetFrames: left, right; targetFrames: left, right, linked, 1), and in a block
    // where ramps move, each ramp's values and the user filters' coefficients sample by sample.
    enum ScratchLane
    {
        dryLeft, dryRight, wetLeft, wetRight, targetLeft, targetRight, targetLinked, wetFrames, targetFrames,
        inputGainTrack, outputGainTrack, mixTrack, wetEnableTrack, placementTrack, polarityTrack, delayTrack,
        pedalOutputTrack, highPassOnTrack, lowPassOnTrack, limiterOnTrack, limiterReleaseTrack, dualMonoTrack,
        highPassHzTrack, lowPassHzTrack, pedalAmountTrack,
        highPassGTrack, highPassHTrack, lowPassGTrack, lowPassHTrack,
        numScratchLanes
    };
    std::array<std::vector<float>, numScratchLanes> blockScratch;
    static constexpr int valuesPerSample (ScratchLane lane) { return lane == wetFrames ? 2 : lane == targetFrames ? 4 : 1; }
    // The wet lanes' room ahead of the block for the phase delay's longest reach back.
    int delayHistoryRoom() const noexcept { return maxDelaySamples + 1; }
    int roomAhead (ScratchLane lane) const noexcept { return lane == wetLeft || lane == wetRight ? delayHistoryRoom() : 0; }

    bool sampleBySampleReference = false;

    double meterCoefficientSampleRate = 0.0;
    int meterCoefficientBlockSize = -1;
    float meterCoefficient = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KlomparAudioProcessor)
};
