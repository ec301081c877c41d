/*
 * Exercises the processor's two preset slots, 0 and 1 (A and B), through the slot_test_support
 * helpers: switching, first seeding, storing outside blocks, copying, metadata, reset and preset
 * naming. Most tests use the Slots fixture, which starts from a prepared processor on slot A.
 * Blocks for storeSlotState come from blockWith or from binaryOf on hand-written XML. Results are
 * read back through realValue for live parameters and slotValue for stored ones, both rounded to
 * 1/10000, so exact comparisons hold after the normalised round trip.
 */
#include "processor/SlotTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace slot_test_support;

class Slots : public ::testing::Test
{
protected:
    // Preparing seeds the empty slots, so B starts as a copy of these untouched values. Capturing
    // A's baseline and then running the pending async update gives each test a starting point that
    // its dirty checks measure later edits against.
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        processor.captureSlotBaseline (0);
        processor.handleAsyncUpdate();
    }

    // Whether the processor asked for a change message since the last call.
    bool notified()
    {
        // Local so that each call starts with a fresh flag; it only records that some change
        // message arrived.
        struct Listener : juce::ChangeListener
        {
            bool called = false;
            void changeListenerCallback (juce::ChangeBroadcaster*) override { called = true; }
        } listener;
        processor.addChangeListener (&listener);
        // The async update may post a change message, and dispatchPendingMessages delivers any
        // pending one synchronously to this listener before it is removed. Without it, the message
        // would arrive later on the message loop and be missed, and it would leak into the next
        // call instead.
        processor.handleAsyncUpdate();
        processor.dispatchPendingMessages();
        processor.removeChangeListener (&listener);
        return listener.called;
    }

    // Captures the active slot's blob while the parameter holds the given value, then puts the old
    // value back and flushes. The test keeps its live state, and the block carries the edit. For
    // example, blockWith ("globalMix", 20.0f) returns a block with 20 while globalMix stays live
    // at 100.
    juce::MemoryBlock blockWith (const juce::String& id, float value)
    {
        const auto before = realValue (processor, id);
        setReal (processor, id, value);
        juce::MemoryBlock block;
        EXPECT_TRUE (processor.getSlotStateBlob (processor.getActiveSlot(), block));
        setReal (processor, id, before);
        processor.handleAsyncUpdate();
        return block;
    }

    KlomparAudioProcessor processor;
};

TEST_F (Slots, SwitchingKeepsEachSlotsEditsAndTheLiveBypass)
{
    setReal (processor, "inputGain", 4.0f);
    setReal (processor, "bypassOn", 1.0f);

    // inputGain was edited on A after B was seeded in SetUp, so B must come up with 0. bypassOn
    // stays at 1 because the bypass lives outside the slots.
    processor.switchToSlotB();
    ASSERT_EQ (processor.getActiveSlot(), 1);
    EXPECT_EQ (realValue (processor, "inputGain"), 0.0f) << "B was seeded before the edit";
    EXPECT_EQ (realValue (processor, "bypassOn"), 1.0f);
    EXPECT_TRUE (processor.hasSlotBaseline (1));
    EXPECT_FALSE (processor.isSlotDirty (1));

    setReal (processor, "hpfHz", 120.0f);
    setReal (processor, "bypassOn", 0.0f);
    processor.switchToSlotA();
    ASSERT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (realValue (processor, "inputGain"), 4.0f);
    // The hpfHz edit belongs to B, and the bypass set to 0 while on B stays live across the
    // switch.
    EXPECT_EQ (realValue (processor, "hpfHz"), 0.0f);
    EXPECT_EQ (realValue (processor, "bypassOn"), 0.0f);
    EXPECT_TRUE (processor.isSlotDirty (0));

    processor.switchToSlotB();
    EXPECT_EQ (realValue (processor, "hpfHz"), 120.0f);
    EXPECT_EQ (realValue (processor, "inputGain"), 0.0f);
    EXPECT_TRUE (processor.isSlotDirty (1));

    processor.switchToSlotB(); // already active: nothing happens
    EXPECT_EQ (processor.getActiveSlot(), 1);
}

// No fixture here: without prepareToPlay, no slot has been seeded yet.
TEST (SlotsBeforePreparation, SwitchToAnEmptySlotStaysAndStillNotifies)
{
    KlomparAudioProcessor processor;
    setReal (processor, "globalMix", 30.0f);

    processor.handleAsyncUpdate();
    // Slot B holds no state, so the switch is refused: A stays active and globalMix keeps its live
    // 30.
    processor.switchToSlotB();
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (realValue (processor, "globalMix"), 30.0f);

    // Slot A's block now holds the live state, and B is still empty.
    juce::MemoryBlock a, b;
    EXPECT_TRUE (processor.getSlotStateBlob (0, a));
    EXPECT_FALSE (processor.getSlotStateBlob (1, b));
    EXPECT_TRUE (b.isEmpty());
}

TEST (SlotsBeforePreparation, FirstPreparationSeedsEmptySlotsOnce)
{
    KlomparAudioProcessor processor;
    setReal (processor, "klmpPedalSensitivity", 7.0f);
    // The first preparation copies the live state, with sensitivity 7, into the still empty slot
    // B.
    processor.prepareToPlay (44100.0, 128);

    EXPECT_EQ (slotValue (processor, 1, "klmpPedalSensitivity"), 7);
    setReal (processor, "klmpPedalSensitivity", 2.0f);
    processor.prepareToPlay (48000.0, 64);
    EXPECT_EQ (slotValue (processor, 1, "klmpPedalSensitivity"), 7) << "a later preparation leaves the slots alone";
}

TEST_F (Slots, StoreReplacesLiveStateOnlyForTheActiveSlot)
{
    const auto mix20 = blockWith ("globalMix", 20.0f);

    // A store into the inactive slot changes only that slot's block, so live globalMix keeps its
    // default of 100.
    ASSERT_TRUE (processor.storeSlotState (1, mix20));
    EXPECT_TRUE (notified());
    EXPECT_EQ (realValue (processor, "globalMix"), 100.0f);
    EXPECT_EQ (slotValue (processor, 1, "globalMix"), 20);

    setReal (processor, "bypassOn", 1.0f);
    // A store into the active slot is applied to the live parameters, but the block holds no
    // bypass entry, so bypassOn keeps the 1 set just before.
    ASSERT_TRUE (processor.storeSlotState (0, mix20));
    EXPECT_EQ (realValue (processor, "globalMix"), 20.0f);
    EXPECT_EQ (realValue (processor, "bypassOn"), 1.0f) << "a slot never carries the bypass";
}

TEST_F (Slots, RefusedBlocksChangeNothing)
{
    // One byte over 1 MiB, zero-filled. The list also holds a whole host state, whose root differs
    // from a slot block's, an XML with a foreign root and an empty block.
    const juce::MemoryBlock oversized (1024 * 1024 + 1, true);
    const auto hostStateBlock = [this] { juce::MemoryBlock b; processor.getStateInformation (b); return b; }();
    const juce::MemoryBlock empty;
    const auto otherType = binaryOf (*juce::parseXML ("<Other><PARAM id=\"inputGain\" value=\"1\"/></Other>"));

    setReal (processor, "inputGain", 2.0f);
    processor.handleAsyncUpdate();
    // Drains the notification of the edit above, so each check in the loop sees only what the
    // refused stores sent.
    notified();

    for (const auto* block : { &oversized, &hostStateBlock, &otherType, &empty })
    {
        EXPECT_FALSE (processor.storeSlotState (1, *block));
        EXPECT_FALSE (processor.storeSlotState (0, *block));
        EXPECT_FALSE (notified());
    }

    EXPECT_EQ (realValue (processor, "inputGain"), 2.0f);
    // Slot B still has a readable state after all the refusals.
    EXPECT_FALSE (std::isnan (slotValue (processor, 1, "inputGain")));
}

// Blocks from outside (the shared clipboard, another instance) are read as host states are: one
// value that is no finite number, or anything but plain parameter entries, refuses the block
// whole; numbers out of range are clamped and missing parameters take their defaults.
TEST_F (Slots, StoredBlocksAreValidatedAndCompletedLikeHostStates)
{
    // A NaN expectation marks a case the store must refuse. The value is never compared, only
    // tested with isnan.
    constexpr double refused = std::numeric_limits<double>::quiet_NaN();
    const struct { const char* name; const char* params; double inputGain; } cases[] = {
        { "NaN", "<PARAM id=\"inputGain\" value=\"nan\"/>", refused },
        { "infinity", "<PARAM id=\"inputGain\" value=\"-inf\"/>", refused },
        { "beyond a double", "<PARAM id=\"inputGain\" value=\"1e999\"/>", refused },
        { "a word", "<PARAM id=\"inputGain\" value=\"true\"/>", refused },
        { "foreign element with a parameter's id", "<LFO id=\"inputGain\" value=\"7\"/>", refused },
        { "a parameter's entry under a tag in another case", "<param id=\"inputGain\" value=\"7\"/>", refused },
        { "the bypass under a tag in another case", "<Param id=\"bypassOn\" value=\"1\"/>", refused },
        { "entry inside a foreign element", "<GROUP><PARAM id=\"inputGain\" value=\"7\"/></GROUP>", refused },
        { "NaN beside good entries", "<PARAM id=\"inputGain\" value=\"6\"/><PARAM id=\"globalMix\" value=\"NaN\"/>", refused },
        { "huge number", "<PARAM id=\"inputGain\" value=\"1e30\"/>", 30.0 },
        { "huge negative number", "<PARAM id=\"inputGain\" value=\"-1e30\"/>", -30.0 },
        { "one entry", "<PARAM id=\"inputGain\" value=\"6\"/>", 6.0 },
    };

    for (const auto& c : cases)
    {
        // Reset every round, since earlier accepted cases have moved these values. Refusals are
        // then checked against the known 2 and 40.
        setReal (processor, "inputGain", 2.0f);
        setReal (processor, "globalMix", 40.0f);
        const auto block = binaryOf (*juce::parseXML (juce::String ("<KLOMPARParamsV1>") + c.params + "</KLOMPARParamsV1>"));
        // Taken per case because earlier accepted stores change what B holds.
        const auto before = slotValue (processor, 1, "inputGain");
        const auto accepted = ! std::isnan (c.inputGain);

        EXPECT_EQ (processor.storeSlotState (1, block), accepted) << c.name;
        EXPECT_EQ (slotValue (processor, 1, "inputGain"), accepted ? c.inputGain : before) << c.name;
        // No block carries globalMix, so accepted stores write the default 100. Refused ones leave
        // B as it was, which also holds 100, since B was seeded at default and accepted stores
        // only ever write 100 here.
        EXPECT_EQ (slotValue (processor, 1, "globalMix"), 100.0) << c.name << ": stored whole, the default where missing";

        EXPECT_EQ (processor.storeSlotState (0, block), accepted) << c.name;
        // Clamping shows here: 1e30 lands on 30 and -1e30 on -30, the ends of inputGain's range.
        EXPECT_EQ (realValue (processor, "inputGain"), accepted ? (float) c.inputGain : 2.0f) << c.name;
        EXPECT_EQ (realValue (processor, "globalMix"), accepted ? 100.0f : 40.0f) << c.name << ": missing means default";
        // The active slot's block tracks the live state, so a refusal leaves it at the live 40.
        EXPECT_EQ (slotValue (processor, 0, "globalMix"), accepted ? 100.0 : 40.0) << c.name;

        for (auto* p : processor.getParameters())
            EXPECT_TRUE (std::isfinite (p->getValue())) << c.name << " " << p->getName (32);
    }
}

TEST_F (Slots, CopyCarriesStateNameAndDirtyData)
{
    setReal (processor, "klmpPedalKlmp", 80.0f);
    processor.setSlotPresetName (0, "  User/Crush ");
    ASSERT_TRUE (processor.isSlotDirty (0));

    // Copying a slot onto itself still reports success.
    EXPECT_TRUE (processor.copySlot (1, 1));
    // Both indices clamp into 0..1, so -3 becomes A and 5 becomes B.
    EXPECT_TRUE (processor.copySlot (-3, 5)) << "indices clamp: A to B";

    EXPECT_EQ (slotValue (processor, 1, "klmpPedalKlmp"), 80);
    // The name arrives trimmed, so the store trimmed it when it was set on A.
    EXPECT_EQ (names (processor).second, "User/Crush");
    EXPECT_TRUE (processor.isSlotDirty (1));
    EXPECT_EQ (processor.getSlotBaseline (1), processor.getSlotBaseline (0));

    // B into A makes A's live state B's (the same here), bypass kept.
    setReal (processor, "bypassOn", 1.0f);
    setReal (processor, "klmpPedalKlmp", 10.0f);
    // Clamps to B into A. A's live state becomes B's stored one, which is A's copy from above, so
    // klmpPedalKlmp returns to 80.
    EXPECT_TRUE (processor.copySlot (5, -3));
    EXPECT_EQ (realValue (processor, "klmpPedalKlmp"), 80.0f);
    EXPECT_EQ (realValue (processor, "bypassOn"), 1.0f);
}

TEST_F (Slots, MetadataAndNamesAreCleaned)
{
    processor.setSlotMetadata (1, "   ", true, true, { 0.1f, 2.0f, -1.0f, 0.4f, 0.5f });
    const auto baseline = processor.getSlotBaseline (1);
    // Baseline values are clamped into [0, 1] (2 becomes 1, -1 becomes 0) and padded with zeros to
    // thirteen entries. A blank name becomes Factory/Default.
    EXPECT_EQ (baseline, (std::vector<float> { 0.1f, 1.0f, 0.0f, 0.4f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE (processor.isSlotDirty (1));
    EXPECT_EQ (names (processor).second, "Factory/Default");

    processor.setSlotMetadata (1, "x", true, false, {});
    // An empty baseline leaves nothing to compare against, so the slot reads clean.
    EXPECT_FALSE (processor.isSlotDirty (1)) << "no baseline, never dirty";

    // Each name is trimmed, and the empty one falls back to Factory/Default.
    processor.setSlotPresetNames ("  Factory/Warm  ", "");
    EXPECT_EQ (names (processor), std::make_pair (juce::String ("Factory/Warm"), juce::String ("Factory/Default")));
}

TEST_F (Slots, ResetGivesDefaultsACleanSlotAndKeepsTheBypass)
{
    setReal (processor, "outputGain", 9.0f);
    setReal (processor, "lpfHz", 5000.0f);
    setReal (processor, "bypassOn", 1.0f);
    processor.setSlotPresetName (0, "User/Loud");

    // Reset puts the defaults into the live state but leaves the bypass alone. The expected lpfHz
    // of 20001 is simply the parameter's default.
    ASSERT_TRUE (processor.resetSlotToDefault (0));
    EXPECT_EQ (realValue (processor, "outputGain"), 0.0f);
    EXPECT_EQ (realValue (processor, "lpfHz"), 20001.0f);
    EXPECT_EQ (realValue (processor, "bypassOn"), 1.0f);
    EXPECT_EQ (names (processor).first, "Factory/Default");
    processor.handleAsyncUpdate();
    // Only after the async update does the slot read clean against its new baseline.
    EXPECT_FALSE (processor.isSlotDirty (0));
}

TEST_F (Slots, ActiveSlotBlockReflectsTheLatestEdit)
{
    setReal (processor, "msDelayForPhase", 2.5f);
    juce::ValueTree tree;
    // No async update is run first: the active slot's tree already shows the edit.
    ASSERT_TRUE (processor.getSlotStateTree (0, tree));
    EXPECT_EQ ((double) tree.getChildWithProperty ("id", "msDelayForPhase")["value"], 2.5);
    // The bypass is never written into a slot tree, while the tree's own properties carry a
    // version number of 1.
    EXPECT_FALSE (tree.getChildWithProperty ("id", "bypassOn").isValid());
    EXPECT_EQ ((int) tree["filterOffSentinelsVersion"], 1);
}

TEST_F (Slots, PresetAppliedNamesAndCleansOnlyTheActiveSlot)
{
    processor.switchToSlotB();
    processor.setSlotPresetName (0, "User/A");
    setReal (processor, "inputGain", -4.0f);
    ASSERT_TRUE (processor.isSlotDirty (1));

    // Only the active slot, B, takes the preset's name and becomes clean; A keeps the name given
    // before.
    processor.presetApplied ("Factory/Vocal");
    EXPECT_EQ (names (processor), std::make_pair (juce::String ("User/A"), juce::String ("Factory/Vocal")));
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_TRUE (notified());
}
} // namespace
