#include "EditorTestSupport.h"

#include "processor/ParameterIds.h"
#include "processor/ProcessWideValues.h"
#include "support/AudioThread.h"
#include "ui/dialogs/OmbDialog.h"

#include <cstdlib>

namespace
{
using editor_tests::EditorFixture;
using ombAaxAutomation::KeyState;
namespace id = ParameterIds;

class EditorUnderAax : public EditorFixture
{
protected:
    EditorUnderAax() : EditorFixture (juce::AudioProcessor::wrapperType_AAX) {}

    // Clicks at `where` and returns the parameter index the host reads during the press.
    int automationClick (juce::Point<int> where)
    {
        auto* peer = editor->getPeer();
        const auto send = [&] (int buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                    juce::ModifierKeys (buttons), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };

        send (0);
        send (juce::ModifierKeys::leftButtonModifier);
        auto* underMouse = editor->getComponentAt (where);
        const auto reported = underMouse != nullptr ? editor->getControlParameterIndex (*underMouse) : -1;
        send (0);
        return reported;
    }

    int indexOf (const char* parameterId) { return parameter (parameterId).getParameterIndex(); }

    // Every value the window's controls show.
    std::vector<double> controlValues()
    {
        auto& a = *access;
        return { a.sensitivityKnob().getValue(), a.outputKnob().getValue(), a.amountKnob().getValue(),
                 a.inputFader().getValue(), a.outputFader().getValue(), a.highPassKnob().getValue(),
                 a.mixKnob().getValue(), a.lowPassKnob().getValue(), (double) a.footSwitch().getToggleState(),
                 (double) a.channelModeButton().getToggleState(), (double) a.polarityButton().getToggleState(),
                 (double) a.filterButton().getToggleState(), (double) a.delayControl().getShownMs(),
                 (double) juce::roundToInt (realValue (id::limiterButton)) };
    }

    KeyState keys { true, true, false, false, true, false, false }; // Ctrl + Windows key, left button
    ombAaxAutomation::ScopedKeyStateSource keySource { [this] { return keys; } };
};

TEST_F (EditorUnderAax, AutomationClickOnEachBoundControlReportsItsParameter)
{
    auto& a = *access;
    struct Bound { juce::Component& control; const char* parameterId; };

    const auto checkEach = [this] (std::initializer_list<Bound> bound)
    {
        for (const auto& b : bound)
        {
            const auto before = controlValues();
            EXPECT_EQ (automationClick (centreOf (b.control)), indexOf (b.parameterId)) << b.parameterId;
            EXPECT_EQ (controlValues(), before) << b.parameterId;
        }
    };

    // The pedal's own controls, then those of the controls panel (which covers part of the pedal).
    checkEach ({ { a.sensitivityKnob(), id::klmpPedalSensitivity }, { a.outputKnob(), id::klmpPedalOutput },
                 { a.amountKnob(), id::klmpPedalKlmp }, { a.inputFader(), id::inputGain },
                 { a.outputFader(), id::outputGain }, { a.footSwitch(), id::bypassOn } });

    keys = {};
    click (centreOf (a.plusButton()));
    access->finishPanelFades();
    keys = { true, true, false, false, true, false, false };

    checkEach ({ { a.channelModeButton(), id::channelMode }, { a.limiterButton(), id::limiterButton },
                 { a.polarityButton(), id::wetPolarity }, { a.delayControl(), id::msDelayForPhase },
                 { a.filterButton(), id::filterButton }, { a.highPassKnob(), id::hpfHz },
                 { a.mixKnob(), id::globalMix }, { a.lowPassKnob(), id::lpfHz } });

    // Shift, a right button or an untagged control let the click through.
    keys.shift = true;
    const auto limiterBefore = juce::roundToInt (realValue (id::limiterButton));
    EXPECT_EQ (automationClick (centreOf (a.limiterButton())), -1);
    EXPECT_EQ (juce::roundToInt (realValue (id::limiterButton)), (limiterBefore + 1) % 3);
    keys.shift = false;

    keys.rightButton = true;
    EXPECT_EQ (automationClick (centreOf (a.polarityButton())), -1);
    keys.rightButton = false;

    EXPECT_EQ (automationClick (centreOf (a.slotBButton())), -1);
    EXPECT_EQ (processor->getActiveSlot(), 1);
}

TEST_F (EditorUnderAax, ModalComponentTakesTheClickDespiteTheGesture)
{
    juce::TextButton dialog { "OK" };
    int confirmed = 0;
    dialog.onClick = [&] { ++confirmed; };
    dialog.setBounds (access->amountKnob().getBounds());
    editor->addAndMakeVisible (dialog);
    dialog.enterModalState (false);

    EXPECT_EQ (automationClick (centreOf (dialog)), -1);
    EXPECT_EQ (confirmed, 1);

    dialog.exitModalState (0);
    editor->removeChildComponent (&dialog);
}

TEST_F (EditorFixture, OutsideAaxNoControlCarriesAParameterTag)
{
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        EXPECT_FALSE (c.getProperties().contains (Ombrix::automationParameterProperty)) << c.getName();
        EXPECT_EQ (editor->getControlParameterIndex (c), -1);
        for (auto* child : c.getChildren())
            check (*child);
    };
    check (*editor);
    EXPECT_EQ (editor->getGestureShield(), nullptr);
}

// The window opens and closes a hundred times while the audio thread runs and parameters move;
// the sanitizer build checks that nothing leaks or touches a deleted editor.
TEST_F (EditorFixture, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    const testing_support::ScopedAudioThread audio (*processor, 0.5f);

    for (int i = 0; i < 100; ++i)
    {
        closeEditor();
        openEditor();
        setFromOutside (id::bypassOn, (float) (i % 2));
        setFromOutside (id::limiterButton, (float) (i % 3));
        processor->requestChangeNotification();
        tick();
        testing_support::runMessageLoopFor (1);
        ASSERT_EQ (access->led().isVisible(), i % 2 == 0);
    }

}
} // namespace

//==============================================================================
namespace
{
// JUCE 7 keeps the desktop's instance private and offers no way to ask whether one exists that
// does not build it; an explicit instantiation may name a private member.
juce::Desktop** desktopInstanceSlot();

template <juce::Desktop** slot>
struct DesktopInstanceSlot
{
    friend juce::Desktop** desktopInstanceSlot() { return slot; }
};
template struct DesktopInstanceSlot<&juce::Desktop::instance>;

// Runs in a process of its own, which it ends: the framework is shut down there (the desktop
// and the message manager deleted, as at the end of a host's session), then an editor with a
// dialog open is deleted. The exit code tells whether that built a desktop again.
[[noreturn]] void deleteEditorWithADialogAfterTheFrameworkHasShutDown()
{
    auto* processor = new KlomparAudioProcessor(); // deliberately kept: the process ends below
    auto editor = std::make_unique<KlomparAudioProcessorEditor> (*processor);
    OmbDialog::showConfirmDialog (*editor, "Delete Preset", "Delete it?", "Delete", "Cancel", {});
    const auto dialogShown = editor->getDialogCount() == 1;

    juce::shutdownJuce_GUI();
    const auto shutDown = juce::MessageManager::getInstanceWithoutCreating() == nullptr
                          && *desktopInstanceSlot() == nullptr;

    editor = nullptr;
    const auto desktopBuilt = *desktopInstanceSlot() != nullptr;

    // The process ends before the test entry point could remove the temporary home it made.
    const juce::File home (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    if (home.getFileName().startsWith ("klompar-test-home-"))
        home.deleteRecursively();

    std::_Exit (! dialogShown || ! shutDown ? 2 : desktopBuilt ? 1 : 0);
}
} // namespace

// A host may delete the editor after the framework has shut down; its dialogs go without
// touching the desktop (exit code 1 means a desktop was built again, 2 that the set-up failed).
TEST (EditorAfterShutdown, DeletesItsDialogsWithoutBuildingADesktop)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (deleteEditorWithADialogAfterTheFrameworkHasShutDown(), ::testing::ExitedWithCode (0), "");
}
