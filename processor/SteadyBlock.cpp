#include "processor/ChainSteps.h"

using namespace chain;

// Steady block: every ramp value is a constant, so the chain runs as a series of passes over the
// block instead of sample by sample. Each pass does one kind of work: the long but independent
// computations of many samples (detector targets, saturation, the mix) vectorise or overlap in
// the processor, and the recursive ones (filters, gain states) run left and right side by side;
// a stage that is off is skipped as a whole. Per sample the arithmetic and its order are those
// of the ramping loop (RampingBlock.cpp), so both give the same samples.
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
#if KLOMPAR_STEREO_LANES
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
#if KLOMPAR_STEREO_LANES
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

template void KlomparAudioProcessor::processSteadySamples<true> (float* const*, int, const BlockSettings&, BlockMeasures&);
template void KlomparAudioProcessor::processSteadySamples<false> (float* const*, int, const BlockSettings&, BlockMeasures&);
