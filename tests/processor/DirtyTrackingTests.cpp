/*
 * Tests how the processor decides that a slot differs from its baseline. A per-parameter
 * comparison key rounds each value to what the user can tell apart. A parameter edit marks the
 * active slot at once through a fast path, and handleAsyncUpdate recomputes the mask from scratch.
 * Value changes made while a state is being loaded skip the fast path and wait for that recompute,
 * which runs before the change message of the same tick. Every DirtyTracking test starts with slot
 * 0 active and holding a baseline.
 */
#include "processor/DirtyTracking.h"
#include "processor/ParameterIds.h"
#include "processor/SlotTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace slot_test_support;

// One row of the key table: two values of one parameter, and whether their keys must be equal.
struct KeyCase
{
    const char* id;
    double a, b;
    bool same;
};

class ComparisonKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P (ComparisonKey, SameKeyMeansSameValueForTheUser)
{
    const auto& c = GetParam();
    EXPECT_EQ (parameterComparisonKey (c.id, c.a) == parameterComparisonKey (c.id, c.b), c.same)
        << c.id << " " << c.a << " vs " << c.b;
}

INSTANTIATE_TEST_SUITE_P (Table, ComparisonKey, ::testing::Values (
    KeyCase { "inputGain", 0.004, 0.0, true },
    KeyCase { "inputGain", 0.006, 0.0, false },
    KeyCase { "msDelayForPhase", 1.125, 1.12, true },   // halves to even
    KeyCase { "globalMix", 50.4, 50.0, true },
    KeyCase { "globalMix", 50.6, 50.0, false },
    KeyCase { "hpfHz", 200.4, 200.0, true },
    KeyCase { "hpfHz", 0.0, 10.0, false },
    KeyCase { "hpfHz", 0.0, 9.4, true },                // both off
    KeyCase { "lpfHz", 20001.0, 20001.0, true },
    KeyCase { "lpfHz", 20000.6, 20001.0, true },        // rounds above 20 kHz: off
    KeyCase { "limiterButton", 1.4, 1.0, true },
    KeyCase { "unknownId", 0.004, 0.0, true }));

//==============================================================================
class DirtyTracking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        // The baseline of slot 0 is taken from the values the processor starts with, so each test
        // begins clean.
        processor.captureSlotBaseline (0);
    }

    KlomparAudioProcessor processor;
};

struct EditCase
{
    const char* id;
    float value;
    bool dirty;
};

class DirtyEdit : public DirtyTracking, public ::testing::WithParamInterface<EditCase> {};

// The state is checked twice. The first check comes straight after the edit, when only the fast
// path has run. The second comes after handleAsyncUpdate, whose full recompute must reach the same
// answer. Slot 1 must stay untouched throughout.
TEST_P (DirtyEdit, FastPathMarksTheActiveSlotAtOnceAndRecomputeAgrees)
{
    const auto& c = GetParam();
    setReal (processor, c.id, c.value);
    EXPECT_EQ (processor.isSlotDirty (0), c.dirty) << c.id << " = " << c.value;

    processor.handleAsyncUpdate();
    EXPECT_EQ (processor.isSlotDirty (0), c.dirty) << "after the recompute";
    EXPECT_FALSE (processor.isSlotDirty (1));
}

INSTANTIATE_TEST_SUITE_P (Table, DirtyEdit, ::testing::Values (
    EditCase { "inputGain", 0.004f, false },
    EditCase { "inputGain", 0.006f, true },
    EditCase { "globalMix", 99.6f, false },
    EditCase { "globalMix", 99.4f, true },
    EditCase { "hpfHz", 20.0f, true },
    EditCase { "bypassOn", 1.0f, false },
    EditCase { "channelMode", 1.0f, true }));

TEST_F (DirtyTracking, TurningBackToTheBaselineCleansTheSlot)
{
    setReal (processor, "inputGain", 3.0f);
    setReal (processor, "klmpPedalKlmp", 70.0f);
    // inputGain sets bit 0 of the diff mask and klmpPedalKlmp sets bit 4.
    EXPECT_EQ (processor.getSlotDiffMask (0), (1 << 0) | (1 << 4));

    setReal (processor, "inputGain", 0.0f);
    // Only bit 4 is left, so the slot stays dirty until the second parameter also returns to its
    // baseline.
    EXPECT_TRUE (processor.isSlotDirty (0));
    setReal (processor, "klmpPedalKlmp", 50.0f);
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_EQ (processor.getSlotDiffMask (0), 0);
}

TEST_F (DirtyTracking, ChangesDuringAStateSwapWaitForTheRecompute)
{
    // Loading the other slot's state raises the guards: its changes set no bit at once.
    juce::MemoryBlock edited;
    setReal (processor, "outputGain", -6.0f);
    ASSERT_TRUE (processor.getSlotStateBlob (0, edited));
    setReal (processor, "outputGain", 0.0f);
    // The tick recomputes against the baseline, so the slot is clean again before the stored blob
    // is loaded.
    processor.handleAsyncUpdate();
    ASSERT_FALSE (processor.isSlotDirty (0));

    // Storing into the active slot loads the blob holding -6 into the live parameters.
    ASSERT_TRUE (processor.storeSlotState (0, edited));
    EXPECT_EQ (realValue (processor, "outputGain"), -6.0f);
    EXPECT_FALSE (processor.isSlotDirty (0)) << "the fast path ignored the swap";

    processor.handleAsyncUpdate();
    EXPECT_TRUE (processor.isSlotDirty (0)) << "the next tick compares with the baseline";
}

TEST_F (DirtyTracking, RecheckRunsBeforeTheChangeMessageOfTheSameTick)
{
    struct Counter : juce::ChangeListener
    {
        int messages = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    } counter;
    processor.addChangeListener (&counter);

    juce::MemoryBlock mixAt40;
    setReal (processor, "globalMix", 40.0f);
    ASSERT_TRUE (processor.getSlotStateBlob (0, mixAt40));
    setReal (processor, "globalMix", 100.0f);
    processor.handleAsyncUpdate();
    processor.dispatchPendingMessages();
    // Messages left over from the setup edits are delivered first and then dropped from the count.
    counter.messages = 0;
    ASSERT_FALSE (processor.isSlotDirty (0));

    // Storing into the active slot asks for a change message, and its value changes (made with
    // the guards up) only ask for the recheck: both arrive within one tick.
    ASSERT_TRUE (processor.storeSlotState (0, mixAt40));
    ASSERT_FALSE (processor.isSlotDirty (0));

    // A single handleAsyncUpdate runs the recompute, which finds the slot dirty, and also queues
    // one change message. dispatchPendingMessages then delivers that message synchronously.
    processor.handleAsyncUpdate();
    EXPECT_TRUE (processor.isSlotDirty (0));
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.messages, 1);

    // The recompute's own request was consumed by the same call: nothing is left for the next.
    processor.handleAsyncUpdate();
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.messages, 1);

    processor.removeChangeListener (&counter);
}

TEST_F (DirtyTracking, ASlotWithoutBaselineNeverTurnsDirtyAndCaptureCleansIt)
{
    KlomparAudioProcessor fresh;
    // The constructor's load of "Factory/Default" took a baseline; drop it.
    fresh.setSlotMetadata (0, "Factory/Default", false, false, {});
    setReal (fresh, "inputGain", 12.0f);
    fresh.handleAsyncUpdate();
    EXPECT_FALSE (fresh.isSlotDirty (0));
    EXPECT_FALSE (fresh.hasSlotBaseline (0));

    // Capturing takes the current values as the baseline, inputGain 12 included, so the mask is 0.
    fresh.captureSlotBaseline (0);
    EXPECT_TRUE (fresh.hasSlotBaseline (0));
    EXPECT_EQ (fresh.getSlotDiffMask (0), 0);

    // The capture's hold-off ends with it: the very next change is tracked.
    setReal (fresh, "inputGain", 11.0f);
    // 11 differs from the captured 12, and the fast path flags it at once.
    EXPECT_TRUE (fresh.isSlotDirty (0));
}

TEST_F (DirtyTracking, EditsInSlotBLeaveSlotAAlone)
{
    setReal (processor, "inputGain", 5.0f);
    ASSERT_TRUE (processor.isSlotDirty (0));

    processor.switchToSlotB();
    ASSERT_EQ (processor.getActiveSlot(), 1);
    // Slot A's mask is read after the switch, so later edits in B can be checked against it.
    const auto maskA = processor.getSlotDiffMask (0);

    setReal (processor, "klmpPedalOutput", 4.0f);
    processor.handleAsyncUpdate();
    EXPECT_TRUE (processor.isSlotDirty (1));
    // A keeps the dirty state it had when it was left.
    EXPECT_TRUE (processor.isSlotDirty (0));
    EXPECT_EQ (processor.getSlotDiffMask (0), maskA);
}
} // namespace
