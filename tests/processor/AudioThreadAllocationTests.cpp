#include "AudioTestSupport.h"
#include "support/HeapCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>

// processBlock must never touch the heap: the test program counts every heap call made while a
// test has armed its counter.
namespace
{
using namespace audio_test;
using testing_support::CountHeapCalls;
namespace ids = ParameterIds;

// Per block, every parameter takes the next value of its row, so ramps, filter cut-offs,
// designs, limiter modes, channel-mode hand-overs and the delay all move all the time.
struct Automation
{
    const char* id;
    float values[4];
};

const Automation automation[] = {
    { ids::bypassOn, { 0.0f, 0.0f, 1.0f, 0.0f } },
    { ids::inputGain, { 0.0f, 30.0f, -30.0f, 6.0f } },
    { ids::outputGain, { 0.0f, -12.0f, 30.0f, 3.0f } },
    { ids::klmpPedalSensitivity, { 5.0f, 10.0f, 0.0f, 7.5f } },
    { ids::klmpPedalKlmp, { 50.0f, 100.0f, 0.0f, 75.0f } },
    { ids::klmpPedalOutput, { 0.0f, 16.0f, -16.0f, 4.0f } },
    { ids::limiterButton, { 0.0f, 1.0f, 2.0f, 1.0f } },
    { ids::channelMode, { 0.0f, 1.0f, 0.0f, 1.0f } },
    { ids::hpfHz, { 0.0f, 80.0f, 20000.0f, 300.0f } },
    { ids::lpfHz, { 20001.0f, 12000.0f, 10.0f, 2000.0f } },
    { ids::filterButton, { 0.0f, 1.0f, 1.0f, 0.0f } },
    { ids::wetPolarity, { 0.0f, 1.0f, 0.0f, 1.0f } },
    { ids::msDelayForPhase, { 0.0f, 6.0f, 1.5f, 0.25f } },
    { ids::globalMix, { 100.0f, 70.0f, 0.0f, 35.0f } },
};

TEST (AudioThreadAllocations, ProcessBlockNeverTouchesTheHeapWhileEverythingIsAutomated)
{
    KlomparAudioProcessor processor;
    prepare (processor, 48000.0, 256);

    // Every buffer exists before counting starts: stereo, mono, a block longer than prepared
    // (processed in pieces) and one with NaN, infinity and overflowing values.
    auto stereo = noise (2, 256, 0.8f, 21);
    auto mono = noise (1, 256, 0.8f, 22);
    auto longBlock = noise (2, 1000, 0.5f, 23);
    auto hostile = noise (2, 256, 3e38f, 24);
    hostile.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    hostile.setSample (1, 9, std::numeric_limits<float>::infinity());
    juce::AudioBuffer<float>* blocks[] = { &stereo, &mono, &longBlock, &hostile };
    juce::MidiBuffer midi;

    int heapCalls = 0;
    {
        CountHeapCalls counter;
        for (int block = 0; block < 400; ++block)
        {
            for (const auto& parameter : automation)
                setRaw (processor, parameter.id, parameter.values[(block / 3) % 4]);
            processor.processBlock (*blocks[block % 4], midi);
        }
        heapCalls = counter.count();
    }
    EXPECT_EQ (heapCalls, 0);
}

TEST (AudioThreadAllocations, TheCounterSeesAnAllocation)
{
    int heapCalls = 0;
    {
        CountHeapCalls counter;
        auto* value = new int (7);
        delete value;
        heapCalls = counter.count();
    }
    EXPECT_GE (heapCalls, 2);

#if KLOMPAR_COUNT_MALLOC
    {
        CountHeapCalls counter;
        auto* volatile memory = std::malloc (16);
        std::free (memory);
        heapCalls = counter.count();
    }
    EXPECT_EQ (heapCalls, 2);
#endif
}
} // namespace
