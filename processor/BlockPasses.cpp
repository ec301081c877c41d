#include "processor/WidePasses.h"

using namespace chain;

// The block runs as a series of passes over its samples instead of sample by sample: the long
// but independent computations of many samples (detector targets, saturation, the mix)
// vectorise, the recursive ones (filters, gain states) run left and right side by side and,
// where two of them can, in the same loop; a stage that is off is skipped. The ramps' values
// come from `v`: constants in a steady block, tracks rendered ahead (RampTracks.cpp) where ramps
// move. Per sample the arithmetic and its order are those of the sample-by-sample loop
// (SampleBySampleBlock.cpp), so both give the same samples.
template <bool stereo, class Values>
void KlomparAudioProcessor::processBlockPasses (float* const* channelPointers, int numSamples, const BlockSettings& blockSettings,
                                                const Values& blockValues, BlockMeasures& measures)
{
    // Built into each build of runPasses (always inlined there).
    const auto passes = [&] () KLOMPAR_INLINED
    {
        // Local copies: the compiler then knows that no store into the sample arrays changes
        // them, and keeps them in registers.
        const auto v = blockValues;
        const auto settings = blockSettings;
        float* const channels[2] = { channelPointers[0], stereo ? channelPointers[1] : nullptr };
        constexpr bool moving = Values::moving;
        constexpr int numChannels = stereo ? 2 : 1;
        const auto n = numSamples;
        float* dry[2] = { blockScratch[dryLeft].data(), blockScratch[dryRight].data() };
        // The wet lanes keep room for the phase delay's history ahead of the block.
        float* w[2] = { blockScratch[wetLeft].data() + delayHistoryRoom(), blockScratch[wetRight].data() + delayHistoryRoom() };

        const auto design = settings.compressor;
        const auto isPreActive = [&v] (int i) KLOMPAR_INLINED { return 1.0f - v.placement[i] > audibleWeight; };
        const auto isPostActive = [&v] (int i) KLOMPAR_INLINED { return v.placement[i] > audibleWeight; };
        // Whether a stage can be skipped as a whole: known at once in a steady block.
        const auto preMayRun = moving || isPreActive (0);
        const auto postMayRun = moving || isPostActive (0);
        // With both on-weights at 0 (the filters switched off) a steady block's filter stage
        // before the pedal hands its input on unchanged: b = w + (a - w) 0 = w, d = w, and
        // w + (d - w) weight = w. The filters then only carry their state along, both on the
        // stage's input, off the wet signal's chain of dependent steps.
        const auto preFiltersResting = ! moving && preMayRun && v.highPassOn[0] == 0.0f && v.lowPassOn[0] == 0.0f;
        auto preHp = preHighPass, preLp = preLowPass;
        auto inputHp = pedalInputHighPass, pedalHp = pedalHighPass, pedalLp = pedalLowPass;
        dsp::DetectorGains gains { compressorGainL, compressorGainR, compressorGainLinked };
        auto* targetL = blockScratch[targetLeft].data();
        auto* targetR = blockScratch[targetRight].data();
        auto* targetLk = blockScratch[targetLinked].data();

        // The compressor's detector targets of samples begin..end (independent per sample, so this
        // loop vectorises).
        const auto computeTargets = [&] (int begin, int end) KLOMPAR_INLINED
        {
            if constexpr (stereo)
                stereoDetectorTargets (w[0], w[1], targetL, targetR, targetLk, begin, end, design);
            else
                monoDetectorTargets (w[0], targetL, begin, end, design);
        };

        // Saturation of samples begin..end, where the effect is on.
        const auto saturateRange = [&] (int begin, int end) KLOMPAR_INLINED
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                if constexpr (moving)
                    saturateWhere (w[ch] + begin, v.wetEnable.values + begin, end - begin);
                else if (v.wetEnable.value > audibleWeight)
                    saturate (w[ch] + begin, end - begin);
            }
        };
        auto postHp = postHighPass, postLp = postLowPass;
        dsp::DetectorGains limiter { limiterGainL, limiterGainR, limiterGainLinked };

    #if KLOMPAR_STEREO_LANES
        const auto highPassR2 = preHighPass.R2, lowPassR2 = preLowPass.R2;
        // The user filters' coefficients of sample i; in a steady block set up once.
        const StateVariableCoefficients steadyHighPass (v.highPassG[0], highPassR2, v.highPassH[0]);
        const StateVariableCoefficients steadyLowPass (v.lowPassG[0], lowPassR2, v.lowPassH[0]);
        const auto highPassCoefficients = [&] (int i) KLOMPAR_INLINED
        {
            return moving ? StateVariableCoefficients (v.highPassG[i], highPassR2, v.highPassH[i]) : steadyHighPass;
        };
        const auto lowPassCoefficients = [&] (int i) KLOMPAR_INLINED
        {
            return moving ? StateVariableCoefficients (v.lowPassG[i], lowPassR2, v.lowPassH[i]) : steadyLowPass;
        };

        if constexpr (stereo)
        {
            // Three recursive stages, left and right in the lanes of one register each:
            // front: the filters before the pedal and the pedal's 20 Hz high pass;
            // pedal: the compressor's gain states (lanes left, right, linked), make-up and blend,
            //        the pedal's 12 Hz high pass, low pass and output gain;
            // back:  the filters after the pedal, output gain and the limiter (gain states in
            //        lanes left, right, linked).
            // Between them lie passes over many samples at once: the dry input, input meter and
            // input gain before the front stage, the detector targets between front and pedal,
            // the saturation between pedal and back. The wet signal and the targets lie frame by
            // frame (wetFrames, targetFrames), so a step loads and stores a frame with one
            // instruction. The block goes in
            // groups of samples, the stages a few groups apart: while the front stage works on
            // one group, the pedal stage works on an earlier one and the back stage on one
            // earlier still, sample by sample in the same loop, and the processor runs the
            // three recursions side by side.
            StateVariableLanes preHighPassLanes (preHp), preLowPassLanes (preLp);
            StateVariableLanes postHighPassLanes (postHp), postLowPassLanes (postLp);
            BiquadLanes inputHighPassLanes (inputHp), pedalHighPassLanes (pedalHp), pedalLowPassLanes (pedalLp);
            // In a steady block the pedal's high pass and low pass run one sample apart in one
            // register: the pedal stage hands out sample i - 1 at step i, the last sample after
            // the block.
            BiquadPairLanes pedalFilters (pedalHp, pedalLp);
            auto pedalHighPassed = _mm_setzero_ps(); // the high pass's output of the previous step
            const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
            const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            auto* frames = blockScratch[wetFrames].data();
            auto* targetRecords = blockScratch[targetFrames].data();
            auto inputPeak = 0.0f;

            auto g = _mm_setr_ps (gains.left, gains.right, gains.linked, 1.0f);
            const auto attack = _mm_set1_ps (design.attack), release = _mm_set1_ps (design.release);
            const auto makeup = _mm_set1_ps (design.makeup);

            // The dual-mono blend m g + (1 - m) linked of the compressor's and the limiter's gains
            // (lanes left, right, linked) is a choice in a steady block, where m is 0 or 1: the
            // products with 0 add nothing, so the chosen term alone gives the same samples.
            jassert (moving || v.dualMono[0] == 0.0f || v.dualMono[0] == 1.0f);
            const auto dualMono = _mm_castsi128_ps (_mm_set1_epi32 (v.dualMono[0] == 1.0f ? -1 : 0));
            const auto followedGains = [dualMono] (__m128 detectorGains) KLOMPAR_INLINED
            {
                return Lanes::select (dualMono, detectorGains, _mm_shuffle_ps (detectorGains, detectorGains, _MM_SHUFFLE (2, 2, 2, 2)));
            };

            auto limiterGains = _mm_setr_ps (limiter.left, limiter.right, limiter.linked, 1.0f);
            const auto ceiling = _mm_set1_ps (settings.limiter.ceiling);
            const auto clipHigh = _mm_set1_ps (settings.limiter.hardClip), clipLow = _mm_set1_ps (-settings.limiter.hardClip);
            // std::clamp: a NaN stays NaN, so a broken wet signal is still noticed.
            const auto hardClip = [=] (__m128 x) KLOMPAR_INLINED { return _mm_max_ps (clipLow, _mm_min_ps (clipHigh, x)); };

            // In a steady block with the filters before the pedal, their high pass and low pass
            // run one sample apart in one register (StateVariablePairLanes), and the front stage
            // hands out sample i - 1 at step i, the last sample after the block.
            constexpr auto pairedPreFilters = ! moving;
            StateVariablePairLanes preFilterPair (preHp, preLp);
            const auto preFiltersOn = _mm_setr_ps (v.highPassOn[0], v.highPassOn[0], v.lowPassOn[0], v.lowPassOn[0]);
            const auto preWeight = _mm_set1_ps (1.0f - v.placement[0]);
            auto previousInput = zero, previousHighPassed = zero; // the previous step's w and b

            // userFilters() on u of sample i (lanes 0 and 1, unused when last) and the low pass
            // of sample i - 1: gives sample i - 1's result in lanes 0 and 1 (unused when first).
            const auto pairedPreFilterStep = [&] (__m128 u, bool first, bool last) KLOMPAR_INLINED
            {
                const auto oldS1 = preFilterPair.s1, oldS2 = preFilterPair.s2;
                const auto input = _mm_movelh_ps (u, previousHighPassed);                      // w(i), b(i - 1)
                const auto filtered = preFilterPair.process (input);                           // a(i), c(i - 1)
                const auto blended = _mm_add_ps (input, _mm_mul_ps (_mm_sub_ps (filtered, input), preFiltersOn)); // b(i), d(i - 1)
                if (first)
                    preFilterPair.keepLowPass (oldS1, oldS2);
                if (last)
                    preFilterPair.keepHighPass (oldS1, oldS2);
                const auto before = _mm_movelh_ps (u, previousInput);
                const auto staged = _mm_add_ps (before, _mm_mul_ps (_mm_sub_ps (blended, before), preWeight));
                previousInput = u;
                previousHighPassed = blended;
                return _mm_movehl_ps (staged, staged);
            };

            // interior: i is not the block's first sample (known where the caller passes true).
            // resting: preFiltersResting, as a type the loop is built for.
            const auto frontStep = [&] (int i, bool interior, auto resting) KLOMPAR_INLINED
            {
                auto u = Lanes::loadFrame (frames, i);
                if constexpr (decltype (resting)::value)
                {
                    preFilterPair.process (_mm_movelh_ps (u, u));
                    Lanes::storeFrame (inputHighPassLanes.process (u), frames, i);
                }
                else if constexpr (pairedPreFilters)
                {
                    if (! preMayRun)
                    {
                        Lanes::storeFrame (inputHighPassLanes.process (u), frames, i);
                        return;
                    }
                    if (! interior && i == 0)
                        pairedPreFilterStep (u, true, false);
                    else
                        Lanes::storeFrame (inputHighPassLanes.process (pairedPreFilterStep (u, false, false)), frames, i - 1);
                }
                else
                {
                    if (preMayRun && isPreActive (i))
                        u = userFilterLanes (preHighPassLanes, preLowPassLanes, highPassCoefficients (i), lowPassCoefficients (i), u,
                                             _mm_set1_ps (v.highPassOn[i]), _mm_set1_ps (v.lowPassOn[i]),
                                             _mm_set1_ps (1.0f - v.placement[i]));
                    Lanes::storeFrame (inputHighPassLanes.process (u), frames, i);
                }
            };
            const auto frontFinish = [&] (auto resting) KLOMPAR_INLINED
            {
                if (pairedPreFilters && preMayRun && ! decltype (resting)::value)
                    Lanes::storeFrame (inputHighPassLanes.process (pairedPreFilterStep (zero, false, true)), frames, n - 1);
            };
            const auto pedalStep = [&] (int i, bool interior) KLOMPAR_INLINED
            {
                const auto t = _mm_loadu_ps (targetRecords + 4 * i);
                const auto c = Lanes::select (_mm_cmpgt_ps (g, t), attack, release);
                g = _mm_add_ps (_mm_mul_ps (c, g), _mm_mul_ps (_mm_sub_ps (one, c), t));

                const auto madeUp = _mm_mul_ps (makeup, Lanes::loadFrame (frames, i));
                if constexpr (moving)
                {
                    const auto m = v.dualMono[i];
                    const auto gLinked = _mm_shuffle_ps (g, g, _MM_SHUFFLE (2, 2, 2, 2));
                    const auto blended = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (madeUp, _mm_set1_ps (m)), g),
                                                     _mm_mul_ps (_mm_mul_ps (madeUp, _mm_set1_ps (1.0f - m)), gLinked));
                    Lanes::storeFrame (_mm_mul_ps (pedalLowPassLanes.process (pedalHighPassLanes.process (blended)),
                                                   _mm_set1_ps (v.pedalOutput[i])),
                                       frames, i);
                    return;
                }
                const auto blended = _mm_mul_ps (madeUp, followedGains (g));
                const auto oldS1 = pedalFilters.s1, oldS2 = pedalFilters.s2;
                const auto filtered = pedalFilters.process (_mm_movelh_ps (blended, pedalHighPassed));
                pedalHighPassed = filtered;
                if (! interior && i == 0)
                    pedalFilters.keepSecond (oldS1, oldS2);
                else
                    Lanes::storeFrame (_mm_mul_ps (_mm_movehl_ps (filtered, filtered), _mm_set1_ps (v.pedalOutput[i - 1])), frames, i - 1);
            };
            const auto pedalFinish = [&] () KLOMPAR_INLINED
            {
                if constexpr (! moving)
                {
                    const auto oldS1 = pedalFilters.s1, oldS2 = pedalFilters.s2;
                    const auto filtered = pedalFilters.process (_mm_movelh_ps (zero, pedalHighPassed));
                    pedalFilters.keepFirst (oldS1, oldS2);
                    Lanes::storeFrame (_mm_mul_ps (_mm_movehl_ps (filtered, filtered), _mm_set1_ps (v.pedalOutput[n - 1])), frames, n - 1);
                }
            };
            const auto backStep = [&] (int i) KLOMPAR_INLINED
            {
                auto x = Lanes::loadFrame (frames, i);
                if (postMayRun && isPostActive (i))
                    x = userFilterLanes (postHighPassLanes, postLowPassLanes, highPassCoefficients (i), lowPassCoefficients (i), x,
                                         _mm_set1_ps (v.highPassOn[i]), _mm_set1_ps (v.lowPassOn[i]),
                                         _mm_set1_ps (v.placement[i]));
                x = _mm_mul_ps (x, _mm_set1_ps (v.outputGain[i]));

                if (settings.limiterActive)
                {
                    // Targets left, right and of the louder channel, then dsp::limitStereo's steps.
                    const auto magnitude = _mm_and_ps (x, magnitudeMask);
                    const auto targets = _mm_div_ps (ceiling, _mm_max_ps (magnitude, ceiling));
                    const auto swapped = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (3, 2, 0, 1));
                    const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (3, 2, 0, 1)));
                    const auto t = _mm_movelh_ps (targets, _mm_unpacklo_ps (Lanes::select (leftLouder, targets, swapped), one));
                    const auto c = _mm_set1_ps (v.limiterRelease[i]);
                    const auto released = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, c), t), _mm_mul_ps (c, limiterGains));
                    limiterGains = Lanes::select (_mm_cmpgt_ps (limiterGains, t), t, released);

                    __m128 y;
                    if constexpr (moving)
                    {
                        const auto m = v.dualMono[i];
                        const auto own = hardClip (_mm_mul_ps (x, limiterGains));
                        const auto linked = hardClip (_mm_mul_ps (x, _mm_shuffle_ps (limiterGains, limiterGains, _MM_SHUFFLE (2, 2, 2, 2))));
                        y = _mm_add_ps (_mm_mul_ps (linked, _mm_set1_ps (1.0f - m)), _mm_mul_ps (own, _mm_set1_ps (m)));
                    }
                    else
                    {
                        y = hardClip (_mm_mul_ps (x, followedGains (limiterGains)));
                    }
                    x = _mm_add_ps (x, _mm_mul_ps (_mm_sub_ps (y, x), _mm_set1_ps (v.limiterOn[i])));
                }
                Lanes::storeFrame (x, frames, i);
            };

            // The block goes in groups of 16 frames; the passes over many samples run between the
            // recursive steps, so the processor fills the recursions' waiting time with them: a
            // whole group at a time, or where every stage has a whole group, a share of four or
            // eight frames after every few steps (fewer where the back stage does not run: a
            // round's steps are then shorter, so the processor sees further ahead).
            constexpr int group = 16, shortChunk = 4, longChunk = 8;
            const auto numGroups = (n + group - 1) / group;
            const auto groupLength = [&] (int index) KLOMPAR_INLINED { return index >= 0 && index < numGroups ? std::min (group, n - index * group) : 0; };
            // Runs pass (begin, end) with the length spelled out for the lengths the loop uses, so
            // the compiler builds each of them without a remainder loop.
            const auto withKnownLength = [] (int begin, int length, const auto& pass) KLOMPAR_INLINED
            {
                switch (length)
                {
                    case group:      return pass (begin, begin + group);
                    case longChunk:  return pass (begin, begin + longChunk);
                    case shortChunk: return pass (begin, begin + shortChunk);
                    default:         return pass (begin, begin + length);
                }
            };
            const auto inputOf = [&] (int begin, int length) KLOMPAR_INLINED
            {
                withKnownLength (begin, length, [&] (int b, int e) KLOMPAR_INLINED
                {
                    inputPeak = std::max (inputPeak, stereoInputFramesLoop (channels[0], channels[1], dry[0], dry[1], v.inputGain, frames, b, e));
                });
            };
            const auto targetsOf = [&] (int begin, int length) KLOMPAR_INLINED
            {
                withKnownLength (begin, length, [&] (int b, int e) KLOMPAR_INLINED
                {
                    stereoDetectorTargetFramesLoop (frames, targetRecords, b, e, design);
                });
            };
            const auto saturationOf = [&] (int begin, int length) KLOMPAR_INLINED
            {
                if constexpr (moving)
                    withKnownLength (begin, length, [&] (int b, int e) KLOMPAR_INLINED { saturateFramesWhereLoop (frames, v.wetEnable.values, b, e); });
                else if (v.wetEnable.value > audibleWeight)
                    withKnownLength (begin, length, [&] (int b, int e) KLOMPAR_INLINED { saturateLoop (frames + 2 * b, 2 * (e - b)); });
            };
            // x 1, no filters and no limiter: the back stage would leave every sample as it is.
            const auto backRuns = moving || postMayRun || settings.limiterActive || v.outputGain[0] != 1.0f;

            // Group g goes through the front stage in round g, its detector targets in round
            // g + 1, the pedal stage in round g + 2, its saturation in round g + 3 and the back
            // stage in round g + 4.
            const auto runRounds = [&] (auto resting) KLOMPAR_INLINED
            {
                for (int round = 0; round < numGroups + 4; ++round)
                {
                    const auto front = round * group, targets = front - group, pedal = targets - group;
                    const auto saturation = pedal - group, back = saturation - group;
                    const auto frontLength = groupLength (round), pedalLength = groupLength (round - 2);
                    const auto backLength = backRuns ? groupLength (round - 4) : 0;
                    if (frontLength > 0)
                        inputOf (front, frontLength);
                    // No step of an interior round is the block's first (which the paired filters
                    // treat apart).
                    const auto interior = pedal > 0;
                    const auto wholeRound = interior && frontLength == group && pedalLength == group
                                            && (backRuns ? backLength == group : true);
                    const auto runWholeRound = [&] (auto withBack) KLOMPAR_INLINED
                    {
                        constexpr auto chunk = decltype (withBack)::value ? longChunk : shortChunk;
                        for (int k = 0; k < group; k += chunk)
                        {
                            for (int j = k; j < k + chunk; ++j)
                            {
                                frontStep (front + j, true, resting);
                                pedalStep (pedal + j, true);
                                if constexpr (decltype (withBack)::value)
                                    backStep (back + j);
                            }
                            targetsOf (targets + k, chunk);
                            saturationOf (saturation + k, chunk);
                        }
                    };
                    if (wholeRound && backRuns)
                        runWholeRound (std::true_type {});
                    else if (wholeRound)
                        runWholeRound (std::false_type {});
                    else
                    {
                        for (int k = 0; k < group; ++k)
                        {
                            if (k < frontLength)
                                frontStep (front + k, false, resting);
                            if (k < pedalLength)
                                pedalStep (pedal + k, false);
                            if (k < backLength)
                                backStep (back + k);
                        }
                    }
                    if (round == numGroups - 1)
                        frontFinish (resting);
                    if (round == numGroups + 1)
                        pedalFinish();
                    if (wholeRound)
                        continue;
                    if (const auto length = groupLength (round - 1); length > 0)
                        targetsOf (targets, length);
                    if (const auto length = groupLength (round - 3); length > 0)
                        saturationOf (saturation, length);
                }
            };
            // Filters at rest get a loop of their own; a moving block never has them.
            if constexpr (! moving)
            {
                if (preFiltersResting)
                    runRounds (std::true_type {});
                else
                    runRounds (std::false_type {});
            }
            else
            {
                runRounds (std::false_type {});
            }

            measures.inputPeak = std::max (measures.inputPeak, inputPeak);
            splitFrames (frames, w[0], w[1], n);
            if constexpr (pairedPreFilters)
            {
                preFilterPair.storeState (preHp, preLp);
            }
            else
            {
                preHighPassLanes.storeState (preHp);
                preLowPassLanes.storeState (preLp);
            }
            inputHighPassLanes.storeState (inputHp);
            gains = { Lanes::lane (g, 0), Lanes::lane (g, 1), Lanes::lane (g, 2) };
            if constexpr (moving)
            {
                pedalHighPassLanes.storeState (pedalHp);
                pedalLowPassLanes.storeState (pedalLp);
            }
            else
            {
                pedalFilters.storeState (pedalHp, pedalLp);
            }
            postHighPassLanes.storeState (postHp);
            postLowPassLanes.storeState (postLp);
            limiter = { Lanes::lane (limiterGains, 0), Lanes::lane (limiterGains, 1), Lanes::lane (limiterGains, 2) };
        }
        else
    #endif
        {
            // Dry input, input meter, input gain, the filters before the pedal and the pedal's 20 Hz
            // high pass.
            auto peak = measures.inputPeak;
            const auto frontSample = [&] (int i) KLOMPAR_INLINED
            {
                const auto preActive = preMayRun && isPreActive (i);
                if (moving && preActive)
                {
                    setCoefficients (preHp, v.highPassG[i], v.highPassH[i]);
                    setCoefficients (preLp, v.lowPassG[i], v.lowPassH[i]);
                }
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const auto in = channels[ch][i];
                    const auto x = std::isfinite (in) ? in : 0.0f;
                    dry[ch][i] = x;
                    auto u = x * v.inputGain[i];
                    peak = std::max (peak, finiteMagnitude (u));
                    if (preActive && preFiltersResting)
                    {
                        preHp.process (ch, u);
                        preLp.process (ch, u);
                    }
                    else if (preActive)
                    {
                        u = userFilters (preHp, preLp, ch, u, v.highPassOn[i], v.lowPassOn[i], 1.0f - v.placement[i]);
                    }
                    w[ch][i] = inputHp.process (ch, u);
                }
            };

            // Then the compressor's targets, its gain states, make-up and blend, and the pedal's
            // 12 Hz high pass, low pass and output gain.
            if constexpr (stereo)
            {
                for (int i = 0; i < n; ++i)
                    frontSample (i);
                computeTargets (0, n);
                for (int i = 0; i < n; ++i)
                {
                    const auto m = v.dualMono[i];
                    gains.left = dsp::smoothCompressorGain (gains.left, targetL[i], design);
                    gains.right = dsp::smoothCompressorGain (gains.right, targetR[i], design);
                    gains.linked = dsp::smoothCompressorGain (gains.linked, targetLk[i], design);
                    const auto madeUpLeft = design.makeup * w[0][i];
                    const auto madeUpRight = design.makeup * w[1][i];
                    const auto left = madeUpLeft * m * gains.left + madeUpLeft * (1.0f - m) * gains.linked;
                    const auto right = madeUpRight * m * gains.right + madeUpRight * (1.0f - m) * gains.linked;
                    w[0][i] = pedalLp.process (0, pedalHp.process (0, left)) * v.pedalOutput[i];
                    w[1][i] = pedalLp.process (1, pedalHp.process (1, right)) * v.pedalOutput[i];
                }
            }
            else
            {
                const auto pedalSample = [&] (int i) KLOMPAR_INLINED
                {
                    gains.left = dsp::smoothCompressorGain (gains.left, targetL[i], design);
                    const auto left = w[0][i] * gains.left * design.makeup;
                    w[0][i] = pedalLp.process (0, pedalHp.process (0, left)) * v.pedalOutput[i];
                };

                // As in stereo, the two recursive stages run side by side in groups of eight, the
                // pedal two groups behind, the detector targets of the group between them.
                constexpr int group = 8;
                const auto numGroups = (n + group - 1) / group;
                for (int round = 0; round < numGroups + 2; ++round)
                {
                    const auto front = round * group, targets = front - group, pedal = targets - group;
                    const auto frontLength = std::min (group, n - front);
                    const auto pedalLength = pedal >= 0 ? std::min (group, n - pedal) : 0;
                    if (frontLength == group && pedalLength == group)
                    {
                        for (int k = 0; k < group; ++k)
                        {
                            frontSample (front + k);
                            pedalSample (pedal + k);
                        }
                    }
                    else
                    {
                        for (int k = 0; k < group; ++k)
                        {
                            if (k < frontLength)
                                frontSample (front + k);
                            if (k < pedalLength)
                                pedalSample (pedal + k);
                        }
                    }
                    if (targets >= 0 && targets < n)
                    {
                        if (n - targets >= group)
                            monoDetectorTargetsLoop (w[0], targetL, targets, targets + group, design);
                        else
                            monoDetectorTargetsLoop (w[0], targetL, targets, n, design);
                    }
                }
            }
            measures.inputPeak = peak;

            saturateRange (0, n);

            if (postMayRun)
            {
                for (int i = 0; i < n; ++i)
                {
                    if (! isPostActive (i))
                        continue;
                    if constexpr (moving)
                    {
                        setCoefficients (postHp, v.highPassG[i], v.highPassH[i]);
                        setCoefficients (postLp, v.lowPassG[i], v.lowPassH[i]);
                    }
                    for (int ch = 0; ch < numChannels; ++ch)
                        w[ch][i] = userFilters (postHp, postLp, ch, w[ch][i], v.highPassOn[i], v.lowPassOn[i], v.placement[i]);
                }
            }

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    w[ch][i] *= v.outputGain[i];

            if (settings.limiterActive)
            {
                for (int i = 0; i < n; ++i)
                {
                    if constexpr (stereo)
                        dsp::limitStereo (w[0][i], w[1][i], v.limiterRelease[i], v.dualMono[i], v.limiterOn[i], limiter,
                                          settings.limiter);
                    else
                        dsp::limitMono (w[0][i], v.limiterRelease[i], v.limiterOn[i], limiter, settings.limiter);
                }
            }
        }

        copyState (preHighPass, preHp);
        copyState (preLowPass, preLp);
        copyState (postHighPass, postHp);
        copyState (postLowPass, postLp);
        pedalInputHighPass = inputHp, pedalHighPass = pedalHp, pedalLowPass = pedalLp;
        compressorGainL = gains.left, compressorGainR = gains.right, compressorGainLinked = gains.linked;
        limiterGainL = limiter.left, limiterGainR = limiter.right, limiterGainLinked = limiter.linked;

        // Phase delay, polarity, and the mix against the dry input that also carries the bypass.
        // Sample i's delay taps are the wet samples i - whole and i - whole - 1: from the ring where
        // they lie in the previous blocks, from this block's wet samples after that. The block then
        // enters the ring.
        const auto mask = phaseDelay.getMask();
        const auto start = phaseDelay.getPosition();
        auto nonFiniteWet = 0;

        // Where the delay moves, its taps (DelayTap::of) for both channels in one vectorised
        // pass, into lanes the detector targets no longer need.
        auto* tapWhole = targetL;
        auto* tapFraction = targetR;
        if (v.delayMoves)
        {
            const auto longest = (float) maxDelaySamples;
            for (int i = 0; i < n; ++i)
            {
                const auto d = v.delay[i];
                const auto limited = dsp::selectFloat (isFiniteValue (d), std::max (0.0f, std::min (longest, d)), 0.0f);
                tapWhole[i] = std::floor (limited);
                tapFraction[i] = limited - tapWhole[i];
            }
        }
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* ring = phaseDelay.getChannel (ch);
            auto* out = channels[ch];
            auto* wet = w[ch];
            const auto* input = dry[ch];

            const auto wetAmount = [&] (int i) KLOMPAR_INLINED { return v.mix[i] * v.wetEnable[i]; };
            if (! v.delayMoves)
            {
                // One tap for the whole block. Its earliest samples reach back into the previous
                // blocks: those go into the room ahead of the wet samples, and the whole block
                // reads one plain array, which vectorises.
                const auto tap = DelayTap::of (v.delay[0], maxDelaySamples);
                copyFromRing (ring, start, mask, wet, tap.whole + 1);
                auto nonFinite = 0;
                for (int i = 0; i < n; ++i)
                    out[i] = mixDelayed (wet[i - tap.whole], wet[i - tap.whole - 1], input[i], tap.fraction, v.polarity[i],
                                        wetAmount (i), nonFinite);
                nonFiniteWet |= nonFinite;
            }
            else
            {
                // A tap per sample. The wet samples go into the ring first, as sample by sample,
                // and every tap reads from there; in segments short enough that no sample
                // overwrites one that a tap of the segment still needs.
                if constexpr (moving)
                {
                    const auto segment = std::max (1, phaseDelay.getSize() - maxDelaySamples - 2);
                    const MovingTaps taps { ring, start, mask, tapWhole, tapFraction, v.polarity.values, v.mix.values,
                                            v.wetEnable.values, input, out };
                    auto nonFinite = 0;
                    for (int begin = 0; begin < n; begin += segment)
                    {
                        const auto end = std::min (n, begin + segment);
                        for (int i = begin; i < end; ++i)
                            ring[(start - i) & mask] = wet[i];
                        nonFinite |= mixMovingTaps (taps, begin, end);
                    }
                    nonFiniteWet |= nonFinite;
                }
            }

            if (! v.delayMoves)
                copyIntoRing (ring, start, mask, wet, std::max (0, n - phaseDelay.getSize()), n);
            measures.outputPeak[ch] = std::max (measures.outputPeak[ch], peakMagnitude (out, n));
        }
        phaseDelay.setPosition (start - n);
        measures.wetFault = measures.wetFault || nonFiniteWet != 0;
    };
    runPasses (passes);
}

template void KlomparAudioProcessor::processBlockPasses<true> (float* const*, int, const BlockSettings&,
                                                               const BlockValues<SteadyValue>&, BlockMeasures&);
template void KlomparAudioProcessor::processBlockPasses<false> (float* const*, int, const BlockSettings&,
                                                                const BlockValues<SteadyValue>&, BlockMeasures&);
template void KlomparAudioProcessor::processBlockPasses<true> (float* const*, int, const BlockSettings&,
                                                               const BlockValues<RampTrack>&, BlockMeasures&);
template void KlomparAudioProcessor::processBlockPasses<false> (float* const*, int, const BlockSettings&,
                                                                const BlockValues<RampTrack>&, BlockMeasures&);
