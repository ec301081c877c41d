#include "processor/KlomparAudioProcessor.h"

#include "processor/Dynamics.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessWideValues.h"

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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

struct KlomparAudioProcessor::BlockMeasures
{
    float inputPeak = 0.0f;
    float outputPeak[2] {};
    bool wetFault = false; // the wet signal was not finite somewhere in the block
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

    BlockMeasures measures;
    if (stereo)
        steady ? processSteadySamples<true> (channels, numSamples, settings, measures)
               : processRampingSamples<true> (channels, numSamples, settings, measures);
    else
        steady ? processSteadySamples<false> (channels, numSamples, settings, measures)
               : processRampingSamples<false> (channels, numSamples, settings, measures);

    if (measures.wetFault)
        resetWetPath();

    if (! settings.limiterActive)
    {
        limiterGainL = limiterGainR = limiterGainLinked = 1.0f;
        limiterOnRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
    }

    const auto outputPeak = stereo ? std::max (measures.outputPeak[0], measures.outputPeak[1]) : measures.outputPeak[0];
    updateMeters (measures.inputPeak, outputPeak, sampleRate, numSamples);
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
namespace
{
RampValues currentRampValues (const juce::SmoothedValue<float>& inputGain, const juce::SmoothedValue<float>& outputGain,
                              const juce::SmoothedValue<float>& mix, const juce::SmoothedValue<float>& wetEnable,
                              const juce::SmoothedValue<float>& placement, const juce::SmoothedValue<float>& polarity,
                              const juce::SmoothedValue<float>& delay, const juce::SmoothedValue<float>& pedalOutput,
                              const juce::SmoothedValue<float>& highPassHz, const juce::SmoothedValue<float>& lowPassHz,
                              const juce::SmoothedValue<float>& highPassOn, const juce::SmoothedValue<float>& lowPassOn,
                              const juce::SmoothedValue<float>& limiterOn, const juce::SmoothedValue<float>& limiterRelease,
                              const juce::SmoothedValue<float>& dualMono)
{
    return { inputGain.getCurrentValue(), outputGain.getCurrentValue(), mix.getCurrentValue(), wetEnable.getCurrentValue(),
             placement.getCurrentValue(), polarity.getCurrentValue(), delay.getCurrentValue(), pedalOutput.getCurrentValue(),
             highPassHz.getCurrentValue(), lowPassHz.getCurrentValue(), highPassOn.getCurrentValue(), lowPassOn.getCurrentValue(),
             limiterOn.getCurrentValue(), limiterRelease.getCurrentValue(), dualMono.getCurrentValue() };
}

// std::isfinite as a comparison, which vectorises.
inline bool isFiniteValue (float x) noexcept { return std::fabs (x) <= std::numeric_limits<float>::max(); }

// Largest |x| of finite samples, as a maximum over the bit patterns of the magnitudes (they
// order like the values), which vectorises where a floating-point maximum would not.
inline float peakMagnitude (const float* samples, int n) noexcept
{
    std::int32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto magnitude = std::fabs (samples[i]);
        std::int32_t bits;
        std::memcpy (&bits, &magnitude, sizeof bits);
        largest = std::max (largest, bits);
    }
    float peak;
    std::memcpy (&peak, &largest, sizeof peak);
    return peak;
}

// |x| when finite, else 0: a peak that ignores non-finite values.
inline float finiteMagnitude (float x) noexcept
{
    const auto magnitude = std::fabs (x);
    return magnitude <= std::numeric_limits<float>::max() ? magnitude : 0.0f;
}

#if defined (__SSE2__)
// Left and right in the two low lanes of one SSE register: the recursive stages (filters, gain
// states) then run both channels with one instruction per operation. Lane arithmetic is the
// scalar arithmetic, operation for operation, so results are the same to the bit.
struct Lanes
{
    static __m128 load (const float* left, const float* right, int i) noexcept
    {
        return _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
    }

    static void store (__m128 v, float* left, float* right, int i) noexcept
    {
        _mm_store_ss (left + i, v);
        _mm_store_ss (right + i, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    static __m128 pair (float left, float right) noexcept { return _mm_setr_ps (left, right, 0.0f, 0.0f); }
    static float lane (__m128 v, int index) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[index];
    }

    static __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }
};

struct BiquadLanes
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    explicit BiquadLanes (const dsp::StereoBiquad& f) noexcept
        : b0 (_mm_set1_ps (f.b0)), b1 (_mm_set1_ps (f.b1)), b2 (_mm_set1_ps (f.b2)),
          a1 (_mm_set1_ps (f.a1)), a2 (_mm_set1_ps (f.a2)),
          s1 (Lanes::pair (f.s1[0], f.s1[1])), s2 (Lanes::pair (f.s2[0], f.s2[1])) {}

    void storeState (dsp::StereoBiquad& f) const noexcept
    {
        f.s1[0] = Lanes::lane (s1, 0), f.s1[1] = Lanes::lane (s1, 1);
        f.s2[0] = Lanes::lane (s2, 0), f.s2[1] = Lanes::lane (s2, 1);
    }

    __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }
};

struct StateVariableLanes
{
    __m128 g, gPlusR2, h, s1, s2;
    bool highPass;

    explicit StateVariableLanes (const dsp::StereoStateVariableFilter& f) noexcept
        : g (_mm_set1_ps (f.g)), gPlusR2 (_mm_set1_ps (f.g + f.R2)), h (_mm_set1_ps (f.h)),
          s1 (Lanes::pair (f.s1[0], f.s1[1])), s2 (Lanes::pair (f.s2[0], f.s2[1])), highPass (f.highPass) {}

    void storeState (dsp::StereoStateVariableFilter& f) const noexcept
    {
        f.s1[0] = Lanes::lane (s1, 0), f.s1[1] = Lanes::lane (s1, 1);
        f.s2[0] = Lanes::lane (s2, 0), f.s2[1] = Lanes::lane (s2, 1);
    }

    __m128 process (__m128 x) noexcept
    {
        const auto yHP = _mm_mul_ps (h, _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (s1, gPlusR2)), s2));
        const auto yBP = _mm_add_ps (_mm_mul_ps (yHP, g), s1);
        s1 = _mm_add_ps (_mm_mul_ps (yHP, g), yBP);
        const auto yLP = _mm_add_ps (_mm_mul_ps (yBP, g), s2);
        s2 = _mm_add_ps (_mm_mul_ps (yBP, g), yLP);
        return highPass ? yHP : yLP;
    }
};

// The user filter stage of userFilters() on both lanes.
inline __m128 userFilterLanes (StateVariableLanes& highPass, StateVariableLanes& lowPass, __m128 w,
                               __m128 highPassOn, __m128 lowPassOn, __m128 stageWeight) noexcept
{
    const auto a = highPass.process (w);
    const auto b = _mm_add_ps (w, _mm_mul_ps (_mm_sub_ps (a, w), highPassOn));
    const auto c = lowPass.process (b);
    const auto d = _mm_add_ps (b, _mm_mul_ps (_mm_sub_ps (c, b), lowPassOn));
    return _mm_add_ps (w, _mm_mul_ps (_mm_sub_ps (d, w), stageWeight));
}
#endif
} // namespace

// Steady block: every ramp value is a constant, so the chain runs as a series of passes over the
// block instead of sample by sample. Each pass does one kind of work, so the long but
// independent computations (detector targets, saturation, limiter targets) of many samples
// overlap in the processor, and the recursive ones (filters, gain states) run left and right side
// by side; a stage that is off is skipped as a whole. Per sample the arithmetic and its order are
// those of the ramping path below, so both paths give the same samples.
template <bool stereo>
void KlomparAudioProcessor::processSteadySamples (float* const* channels, int numSamples,
                                                  const BlockSettings& settings, BlockMeasures& measures)
{
    constexpr int numChannels = stereo ? 2 : 1;
    const auto r = currentRampValues (inputGainRamp, outputGainRamp, mixRamp, wetEnableRamp, placementRamp, polarityRamp,
                                      delayRamp, pedalOutputRamp, highPassHzRamp, lowPassHzRamp, highPassOnRamp,
                                      lowPassOnRamp, limiterOnRamp, limiterReleaseRamp, dualMonoRamp);
    const auto n = numSamples;
    float* dry[2] = { blockScratch[dryLeft].data(), blockScratch[dryRight].data() };
    float* w[2] = { blockScratch[wetLeft].data(), blockScratch[wetRight].data() };

    // Dry input, input meter, input gain, the filters before the pedal and the pedal's 20 Hz
    // high pass, left and right side by side.
    {
        auto preHp = preHighPass, preLp = preLowPass;
        auto inputHp = pedalInputHighPass;
        const auto preWeight = 1.0f - r.placement;
        const auto preActive = preWeight > audibleWeight;
        auto peak = measures.inputPeak;
#if defined (__SSE2__)
        if constexpr (stereo)
        {
            StateVariableLanes highPass (preHp), lowPass (preLp);
            BiquadLanes inputHighPassLanes (inputHp);
            const auto gain = _mm_set1_ps (r.inputGain);
            const auto highPassOn = _mm_set1_ps (r.highPassOn), lowPassOn = _mm_set1_ps (r.lowPassOn);
            const auto weight = _mm_set1_ps (preWeight);
            const auto zero = _mm_setzero_ps(), largest = _mm_set1_ps (std::numeric_limits<float>::max());
            const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            auto peaks = zero;
            for (int i = 0; i < n; ++i)
            {
                const auto in = Lanes::load (channels[0], channels[1], i);
                const auto x = _mm_and_ps (_mm_cmpeq_ps (_mm_sub_ps (in, in), zero), in); // non-finite -> 0
                Lanes::store (x, dry[0], dry[1], i);
                auto v = _mm_mul_ps (x, gain);
                const auto magnitude = _mm_and_ps (v, magnitudeMask);
                peaks = _mm_max_ps (peaks, _mm_and_ps (_mm_cmple_ps (magnitude, largest), magnitude));
                if (preActive)
                    v = userFilterLanes (highPass, lowPass, v, highPassOn, lowPassOn, weight);
                Lanes::store (inputHighPassLanes.process (v), w[0], w[1], i);
            }
            peak = std::max ({ peak, Lanes::lane (peaks, 0), Lanes::lane (peaks, 1) });
            highPass.storeState (preHp);
            lowPass.storeState (preLp);
            inputHighPassLanes.storeState (inputHp);
        }
        else
#endif
        {
            for (int i = 0; i < n; ++i)
            {
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const auto in = channels[ch][i];
                    const auto x = std::isfinite (in) ? in : 0.0f;
                    dry[ch][i] = x;
                    auto v = x * r.inputGain;
                    peak = std::max (peak, finiteMagnitude (v));
                    if (preActive)
                        v = userFilters (preHp, preLp, ch, v, r.highPassOn, r.lowPassOn, preWeight);
                    w[ch][i] = inputHp.process (ch, v);
                }
            }
        }
        measures.inputPeak = peak;
        preHighPass = preHp, preLowPass = preLp;
        pedalInputHighPass = inputHp;
    }

    // Compressor: the detector targets first (independent per sample, so this loop vectorises).
    {
        const auto design = settings.compressor;
        auto pedalHp = pedalHighPass, pedalLp = pedalLowPass;
        auto* targetL = blockScratch[targetLeft].data();
        auto* targetR = blockScratch[targetRight].data();
        auto* targetLk = blockScratch[targetLinked].data();
        dsp::DetectorGains gains { compressorGainL, compressorGainR, compressorGainLinked };

        if constexpr (stereo)
        {
            for (int i = 0; i < n; ++i)
            {
                targetL[i] = dsp::compressorTargetGain (w[0][i], design);
                targetR[i] = dsp::compressorTargetGain (w[1][i], design);
                const auto leftLouder = std::max (std::fabs (w[0][i]), 1e-12f) > std::max (std::fabs (w[1][i]), 1e-12f);
                targetLk[i] = dsp::selectFloat (leftLouder, targetL[i], targetR[i]);
            }

            // The gain states, make-up and blend, then the pedal's 12 Hz high pass, low pass and
            // output gain: three short recursions that run side by side.
            const auto m = juce::jlimit (0.0f, 1.0f, r.dualMono);
#if defined (__SSE2__)
            // Lanes: the left, right and linked gain states; then left and right.
            auto g = _mm_setr_ps (gains.left, gains.right, gains.linked, 1.0f);
            const auto attack = _mm_set1_ps (design.attack), release = _mm_set1_ps (design.release);
            const auto one = _mm_set1_ps (1.0f), makeup = _mm_set1_ps (design.makeup);
            const auto dual = _mm_set1_ps (m), linked = _mm_set1_ps (1.0f - m);
            const auto pedalOutput = _mm_set1_ps (r.pedalOutput);
            BiquadLanes highPass (pedalHp), lowPass (pedalLp);
            for (int i = 0; i < n; ++i)
            {
                const auto t = _mm_movelh_ps (Lanes::load (targetL, targetR, i), _mm_unpacklo_ps (_mm_load_ss (targetLk + i), one));
                const auto c = Lanes::select (_mm_cmpgt_ps (g, t), attack, release);
                g = _mm_add_ps (_mm_mul_ps (c, g), _mm_mul_ps (_mm_sub_ps (one, c), t));

                const auto madeUp = _mm_mul_ps (makeup, Lanes::load (w[0], w[1], i));
                const auto gLinked = _mm_shuffle_ps (g, g, _MM_SHUFFLE (2, 2, 2, 2));
                const auto blended = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (madeUp, dual), g),
                                                 _mm_mul_ps (_mm_mul_ps (madeUp, linked), gLinked));
                Lanes::store (_mm_mul_ps (lowPass.process (highPass.process (blended)), pedalOutput), w[0], w[1], i);
            }
            gains = { Lanes::lane (g, 0), Lanes::lane (g, 1), Lanes::lane (g, 2) };
            highPass.storeState (pedalHp);
            lowPass.storeState (pedalLp);
#else
            for (int i = 0; i < n; ++i)
            {
                gains.left = dsp::smoothCompressorGain (gains.left, targetL[i], design);
                gains.right = dsp::smoothCompressorGain (gains.right, targetR[i], design);
                gains.linked = dsp::smoothCompressorGain (gains.linked, targetLk[i], design);
                const auto madeUpLeft = design.makeup * w[0][i];
                const auto madeUpRight = design.makeup * w[1][i];
                const auto left = madeUpLeft * m * gains.left + madeUpLeft * (1.0f - m) * gains.linked;
                const auto right = madeUpRight * m * gains.right + madeUpRight * (1.0f - m) * gains.linked;
                w[0][i] = pedalLp.process (0, pedalHp.process (0, left)) * r.pedalOutput;
                w[1][i] = pedalLp.process (1, pedalHp.process (1, right)) * r.pedalOutput;
            }
#endif
        }
        else
        {
            for (int i = 0; i < n; ++i)
                targetL[i] = dsp::compressorTargetGain (w[0][i], design);
            for (int i = 0; i < n; ++i)
            {
                gains.left = dsp::smoothCompressorGain (gains.left, targetL[i], design);
                const auto left = w[0][i] * gains.left * design.makeup;
                w[0][i] = pedalLp.process (0, pedalHp.process (0, left)) * r.pedalOutput;
            }
        }
        compressorGainL = gains.left, compressorGainR = gains.right, compressorGainLinked = gains.linked;
        pedalHighPass = pedalHp, pedalLowPass = pedalLp;
    }

    if (r.wetEnable > audibleWeight)
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                w[ch][i] = dsp::tanhFloat (saturationDrive * w[ch][i]);

    if (r.placement > audibleWeight)
    {
        auto postHp = postHighPass, postLp = postLowPass;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                w[ch][i] = userFilters (postHp, postLp, ch, w[ch][i], r.highPassOn, r.lowPassOn, r.placement);
        postHighPass = postHp, postLowPass = postLp;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            w[ch][i] *= r.outputGain;

    if (settings.limiterActive)
    {
        dsp::DetectorGains gains { limiterGainL, limiterGainR, limiterGainLinked };
        const auto m = stereo ? juce::jlimit (0.0f, 1.0f, r.dualMono) : 1.0f;
        for (int i = 0; i < n; ++i)
        {
            if constexpr (stereo)
                dsp::limitStereo (w[0][i], w[1][i], r.limiterRelease, m, r.limiterOn, gains, settings.limiter);
            else
                dsp::limitMono (w[0][i], r.limiterRelease, r.limiterOn, gains, settings.limiter);
        }
        limiterGainL = gains.left, limiterGainR = gains.right, limiterGainLinked = gains.linked;
    }

    // Phase delay, polarity, and the mix against the dry input that also carries the bypass.
    // Sample i's delay taps are the wet samples i - whole and i - whole - 1: from the ring for
    // the first whole + 1 samples (the previous blocks), from this block after that, so the bulk
    // of the loop reads plain arrays and vectorises. The block then enters the ring.
    const auto tap = DelayTap::of (r.delay, maxDelaySamples);
    const auto wetAmount = r.mix * r.wetEnable;
    const auto mask = phaseDelay.getMask();
    const auto start = phaseDelay.getPosition();
    const auto fromRing = std::min (n, tap.whole + 1);
    auto nonFiniteWet = 0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* ring = phaseDelay.getChannel (ch);
        auto* out = channels[ch];
        const auto* wet = w[ch];
        const auto* input = dry[ch];
        const auto polarity = r.polarity, fraction = tap.fraction;
        const auto mixSample = [=] (float newer, float older, float x, int& nonFinite) noexcept
        {
            const auto delayed = (newer + fraction * (older - newer)) * polarity;
            const auto mixed = x + wetAmount * (delayed - x);
            nonFinite |= isFiniteValue (delayed) ? 0 : 1;
            return dsp::selectFloat (isFiniteValue (mixed), mixed, x);
        };

        for (int i = 0; i < fromRing; ++i)
        {
            const auto newer = i >= tap.whole ? wet[i - tap.whole] : ring[(start - i + tap.whole) & mask];
            out[i] = mixSample (newer, ring[(start - i + tap.whole + 1) & mask], input[i], nonFiniteWet);
        }
        auto nonFinite = 0;
        const auto* newer = wet - tap.whole;
        for (int i = fromRing; i < n; ++i)
            out[i] = mixSample (newer[i], newer[i - 1], input[i], nonFinite);
        nonFiniteWet |= nonFinite;

        for (int i = std::max (0, n - phaseDelay.getSize()); i < n; ++i)
            ring[(start - i) & mask] = wet[i];
        measures.outputPeak[ch] = std::max (measures.outputPeak[ch], peakMagnitude (out, n));
    }
    phaseDelay.setPosition (start - n);
    measures.wetFault = measures.wetFault || nonFiniteWet != 0;
}

// Ramping block: every ramp advances one step per sample, and moving cut-offs reach the user
// filters every 32 samples (and exactly where their ramp ends).
template <bool stereo>
void KlomparAudioProcessor::processRampingSamples (float* const* channels, int numSamples,
                                                   const BlockSettings& settings, BlockMeasures& measures)
{
    constexpr int numChannels = stereo ? 2 : 1;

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
        const auto tap = DelayTap::of (r.delay, maxDelaySamples);

        const auto preWeight = 1.0f - r.placement;
        const auto dualMono = stereo ? juce::jlimit (0.0f, 1.0f, r.dualMono) : 1.0f;
        const auto wetAmount = r.mix * r.wetEnable;

        float dry[2], w[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][i];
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
            const auto mixed = dry[ch] + wetAmount * (wet - dry[ch]);
            const auto out = std::isfinite (mixed) ? mixed : dry[ch];
            measures.wetFault = measures.wetFault || ! std::isfinite (wet);
            channels[ch][i] = out;
            measures.outputPeak[ch] = std::max (measures.outputPeak[ch], std::fabs (out));
        }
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

// A wet signal that overflowed or went NaN never reaches the host (those samples took the dry
// signal) and must not stay in the states: the whole wet path restarts from rest.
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
