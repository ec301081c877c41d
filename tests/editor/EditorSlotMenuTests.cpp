#include "EditorTestSupport.h"

#include "editor/StateClipboard.h"
#include "processor/ParameterIds.h"
#include "processor/SlotTestSupport.h"

#include <vector>

namespace
{
using editor_tests::EditorFixture;
using slot_test_support::slotValue;
namespace id = ParameterIds;

const juce::Colour failureRed { 0xffc01c2c };

// The colour the flash overlay paints (its fading alpha aside).
juce::Colour flashColour (EphemeralOverlay& flash)
{
    const auto image = flash.createComponentSnapshot (flash.getLocalBounds(), false);
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

// Empties the process-wide clipboard, as at the start of a process.
void clearStateClipboard()
{
    auto& clipboard = getStateClipboard();
    const juce::ScopedLock lock (clipboard.lock);
    clipboard.state = juce::MemoryBlock();
    clipboard.presetName = {};
    clipboard.dirty = clipboard.hasBaseline = false;
    clipboard.baseline.clear();
}

// Finds the menu's rows, in their order from the top.
std::vector<BarButton*> rowsOf (juce::CallOutBox& box)
{
    std::vector<BarButton*> rows;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* row = dynamic_cast<BarButton*> (child))
                rows.push_back (row);
            else
                collect (*child);
        }
    };
    collect (box);
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return rows;
}

// One window of one plug-in instance: processor, editor and the user's mouse on it.
struct Window
{
    Window (KlomparAudioProcessor& p, KlomparAudioProcessorEditor& e) : processor (p), editor (e), access (e) {}

    void send (juce::Point<int> where, int buttons)
    {
        editor.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                            juce::ModifierKeys (buttons), juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    void click (juce::Component& c, int button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto where = editor.getLocalPoint (&c, c.getLocalBounds().getCentre());
        send (where, 0);
        send (where, button);
        send (where, 0);
    }

    // Right-clicks the slot's button and returns the menu's box.
    juce::CallOutBox* openMenu (int slot)
    {
        click (slot == 0 ? access.slotAButton() : access.slotBButton(), juce::ModifierKeys::rightButtonModifier);
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
        return access.slotMenuCallOut();
    }

    // Opens the slot's menu and clicks the row with the given text.
    void choose (int slot, const juce::String& rowText)
    {
        auto* box = openMenu (slot);
        ASSERT_NE (box, nullptr);
        for (auto* row : rowsOf (*box))
            if (row->getButtonText() == rowText)
                return click (*row);
        FAIL() << "no row " << rowText;
    }

    BarButton& slotButton (int slot) { return slot == 0 ? access.slotAButton() : access.slotBButton(); }

    KlomparAudioProcessor& processor;
    KlomparAudioProcessorEditor& editor;
    KlomparEditorTestAccess access;
};

class EditorSlotMenu : public EditorFixture
{
protected:
    EditorSlotMenu() { clearStateClipboard(); }
    ~EditorSlotMenu() override { clearStateClipboard(); }

    void expectFlash (BarButton& button, float peak, int pulses, juce::Colour colour = juce::Colours::white)
    {
        auto& flash = access->buttonFlashOverlay();
        EXPECT_TRUE (flash.isVisible());
        EXPECT_EQ (flash.getBounds(), button.getBounds()) << button.getButtonText();
        EXPECT_EQ (flash.getRepeatsLeft(), pulses) << button.getButtonText();
        tick (4); // the fade-in of 60 ms reaches the peak
        EXPECT_NEAR (flash.getAlpha(), peak, 0.02f) << button.getButtonText();
        EXPECT_EQ (flashColour (flash), colour);
    }

    // The box fades out after a row was chosen and is gone 250 ms later.
    bool menuGoesAway()
    {
        return testing_support::runMessageLoopUntil ([this] { return access->slotMenuCallOut() == nullptr; })
            && testing_support::runMessageLoopUntil ([this]
               {
                   for (auto* child : editor->getChildren())
                       if (dynamic_cast<juce::CallOutBox*> (child) != nullptr)
                           return false;
                   return true;
               });
    }

    Window window { *processor, *editor };
};

//==============================================================================
TEST_F (EditorSlotMenu, RightClickOpensFourRowsUnderTheSlotButton)
{
    for (const auto slot : { 0, 1 })
    {
        auto* box = window.openMenu (slot);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (processor->getActiveSlot(), 0) << "a right-click never switches";
        EXPECT_EQ (box->getParentComponent(), editor.get());
        EXPECT_TRUE (box->isShowing());
        EXPECT_EQ (box->getAlpha(), 1.0f);

        const auto rows = rowsOf (*box);
        ASSERT_EQ (rows.size(), 4u);
        auto* menu = rows[0]->getParentComponent();
        EXPECT_EQ (menu->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 160, 128));

        const struct { const char* text; bool enabled; bool top, bottom; } expected[] = {
            { slot == 0 ? "Copy A to B" : "Copy B to A", true, true, false },
            { "Copy state", true, false, false },
            { "Paste state", false, false, false },
            { "Reset to default", true, false, true },
        };
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& row = *rows[i];
            EXPECT_EQ (row.getButtonText(), expected[i].text);
            EXPECT_EQ (row.isEnabled(), expected[i].enabled) << expected[i].text;
            EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 32 * (int) i, 160, 32)) << expected[i].text;
            const auto corners = row.getRoundedCorners();
            EXPECT_EQ (corners.topLeft && corners.topRight, expected[i].top) << expected[i].text;
            EXPECT_EQ (corners.bottomLeft && corners.bottomRight, expected[i].bottom) << expected[i].text;
        }

        // Just below its own button, inside the window.
        const auto button = window.slotButton (slot).getBounds();
        const auto menuArea = editor->getLocalArea (menu, menu->getLocalBounds());
        EXPECT_GE (menuArea.getY(), button.getBottom());
        EXPECT_LE (menuArea.getY(), button.getBottom() + 8);
        EXPECT_LE (menuArea.getX(), button.getX());
        EXPECT_GE (menuArea.getRight(), button.getRight());
        EXPECT_TRUE (editor->getLocalBounds().contains (menuArea));
    }
}

// Opening the menu while one is shown replaces it: never two menus at once.
TEST_F (EditorSlotMenu, OpeningAgainReplacesTheShownMenu)
{
    auto* first = window.openMenu (0);
    ASSERT_NE (first, nullptr);
    juce::Component::SafePointer<juce::Component> firstRef (first);

    auto* second = window.openMenu (1);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_EQ (rowsOf (*second)[0]->getButtonText(), "Copy B to A");
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return firstRef == nullptr; }));
    EXPECT_EQ (access->slotMenuCallOut(), second);
}

TEST_F (EditorSlotMenu, CopyRowsCopyEitherWayAndFlashTheTargetTwice)
{
    setFromOutside (id::inputGain, 3.0f);
    processor->setSlotPresetName (0, "User/Warm");
    tick (40);

    window.choose (0, "Copy A to B");
    EXPECT_EQ (slotValue (*processor, 1, id::inputGain), 3.0);
    EXPECT_EQ (access->mirroredName (1), "User/Warm");
    expectFlash (access->slotBButton(), 0.4f, 2);
    EXPECT_TRUE (menuGoesAway());

    processor->switchToSlotB();
    setFromOutside (id::inputGain, -2.0f);
    processor->setSlotPresetName (1, "User/Cold");
    tick (40);

    window.choose (1, "Copy B to A");
    EXPECT_EQ (slotValue (*processor, 0, id::inputGain), -2.0);
    EXPECT_EQ (access->mirroredName (0), "User/Cold");
    expectFlash (access->slotAButton(), 0.4f, 2);
    EXPECT_TRUE (menuGoesAway());
}

// A copy the processor refuses flashes red, three times, so it never passes for a copy.
TEST (EditorSlotMenuFailure, RefusedCopyFlashesRed)
{
    clearStateClipboard();
    juce::uint32 clock = 5000;
    const Ombrix::ui::ScopedAnimationClock clockScope ([&] { return clock; });
    KlomparAudioProcessor processor; // unprepared: slot B holds no state yet
    KlomparAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    juce::Desktop::getInstance(); // loads libX11
    testing_support::ignoreXErrors();
    editor.addToDesktop (0);
    Window window (processor, editor);

    const auto aBefore = slotValue (processor, 0, id::inputGain);
    window.choose (1, "Copy B to A");
    EXPECT_EQ (slotValue (processor, 0, id::inputGain), aBefore);

    auto& flash = window.access.buttonFlashOverlay();
    EXPECT_EQ (flash.getBounds(), window.access.slotAButton().getBounds());
    EXPECT_EQ (flashColour (flash), failureRed);
    EXPECT_EQ (flash.getRepeatsLeft(), 3);

    editor.removeFromDesktop();
    editor_tests::letDelayedCallsRunOut();
}

//==============================================================================
// The clipboard belongs to the process: a slot copied in one instance's window pastes into a
// slot of another instance with its parameters, name, dirty flag and baseline.
TEST_F (EditorSlotMenu, CopyStateInOneInstancePasteStateInAnother)
{
    processor->presetApplied ("User/Warm");
    setFromOutside (id::klmpPedalKlmp, 71.0f);
    setFromOutside (id::hpfHz, 90.0f);
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([this]
    {
        tick();
        return access->mirroredName (0) == "User/Warm" && access->mirroredDirty (0);
    }));
    const auto baseline = access->mirroredBaseline (0);

    tick (40);
    window.choose (0, "Copy state");
    expectFlash (access->slotAButton(), 0.4f, 2);

    KlomparAudioProcessor otherProcessor;
    otherProcessor.prepareToPlay (48000.0, 512);
    auto otherEditor = std::make_unique<KlomparAudioProcessorEditor> (otherProcessor);
    otherEditor->setTopLeftPosition (600, 0);
    otherEditor->setVisible (true);
    otherEditor->addToDesktop (0);
    Window other (otherProcessor, *otherEditor);

    auto* box = other.openMenu (1);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (rowsOf (*box)[2]->isEnabled());
    other.click (*rowsOf (*box)[2]);

    EXPECT_EQ (slotValue (otherProcessor, 1, id::klmpPedalKlmp), 71.0);
    EXPECT_EQ (slotValue (otherProcessor, 1, id::hpfHz), 90.0);
    EXPECT_EQ (otherProcessor.getActiveSlot(), 0);
    juce::String a, b;
    otherProcessor.getSlotPresetNames (a, b);
    EXPECT_EQ (b, "User/Warm");
    EXPECT_TRUE (otherProcessor.isSlotDirty (1));
    EXPECT_TRUE (otherProcessor.hasSlotBaseline (1));
    EXPECT_EQ (otherProcessor.getSlotBaseline (1), baseline);
    EXPECT_EQ (other.access.mirroredName (1), "User/Warm");
    EXPECT_TRUE (other.access.mirroredDirty (1));

    auto& flash = other.access.buttonFlashOverlay();
    EXPECT_EQ (flash.getBounds(), other.access.slotBButton().getBounds());
    EXPECT_EQ (flash.getRepeatsLeft(), 1);

    // Either window may close first; the clipboard stays for the next paste.
    otherEditor = nullptr;
    closeEditor();
    openEditor();
    Window reopened (*processor, *editor);
    auto* again = reopened.openMenu (1);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (rowsOf (*again)[2]->isEnabled());
}

TEST_F (EditorSlotMenu, ClipboardThatCannotBePastedDisablesPaste)
{
    const auto binary = [] (const char* xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    };
    const juce::String plainXml ("<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1\"/></KLOMPARParamsV1>");

    const struct { const char* name; juce::MemoryBlock state; bool pasteable; } cases[] = {
        { "empty", {}, false },
        { "oversized", juce::MemoryBlock (1024 * 1024 + 1, true), false },
        { "plain XML text", juce::MemoryBlock (plainXml.toRawUTF8(), plainXml.getNumBytesAsUTF8()), false },
        { "another tree type", binary ("<KLOMPARStateV1 isStateA=\"1\"/>"), false },
        { "a parameter state", binary ("<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1\"/></KLOMPARParamsV1>"), true },
    };

    for (const auto& c : cases)
    {
        {
            auto& clipboard = getStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            clipboard.state = juce::MemoryBlock (c.state);
            clipboard.presetName = "User/Pasted";
        }

        auto* box = window.openMenu (1);
        ASSERT_NE (box, nullptr) << c.name;
        auto* pasteRow = rowsOf (*box)[2];
        EXPECT_EQ (pasteRow->isEnabled(), c.pasteable) << c.name;

        // A disabled row takes no click, and the menu stays until the next one replaces it.
        const auto beforeB = slotValue (*processor, 1, id::inputGain);
        window.click (*pasteRow);
        EXPECT_EQ (slotValue (*processor, 1, id::inputGain), c.pasteable ? 1.0 : beforeB) << c.name;
    }
}

// Every instance of the process shares the clipboard, so whatever it holds is read like any other
// state from outside: a hostile one is not offered for pasting, or is pasted sanitised, and the
// window goes on responding with finite values.
TEST_F (EditorSlotMenu, HostileClipboardsChangeNothingOrArePastedSanitised)
{
    const struct { const char* name; const char* params; bool pasteable; float inputGain; } cases[] = {
        { "NaN", "<PARAM id=\"inputGain\" value=\"nan\"/>", false, 2.0f },
        { "infinity", "<PARAM id=\"inputGain\" value=\"inf\"/>", false, 2.0f },
        { "foreign element with a parameter's id", "<LFO id=\"inputGain\" value=\"nan\"/>", false, 2.0f },
        { "a word for a number", "<PARAM id=\"inputGain\" value=\"loud\"/>", false, 2.0f },
        { "huge number", "<PARAM id=\"inputGain\" value=\"1e30\"/>", true, 30.0f },
    };

    for (const auto& c : cases)
    {
        setFromOutside (id::inputGain, 2.0f);
        {
            auto& clipboard = getStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String ("<KLOMPARParamsV1>") + c.params + "</KLOMPARParamsV1>"),
                                                   clipboard.state);
            clipboard.presetName = "User/Pasted";
        }

        auto* box = window.openMenu (0);
        ASSERT_NE (box, nullptr) << c.name;
        auto* pasteRow = rowsOf (*box)[2];
        EXPECT_EQ (pasteRow->isEnabled(), c.pasteable) << c.name;
        window.click (*pasteRow);

        // Checked before the message loop runs: a value that is no number would never let it go.
        ASSERT_EQ (realValue (id::inputGain), c.inputGain) << c.name;
        for (auto* p : processor->getParameters())
            ASSERT_TRUE (std::isfinite (p->getValue())) << c.name << " " << p->getName (32);

        EXPECT_TRUE (testing_support::runMessageLoopUntil ([this, &c]
        {
            tick();
            return access->inputFader().getValue() == c.inputGain;
        })) << c.name;
    }
}

// Reset puts a slot at the default values, names it after the default preset and leaves it
// clean; for the active slot the window's controls follow at once.
TEST_F (EditorSlotMenu, ResetPutsEitherSlotAtItsDefaults)
{
    setFromOutside (id::globalMix, 40.0f);
    setFromOutside (id::bypassOn, 1.0f);
    processor->setSlotPresetName (0, "User/Edited");
    processor->copySlot (0, 1);
    processor->setSlotPresetName (1, "User/Edited B");

    for (const auto slot : { 1, 0 })
    {
        tick (40);
        window.choose (slot, "Reset to default");
        EXPECT_EQ (slotValue (*processor, slot, id::globalMix), 100.0) << slot;
        EXPECT_EQ (access->mirroredName (slot), "Factory/Default") << slot;
        EXPECT_FALSE (processor->isSlotDirty (slot)) << slot;
        expectFlash (window.slotButton (slot), 0.3f, 1);
        ASSERT_TRUE (menuGoesAway());

        if (slot == 1)
        {
            EXPECT_EQ (realValue (id::globalMix), 40.0f) << "the active slot is untouched";
        }
    }

    EXPECT_EQ (access->mixKnob().getValue(), 100.0);
    EXPECT_EQ (realValue (id::bypassOn), 1.0f) << "a slot never carries the bypass";
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Default ");
}

// A row clicked after its window has gone does nothing.
TEST_F (EditorSlotMenu, RowOfAClosedWindowDoesNothing)
{
    setFromOutside (id::inputGain, 6.0f);
    auto* box = window.openMenu (0);
    ASSERT_NE (box, nullptr);
    juce::Component::SafePointer<BarButton> copyRow (rowsOf (*box)[0]);
    const auto beforeB = slotValue (*processor, 1, id::inputGain);

    closeEditor();
    if (copyRow != nullptr && copyRow->onClick)
        copyRow->onClick();
    EXPECT_EQ (slotValue (*processor, 1, id::inputGain), beforeB);
    testing_support::runMessageLoopUntil ([&] { return copyRow == nullptr; });
    openEditor();
}

// A host may restore its project on another thread while the window is open; the window shows
// it at its next tick. "Copy state" before that copies the slot as restored: its values, name,
// dirty flag and baseline, all four from the same state.
TEST_F (EditorSlotMenu, CopyStateRightAfterAHostRestoreCopiesTheRestoredSlot)
{
    const struct { int copied; const char* nameA; const char* nameB; } cases[] = {
        { 1, "User/First A", "User/First B" }, // the slot the restore made active, edited since
        { 0, "User/Second A", "User/Second B" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.copied);
        tick (40); // the window shows the slots as they are before the restore
        editor_tests::restoreOnAnotherThread (*processor, editor_tests::savedProjectState (1, c.nameA, c.nameB));
        const juce::String name (c.copied == 0 ? c.nameA : c.nameB);
        ASSERT_NE (access->mirroredName (c.copied), name) << "the window has not followed yet";

        window.choose (c.copied, "Copy state");

        juce::MemoryBlock expectedState;
        ASSERT_TRUE (processor->getSlotStateBlob (c.copied, expectedState));
        {
            auto& clipboard = getStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            EXPECT_TRUE (clipboard.state == expectedState);
            EXPECT_EQ (clipboard.presetName, name);
            EXPECT_EQ (clipboard.dirty, c.copied == 1);
            EXPECT_EQ (clipboard.dirty, processor->isSlotDirty (c.copied));
            EXPECT_TRUE (clipboard.hasBaseline);
            EXPECT_EQ (clipboard.baseline, processor->getSlotBaseline (c.copied));
        }
        ASSERT_TRUE (menuGoesAway());
    }
}

//==============================================================================
// A slot without a baseline in the processor gets its own stored values as the mirrored
// baseline. A block is completed as it is stored, so a value out of range comes back clamped and
// a missing one as its default.
TEST_F (EditorSlotMenu, MirroredBaselineOfASlotWithoutOneComesFromItsStoredValues)
{
    ASSERT_FALSE (processor->hasSlotBaseline (1));
    setFromOutside (id::outputGain, 5.0f);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<KLOMPARParamsV1>"
                                                            "<PARAM id=\"inputGain\" value=\" 6 \"/>"
                                                            "<PARAM id=\"globalMix\" value=\"250\"/>"
                                                            "</KLOMPARParamsV1>"),
                                           block);
    ASSERT_TRUE (processor->storeSlotState (1, block));

    closeEditor();
    openEditor();

    const auto normalised = [this] (const char* parameterId, float real) { return parameter (parameterId).convertTo0to1 (real); };
    const auto baseline = access->mirroredBaseline (1);
    ASSERT_TRUE (access->mirroredHasBaseline (1));

    // Tracked order: inputGain, outputGain, sensitivity, pedal output, amount, limiter, filter
    // placement, hpfHz, lpfHz, polarity, delay, mix, channel mode.
    EXPECT_FLOAT_EQ (baseline[0], normalised (id::inputGain, 6.0f));
    EXPECT_FLOAT_EQ (baseline[1], parameter (id::outputGain).getDefaultValue()) << "not stored: the default, not the live value";
    EXPECT_FLOAT_EQ (baseline[11], 1.0f);
}

//==============================================================================
// Writes the window with the slot menu open under "B" (nothing copied yet, so "Paste state" is
// disabled), and with the info panel open.
TEST_F (EditorSlotMenu, WritesReviewPictures)
{
    using editor_tests::shareOfPixelsChanged, editor_tests::snapshotOf;

    auto* box = window.openMenu (1);
    ASSERT_NE (box, nullptr);
    tick (40);
    EXPECT_TRUE (editor_tests::writeReviewPicture (*editor, "editor-slot-menu.png"));
    const auto menuPicture = snapshotOf (*editor);
    ASSERT_GT (box->getNumChildComponents(), 0);
    const auto menuArea = editor->getLocalArea (box->getChildComponent (0), box->getChildComponent (0)->getLocalBounds());

    window.send ({ 490, 500 }, juce::ModifierKeys::leftButtonModifier);
    window.send ({ 490, 500 }, 0);
    ASSERT_TRUE (menuGoesAway());

    // Each picture differs from the plain editor where its subject is.
    const auto plain = snapshotOf (*editor);
    EXPECT_GT (shareOfPixelsChanged (plain, menuPicture, menuArea), 0.5);

    window.click (access->logoHitArea());
    access->finishPanelFades();
    tick (40);
    EXPECT_TRUE (editor_tests::writeReviewPicture (*editor, "editor-info-panel.png"));
    EXPECT_GT (shareOfPixelsChanged (plain, snapshotOf (*editor), access->infoPanel().getBoundsInParent()), 0.5);
}
} // namespace
