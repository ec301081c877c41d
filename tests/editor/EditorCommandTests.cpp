#include "EditorTestSupport.h"

#include "editor/WebLinks.h"
#include "processor/ParameterIds.h"
#include "processor/SlotTestSupport.h"
#include "ui/dialogs/OmbDialog.h"

#include <optional>
#include <vector>

namespace
{
using editor_tests::EditorFixture;
using editor_tests::GestureCounter;
using Command = KlomparEditorTestAccess::Command;
namespace id = ParameterIds;

// What one command, click or key did to the window and the processor.
enum class Effect { none, panel, slot, bypass, copy, preset, browser };

class EditorCommands : public EditorFixture
{
protected:
    EditorCommands() { processor->addListener (&gestures); }
    ~EditorCommands() override { processor->removeListener (&gestures); }

    // Puts a text field into the window and gives it the keyboard focus, as a dialog's name
    // field has it while the user types. True when the field has the focus.
    bool focusTextFieldInTheWindow (juce::TextEditor& field)
    {
        field.setBounds (100, 450, 200, 24);
        editor->addAndMakeVisible (field);
        field.grabKeyboardFocus();
        return field.hasKeyboardFocus (false);
    }

    // Runs the action and reports which effects it had. Before it, the active slot
    // gets an input gain that the other slot does not hold, so that a copy shows.
    std::vector<Effect> effectsOf (const std::function<void()>& action)
    {
        const auto activeBefore = processor->getActiveSlot();
        const auto otherBefore = 1 - activeBefore;
        const auto marker = (float) slot_test_support::slotValue (*processor, otherBefore, id::inputGain) + 1.5f;
        setFromOutside (id::inputGain, marker);

        const auto panelBefore = access->controlsPanel().isVisible();
        const auto bypassBefore = realValue (id::bypassOn);
        const auto presetBefore = activeSlotPreset();
        const auto browserBefore = browserIsOpen();
        gestures = {};

        action();

        std::vector<Effect> effects;
        if (access->controlsPanel().isVisible() != panelBefore)
            effects.push_back (Effect::panel);
        if (processor->getActiveSlot() != activeBefore)
            effects.push_back (Effect::slot);
        if (realValue (id::bypassOn) != bypassBefore)
            effects.push_back (Effect::bypass);
        if (std::abs (slot_test_support::slotValue (*processor, otherBefore, id::inputGain) - marker) < 1.0e-3)
            effects.push_back (Effect::copy);
        if (processor->getActiveSlot() == activeBefore && activeSlotPreset() != presetBefore)
            effects.push_back (Effect::preset);
        if (browserIsOpen() != browserBefore)
            effects.push_back (Effect::browser);
        return effects;
    }

    juce::String activeSlotPreset()
    {
        juce::String names[2];
        processor->getSlotPresetNames (names[0], names[1]);
        return names[processor->getActiveSlot()];
    }

    bool browserIsOpen() { return access->presetBrowserBox().get() != nullptr; }

    static std::vector<Effect> only (Effect e) { return e == Effect::none ? std::vector<Effect> {} : std::vector<Effect> { e }; }

    // The window follows the processor's active slot and never shows another one.
    void expectSlotButtonsFollowTheProcessor()
    {
        const auto active = processor->getActiveSlot();
        EXPECT_EQ (access->activeSlot(), active);
        EXPECT_EQ (isShownActive (access->slotAButton()), active == 0);
        EXPECT_EQ (isShownActive (access->slotBButton()), active == 1);
    }

    // A flat bar button prints its text in cream exactly while it is active.
    static bool isShownActive (BarButton& button) { return button.getTextColour() == juce::Colour (0xfff2f0e9); }

    void openControlsPanel()
    {
        click (centreOf (access->plusButton()));
        access->finishPanelFades();
    }

    void openInfoPanel()
    {
        click (centreOf (access->logoHitArea()));
        access->finishPanelFades();
        ASSERT_TRUE (access->infoPanel().isVisible());
    }

    GestureCounter gestures;
};

//==============================================================================
TEST_F (EditorCommands, EachCommandDoesItsOneThing)
{
    const struct { Command command; Effect effect; } cases[] = {
        { Command::togglePanel, Effect::panel },
        { Command::togglePanel, Effect::panel },
        { Command::switchSlot, Effect::slot },
        { Command::switchSlot, Effect::slot },
        { Command::toggleBypass, Effect::bypass },
        { Command::copySlot, Effect::copy },
        { Command::switchSlot, Effect::slot },
        { Command::copySlot, Effect::copy },
        { Command::nextPreset, Effect::preset },
        { Command::previousPreset, Effect::preset },
        { Command::presetBrowser, Effect::browser },
        { Command::presetBrowser, Effect::browser },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (effectsOf ([&] { access->run (c.command); }), only (c.effect)) << (int) c.command;
        expectSlotButtonsFollowTheProcessor();
    }

    // The panel and the "+" button move together.
    access->run (Command::togglePanel);
    EXPECT_TRUE (access->plusButton().getToggleState());
    EXPECT_EQ (access->plusButton().getButtonText(), "-");
    access->run (Command::togglePanel);
    EXPECT_FALSE (access->plusButton().getToggleState());
    EXPECT_EQ (access->plusButton().getButtonText(), "+");
}

TEST_F (EditorCommands, BypassCommandIsOneHostGesture)
{
    for (const auto expected : { 1.0f, 0.0f })
    {
        gestures = {};
        access->run (Command::toggleBypass);
        EXPECT_EQ (realValue (id::bypassOn), expected);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }
}

// Copying flashes the slot that received the copy twice in white.
TEST_F (EditorCommands, SlotCopyFlashesTheTargetTwice)
{
    tick (40);
    access->run (Command::copySlot);

    auto& flash = access->buttonFlashOverlay();
    EXPECT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getBounds(), access->slotBButton().getBounds());
    EXPECT_EQ (flash.getRepeatsLeft(), 2);
}

// The browser command closes an open browser, and for 220 ms after that it does not open it
// again: the mouse-down that reaches the preset display while the box goes would otherwise
// reopen it at once.
TEST_F (EditorCommands, PresetBrowserKeyOpensAndTheCommandClosesWithAReopenGuard)
{
    const auto press = [this] (const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress (key); };

    EXPECT_EQ (effectsOf ([&] { EXPECT_TRUE (press (juce::KeyPress ('P', {}, 'p'))); }), only (Effect::browser));
    EXPECT_EQ (effectsOf ([&] { access->run (Command::presetBrowser); }), only (Effect::browser));
    EXPECT_EQ (effectsOf ([&] { access->run (Command::presetBrowser); }), only (Effect::none));

    tick (14); // 224 ms
    EXPECT_EQ (effectsOf ([&] { access->run (Command::presetBrowser); }), only (Effect::browser));
}

//==============================================================================
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    Effect effect;
};

const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };

const KeyCase keyCases[] = {
    { "i", juce::KeyPress ('I', {}, 'i'), Effect::panel },
    { "Shift+I", juce::KeyPress ('I', shift, 'I'), Effect::panel },
    { "a", juce::KeyPress ('A', {}, 'a'), Effect::slot },
    { "A", juce::KeyPress ('A', shift, 'A'), Effect::slot },
    { "b", juce::KeyPress ('B', {}, 'b'), Effect::bypass },
    { "Ctrl+b", juce::KeyPress ('B', ctrl, 'b'), Effect::bypass },
    { "c", juce::KeyPress ('C', {}, 'c'), Effect::copy },
    { "Shift+Right", juce::KeyPress (juce::KeyPress::rightKey, shift, 0), Effect::preset },
    { "Shift+Ctrl+Right", juce::KeyPress (juce::KeyPress::rightKey, shift.withFlags (juce::ModifierKeys::ctrlModifier), 0), Effect::preset },
    { "Shift+Left", juce::KeyPress (juce::KeyPress::leftKey, shift, 0), Effect::preset },
    { "right arrow", juce::KeyPress (juce::KeyPress::rightKey), Effect::none },
    { "left arrow", juce::KeyPress (juce::KeyPress::leftKey), Effect::none },
    { "x", juce::KeyPress ('X', {}, 'x'), Effect::none },
    { "Shift+d", juce::KeyPress ('D', shift, 'D'), Effect::none },
};

// Keys travel the framework's whole path: the window's peer hands them to the focused
// component, then up to the editor and its key listener. A key the shortcuts use goes no
// further; any other key goes on to the host.
TEST_F (EditorCommands, ShortcutsRunTheirCommandsOnlyWhileSwitchedOn)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    for (const auto& k : keyCases)
    {
        auto used = false;
        EXPECT_EQ (effectsOf ([&] { used = peer->handleKeyPress (k.key); }), only (k.effect)) << k.name;
        EXPECT_EQ (used, k.effect != Effect::none) << k.name;
        expectSlotButtonsFollowTheProcessor();
    }

    // SHORTCUTS off: no key does anything, and every key goes on to the host.
    openInfoPanel();
    click (centreOf (access->shortcutsButton()));
    ASSERT_FALSE (processor->areUiShortcutsEnabled());
    EXPECT_FALSE (access->shortcutsButton().getToggleState());

    for (const auto& k : keyCases)
    {
        auto used = true;
        EXPECT_EQ (effectsOf ([&] { used = peer->handleKeyPress (k.key); }), only (Effect::none)) << k.name;
        EXPECT_FALSE (used) << k.name;
    }

    click (centreOf (access->shortcutsButton()));
    EXPECT_TRUE (processor->areUiShortcutsEnabled());
    EXPECT_TRUE (access->shortcutsButton().getToggleState());
}

// Typing "b" into a text field types the letter; the bypass stays where it was.
TEST_F (EditorCommands, ShortcutsAreOffWhileTypingIntoATextField)
{
    juce::TextEditor field;
    ASSERT_TRUE (focusTextFieldInTheWindow (field));

    const auto effects = effectsOf ([&] { editor->getPeer()->handleKeyPress (juce::KeyPress ('B', {}, 'b')); });
    EXPECT_EQ (effects, only (Effect::none));
    EXPECT_EQ (field.getText(), "b");

    editor->removeChildComponent (&field);
}

//==============================================================================
TEST_F (EditorCommands, ManualAndWebsiteOpenTheMakersPages)
{
    std::vector<juce::String> opened;
    const Ombrix::web::ScopedUrlLauncher launcher ([&] (const juce::URL& url)
    {
        opened.push_back (url.toString (false));
        return true;
    });

    openInfoPanel();
    click (centreOf (access->manualButton()));
    click (centreOf (access->websiteButton()));

    EXPECT_EQ (opened, (std::vector<juce::String> { "https://ombrix.com/klompar/manual", "https://ombrix.com" }));
    EXPECT_TRUE (access->infoPanel().isVisible()) << "a click inside the panel leaves it open";
}

// Every bar button answers a click with one white flash over itself; the preset display flashes
// only when a preset loads.
TEST_F (EditorCommands, BarButtonsFlashWhenClicked)
{
    const std::vector<std::pair<const char*, BarButton*>> buttons {
        { "A", &access->slotAButton() }, { "B", &access->slotBButton() },
        { "MANUAL", &access->manualButton() }, { "WEBSITE", &access->websiteButton() },
        { "SHORTCUTS", &access->shortcutsButton() }, { "limiter", &access->limiterButton() },
        { "channel mode", &access->channelModeButton() }, { "PH", &access->polarityButton() },
        { "FILTERS", &access->filterButton() }, { "+", &access->plusButton() },
    };

    const Ombrix::web::ScopedUrlLauncher launcher ([] (const juce::URL&) { return true; });
    openInfoPanel();
    openControlsPanel();

    for (const auto& [name, button] : buttons)
    {
        tick (40);
        ASSERT_FALSE (access->buttonFlashOverlay().isVisible()) << name;
        click (centreOf (*button));
        auto& flash = access->buttonFlashOverlay();
        EXPECT_TRUE (flash.isVisible()) << name;
        EXPECT_EQ (flash.getParentComponent(), button->getParentComponent()) << name;
        EXPECT_EQ (flash.getBounds(), button->getBounds()) << name;
        EXPECT_EQ (flash.getRepeatsLeft(), 1) << name;
    }

    tick (40);
    click (centreOf (access->presetDisplay()));
    EXPECT_FALSE (access->buttonFlashOverlay().isVisible());
}

// The limiter moves one step per click, each step inside one host gesture, and its caption
// follows at once; the channel-mode caption follows after its attachment set the parameter.
TEST_F (EditorCommands, LimiterAndChannelModeClicksUpdateTheirCaptions)
{
    openControlsPanel();
    setFromOutside (id::limiterButton, 0.0f);
    tick();

    for (const auto* expected : { "SAFE", "AGGRO", "OFF" })
    {
        gestures = {};
        click (centreOf (access->limiterButton()));
        EXPECT_EQ (access->limiterButton().getButtonText(), expected);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }

    click (centreOf (access->channelModeButton()));
    EXPECT_EQ (realValue (id::channelMode), 1.0f);
    EXPECT_TRUE (testing_support::runMessageLoopUntil (
        [this] { return access->channelModeButton().getButtonText() == "DUAL MONO"; }));
}

//==============================================================================
// Sends one mouse button event to a window through its peer, as the windowing system does.
void sendMouse (juce::Component& window, juce::Point<int> where, int buttons)
{
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                        juce::ModifierKeys (buttons), juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void clickIn (juce::Component& window, juce::Point<int> where)
{
    sendMouse (window, where, 0);
    sendMouse (window, where, juce::ModifierKeys::leftButtonModifier);
    sendMouse (window, where, 0);
}

// Another top-level window of the host, beside the plug-in's.
struct HostWindow final : juce::Component
{
    HostWindow()
    {
        setBounds (600, 0, 200, 200);
        setVisible (true);
        addToDesktop (0);
    }
};

const juce::Point<int> bareBackground { 490, 500 };

TEST_F (EditorCommands, InfoPanelClosesOnAClickAnywhereOutsideIt)
{
    openInfoPanel();
    EXPECT_TRUE (access->globalCloserRegistered());

    // Inside the panel, and on the logo that toggles it, nothing closes it from outside.
    click (editor->getLocalPoint (&access->infoPanel(), juce::Point<int> (20, 20)));
    testing_support::runMessageLoopFor (20);
    EXPECT_TRUE (access->infoPanel().isVisible());

    // The editor and the desktop-wide listener both see a click on the bare window.
    tick();
    click (bareBackground);
    EXPECT_TRUE (access->infoPanel().isVisible()) << "closes after the click has landed";
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([this] { return ! access->infoPanel().isVisible(); }));
    EXPECT_FALSE (access->globalCloserRegistered());
    testing_support::runMessageLoopFor (20);
    EXPECT_FALSE (access->infoPanel().isVisible());

    // A click in another window of the host closes it too.
    openInfoPanel();
    HostWindow other;
    tick();
    clickIn (other, { 50, 50 });
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([this] { return ! access->infoPanel().isVisible(); }));

    // Once closed, clicks elsewhere leave it closed.
    tick();
    clickIn (other, { 60, 60 });
    testing_support::runMessageLoopFor (20);
    EXPECT_FALSE (access->infoPanel().isVisible());
}

// A hosted dialog takes every click in the window; the info panel under it stays open, also
// for clicks in other windows.
TEST_F (EditorCommands, OutsideClicksLeaveTheInfoPanelOpenWhileADialogIsHosted)
{
    openInfoPanel();
    OmbDialog::showConfirmDialog (*editor, "Delete preset", "Delete it?", "DELETE", "CANCEL", [] (int) {});
    ASSERT_EQ (editor->getDialogCount(), 1);

    HostWindow other;
    tick();
    click (bareBackground);
    clickIn (other, { 50, 50 });
    testing_support::runMessageLoopFor (30);
    EXPECT_TRUE (access->infoPanel().isVisible());
}

// Typing into the preset-name dialog's field types the letters; no shortcut fires.
TEST_F (EditorCommands, TypingAPresetNameTriggersNoShortcut)
{
    juce::String typed;
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name", "", [&] (int, const juce::String& text) { typed = text; });
    ASSERT_EQ (editor->getDialogCount(), 1);

    const auto focusedField = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()); };
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { tick(); return focusedField() != nullptr; }));
    auto* field = focusedField();

    const auto effects = effectsOf ([this]
    {
        for (const auto letter : { 'b', 'a', 'c' })
            editor->getPeer()->handleKeyPress (juce::KeyPress (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) letter), {}, letter));
    });
    EXPECT_EQ (effects, only (Effect::none));
    EXPECT_EQ (field->getText(), "bac");
}

// The logo toggles the panel by itself; a press on it is no outside click. Otherwise the close
// posted by the press of a quick close-and-reopen would arrive after the reopen and close the
// panel again.
TEST_F (EditorCommands, PressOnTheLogoIsNotAnOutsideClick)
{
    openInfoPanel();
    tick();

    click (centreOf (access->logoHitArea()));
    EXPECT_FALSE (access->infoPanel().isVisible());
    click (centreOf (access->logoHitArea()));
    EXPECT_TRUE (access->infoPanel().isVisible());

    testing_support::runMessageLoopFor (30);
    EXPECT_TRUE (access->infoPanel().isVisible());
}

// A panel reopened while its fade-out still runs stays open and fades in from transparent.
TEST_F (EditorCommands, PanelReopenedDuringItsFadeOutStaysOpen)
{
    const std::pair<juce::Button*, juce::Component*> panels[] = {
        { &access->plusButton(), &access->controlsPanel() }, { &access->logoHitArea(), &access->infoPanel() },
    };

    for (auto [opener, panelPointer] : panels)
    {
        auto& panel = *panelPointer;
        click (centreOf (*opener));
        access->finishPanelFades();
        ASSERT_TRUE (panel.isVisible());

        click (centreOf (*opener));
        EXPECT_FALSE (panel.isVisible());
        click (centreOf (*opener));
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getAlpha(), 0.0f);

        access->finishPanelFades();
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getAlpha(), 1.0f);
    }
}

// A click on the bare window gives it the keyboard focus back, so the shortcuts work again.
TEST_F (EditorCommands, ClickOnTheBareWindowTakesTheKeyboardFocus)
{
    juce::TextEditor field;
    ASSERT_TRUE (focusTextFieldInTheWindow (field));

    click (bareBackground);
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    EXPECT_EQ (effectsOf ([this] { editor->getPeer()->handleKeyPress (juce::KeyPress ('B', {}, 'b')); }),
               only (Effect::bypass));

    editor->removeChildComponent (&field);
}

// Two plug-in instances, each with its info panel open: a click in either window closes both
// panels, and closing either window first leaves the other one working.
TEST_F (EditorCommands, TwoWindowsCloseTheirInfoPanelsInAnyOrder)
{
    for (const auto closeFirstOpened : { true, false })
    {
        KlomparAudioProcessor secondProcessor;
        auto second = std::make_unique<KlomparAudioProcessorEditor> (secondProcessor);
        KlomparEditorTestAccess secondAccess (*second);
        second->setTopLeftPosition (600, 0);
        second->setVisible (true);
        second->addToDesktop (0);

        // Opened without a mouse-down, which would be an outside click for the other window.
        const auto openBoth = [&]
        {
            access->logoHitArea().triggerClick();
            secondAccess.logoHitArea().triggerClick();
            return testing_support::runMessageLoopUntil ([&]
            {
                return access->infoPanel().isVisible() && secondAccess.infoPanel().isVisible();
            });
        };

        ASSERT_TRUE (openBoth());
        tick();
        clickIn (*second, bareBackground);
        EXPECT_TRUE (testing_support::runMessageLoopUntil ([&]
        {
            return ! access->infoPanel().isVisible() && ! secondAccess.infoPanel().isVisible();
        }));

        ASSERT_TRUE (openBoth());
        tick();
        if (closeFirstOpened)
        {
            closeEditor();
            clickIn (*second, bareBackground);
            EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return ! secondAccess.infoPanel().isVisible(); }));
            openEditor();
        }
        else
        {
            second = nullptr;
            click (bareBackground);
            EXPECT_TRUE (testing_support::runMessageLoopUntil ([this] { return ! access->infoPanel().isVisible(); }));
        }
    }
}

//==============================================================================
// A host restores its project while the window is open (an undo, a snapshot, its own preset
// menu). The next tick shows the restored active slot, names and shortcuts switch, so a click on
// the slot that is lit never swaps the restored state away.
TEST_F (EditorCommands, HostRestoreShowsTheRestoredSlotsAndShortcutsAtTheNextTick)
{
    const struct { int active; const char* nameA; const char* nameB; bool shortcuts; const char* shown; } restores[] = {
        { 1, "User/Saved A", "User/Saved B", false, " Saved B " },
        { 0, "User/Saved A", "User/Saved B", true, " Saved A " },
        { 0, "User/Renamed A", "User/Saved B", false, " Renamed A " },
    };

    // The saved states come from another instance, as a project file brings them; its slot A
    // has a baseline this window has not seen.
    KlomparAudioProcessor saver;
    saver.prepareToPlay (48000.0, 512);
    slot_test_support::setReal (saver, id::inputGain, 4.0f);
    saver.captureSlotBaseline (0);

    for (const auto& r : restores)
    {
        SCOPED_TRACE (r.shown);
        saver.setSlotPresetNames (r.nameA, r.nameB);
        r.active == 0 ? saver.switchToSlotA() : saver.switchToSlotB();
        saver.setUiShortcutsEnabled (r.shortcuts);
        juce::MemoryBlock saved;
        saver.getStateInformation (saved);

        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        tick();

        ASSERT_EQ (processor->getActiveSlot(), r.active);
        expectSlotButtonsFollowTheProcessor();
        EXPECT_EQ (access->presetDisplay().getButtonText(), r.shown);
        EXPECT_EQ (access->mirroredName (0), r.nameA);
        EXPECT_EQ (access->mirroredName (1), r.nameB);
        EXPECT_EQ (access->shortcutsButton().getToggleState(), r.shortcuts);
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ (access->mirroredBaseline (slot), processor->getSlotBaseline (slot)) << "slot " << slot;

        juce::MemoryBlock before, after;
        processor->getStateInformation (before);
        click (centreOf (r.active == 0 ? access->slotAButton() : access->slotBButton()));
        processor->getStateInformation (after);
        EXPECT_EQ (processor->getActiveSlot(), r.active);
        EXPECT_TRUE (after == before) << "the click changed the processor's state";
    }
}

//==============================================================================
// A processor whose slot B holds no state yet (no preparation has seeded it) refuses the switch:
// the window keeps showing A, whichever way the switch was asked for.
TEST (EditorSlotSwitch, RefusedSwitchLeavesTheActiveSlotShown)
{
    const Ombrix::ui::ScopedAnimationClock clock ([] { return (juce::uint32) 1000; });
    KlomparAudioProcessor processor;
    KlomparAudioProcessorEditor editor (processor);
    KlomparEditorTestAccess access (editor);

    processor.setSlotPresetName (1, "User/Never Shown");
    editor.buttonClicked (&access.slotBButton());
    access.run (Command::switchSlot);

    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (access.activeSlot(), 0);
    EXPECT_EQ (access.slotAButton().getTextColour(), juce::Colour (0xfff2f0e9));
    EXPECT_NE (access.slotBButton().getTextColour(), juce::Colour (0xfff2f0e9));
    EXPECT_EQ (access.presetDisplay().getButtonText(), " Default ");
}
} // namespace
