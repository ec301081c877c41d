#include "processor/KlomparAudioProcessor.h"

#include "processor/DspMath.h"

namespace
{
struct ReadingRange
{
    float defaultValue, minimum, maximum;
};

// Defaults and ranges by RawValue index. The switches and the filter cut-offs are read as stored
// (their readers below), so their entries only keep the table aligned.
constexpr ReadingRange readingRanges[] = {
    { 0.0f, -30.0f, 30.0f },    // inputGain, dB
    { 5.0f, 0.0f, 10.0f },      // klmpPedalSensitivity
    { 50.0f, 0.0f, 100.0f },    // klmpPedalKlmp
    { 0.0f, -16.0f, 16.0f },    // klmpPedalOutput, dB
    { 0.0f, -30.0f, 30.0f },    // outputGain, dB
    { 0.0f, 0.0f, 1.0f },       // bypassOn
    { 0.0f, 0.0f, 2.0f },       // limiterButton: Off, Safe, Aggro
    { 0.0f, 0.0f, 1.0f },       // channelMode: Stereo, Dual Mono
    { 0.0f, 0.0f, 1.0f },       // filterButton: Pre Pedal, Post Pedal
    { 0.0f, 0.0f, 20000.0f },   // hpfHz
    { 20001.0f, 10.0f, 20001.0f }, // lpfHz
    { 0.0f, 0.0f, 1.0f },       // wetPolarity
    { 0.0f, 0.0f, 6.0f },       // msDelayForPhase, ms
    { 100.0f, 0.0f, 100.0f },   // globalMix, percent
};
} // namespace

float KlomparAudioProcessor::readParameter (RawValue which) const noexcept
{
    static_assert (std::size (readingRanges) == numRawValues);
    const auto& range = readingRanges[which];
    return dsp::readRawParameter (rawValues[(size_t) which], range.defaultValue, range.minimum, range.maximum);
}

float KlomparAudioProcessor::rawParameterOr (RawValue which, float missing) const noexcept
{
    auto* raw = rawValues[(size_t) which];
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : missing;
}

bool KlomparAudioProcessor::isSwitchedOn (RawValue which) const noexcept
{
    return rawParameterOr (which, 0.0f) > 0.5f;
}
