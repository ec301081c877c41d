/*
 * Tests when the processor tells the host that its state changed. Slot stores, copies, resets,
 * metadata, slot switches and the shortcuts switch must each cause exactly one notice, sent from
 * the notifier's tick. Operations that change nothing, the host's own save and restore, and
 * preparation must cause none. The HostListener counts the notices.
 */
#include "processor/SlotTestSupport.h"
#include "support/HostListener.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace slot_test_support;

class HostStateChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        // The tick drains whatever construction and preparation queued, so none of it is counted
        // against the first operation.
        processor.handleAsyncUpdate();
        processor.addListener (&host);
    }

    void TearDown() override { processor.removeListener (&host); }

    // How many state-change notices the host receives for the operation: none until the
    // notifier's next tick, then at most one, however many steps the operation took.
    int noticesFor (const std::function<void()>& operation)
    {
        host = {};
        operation();
        EXPECT_EQ (host.stateChanges, 0) << "sent from the notifier's tick, never from inside the operation";
        // Two ticks are run, so a notice queued by the first tick's work is also counted, and a
        // repeated notice shows as 2.
        processor.handleAsyncUpdate();
        processor.handleAsyncUpdate();
        return host.stateChanges;
    }

    juce::MemoryBlock liveBlock()
    {
        juce::MemoryBlock block;
        // Returns the active slot's current block, which the store cases write back.
        processor.getSlotStateBlob (processor.getActiveSlot(), block);
        return block;
    }

    KlomparAudioProcessor processor;
    testing_support::HostListener host;
};

// Changes that only the saved state holds must mark the host's project modified: the host
// learns of parameter changes by itself, but not of these.
TEST_F (HostStateChanges, SlotOperationsAndTheShortcutsSwitchTellTheHost)
{
    const struct { const char* name; std::function<void (KlomparAudioProcessor&, juce::MemoryBlock&)> operation; } cases[] = {
        { "store into the inactive slot", [] (auto& p, auto& b) { EXPECT_TRUE (p.storeSlotState (1, b)); } },
        { "store into the active slot", [] (auto& p, auto& b) { EXPECT_TRUE (p.storeSlotState (0, b)); } },
        { "copy A to B", [] (auto& p, auto&) { EXPECT_TRUE (p.copySlot (0, 1)); } },
        { "reset the inactive slot", [] (auto& p, auto&) { EXPECT_TRUE (p.resetSlotToDefault (1)); } },
        { "reset the active slot", [] (auto& p, auto&) { EXPECT_TRUE (p.resetSlotToDefault (0)); } },
        { "slot metadata", [] (auto& p, auto&) { p.setSlotMetadata (1, "User/Pasted", true, true, {}); } },
        { "switch to B", [] (auto& p, auto&) { p.switchToSlotB(); } },
        { "switch back to A", [] (auto& p, auto&) { p.switchToSlotA(); } },
        { "shortcuts off", [] (auto& p, auto&) { p.setUiShortcutsEnabled (false); } },
        { "shortcuts on", [] (auto& p, auto&) { p.setUiShortcutsEnabled (true); } },
    };

    for (const auto& c : cases)
    {
        // A fresh block is taken for each case, because earlier cases switch and reset slots.
        auto block = liveBlock();
        EXPECT_EQ (noticesFor ([&] { c.operation (processor, block); }), 1) << c.name;
    }
}

TEST_F (HostStateChanges, NothingChangedOrTheHostsOwnRestoreDoesNotTellIt)
{
    // An empty block, which storeSlotState refuses.
    const juce::MemoryBlock empty;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    const struct { const char* name; std::function<void()> operation; } cases[] = {
        { "refused store", [&] { EXPECT_FALSE (processor.storeSlotState (1, empty)); } },
        { "switch to the active slot", [&] { processor.switchToSlotA(); } },
        { "copy a slot onto itself", [&] { EXPECT_TRUE (processor.copySlot (1, 1)); } },
        { "shortcuts switched to what they are", [&] { processor.setUiShortcutsEnabled (true); } },
        { "host saves", [&] { juce::MemoryBlock b; processor.getStateInformation (b); } },
        { "host restores", [&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); } },
        { "preparation", [&] { processor.prepareToPlay (44100.0, 128); } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (noticesFor (c.operation), 0) << c.name;
}

// A slot refused by the switch (nothing stored in it yet) leaves the project as it was.
TEST (HostStateChangesBeforePreparation, RefusedSwitchDoesNotTellTheHost)
{
    KlomparAudioProcessor processor;
    processor.handleAsyncUpdate();
    testing_support::HostListener host;
    processor.addListener (&host);

    // Before the first preparation slot B holds nothing, so the switch is refused and slot 0 stays
    // active.
    processor.switchToSlotB();
    processor.handleAsyncUpdate();
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (host.stateChanges, 0);

    processor.removeListener (&host);
}
} // namespace
