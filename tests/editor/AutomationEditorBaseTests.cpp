/*
 * Tests that ombAaxAutomation::Editor, under the AAX wrapper, keeps a gesture shield over its
 * window which, while the automation key combination and the left button are held, claims clicks
 * on controls tagged with a parameter and reports that parameter's index instead of letting the
 * control react. TestEditor builds a small window with bound faders and buttons, a button driven
 * by its own callback, an untagged button, a disabled panel and a tagged control holding a text
 * field. EditorWindow creates a real processor under a chosen wrapper type, puts the window on the
 * desktop and sends clicks through its peer. The fixture's keySource answers key-state queries
 * from its keys field, so each test sets keys before it clicks. Every test compares
 * observableState before and after a click to tell whether the click reached a control.
 */
#include "editor/AutomationEditorBase.h"
#include "editor/KeyStateSource.h"
#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/ProcessWideValues.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using testing_support::ignoreXErrors;
using ombAaxAutomation::KeyState;
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

// A control that counts the presses it receives, with a typed-value field in its lower half.
struct DelayField final : juce::Component
{
    DelayField() { addAndMakeVisible (text); }
    // The text field takes the lower half only. For the 100 x 60 field laid out below, it covers y
    // 30 to 59, so a click at (4, 4) lands on the DelayField itself, while a click at the text
    // field's centre does not.
    void resized() override { text.setBounds (getLocalBounds().removeFromBottom (getHeight() / 2)); }
    // Each press that reaches the component itself adds one; observableState exposes it as
    // delayProbe.
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    juce::TextEditor text;
    int presses = 0;
};

// A window shaped like the plug-in's: bound faders and buttons, a control driven by the editor's
// own code, an untagged button, a disabled panel and a control holding a text field.
class TestEditor final : public ombAaxAutomation::Editor
{
public:
    explicit TestEditor (KlomparAudioProcessor& klompar) : Editor (klompar)
    {
        auto& state = klompar.parameters;

        // All three faders share one style, so a click on any of them sets a value along a
        // vertical track and changes what observableState reports.
        for (auto* fader : { &outputFader, &hpfFader, &mixFader })
        {
            fader->setSliderStyle (juce::Slider::LinearVertical);
            fader->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        }

        addAndMakeVisible (outputFader);
        addAndMakeVisible (hpfFader);
        addAndMakeVisible (polarityButton);
        addAndMakeVisible (limiterButton);
        addAndMakeVisible (presetDisplay);
        addAndMakeVisible (disabledPanel);
        // mixFader is a child of the panel that is disabled below, so it counts as a tagged
        // control inside a disabled panel.
        disabledPanel.addAndMakeVisible (mixFader);
        addAndMakeVisible (delayField);

        // Attachments tie three faders and the polarity toggle to parameters. limiterButton and
        // delayField get no attachment, yet they are still tagged below.
        outputAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::outputGain, outputFader);
        hpfAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::hpfHz, hpfFader);
        mixAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::globalMix, mixFader);
        polarityAttachment = std::make_unique<ButtonAttachment> (state, ParameterIds::wetPolarity, polarityButton);

        // Tags every control that should claim the gesture. presetDisplay and disabledPanel stay
        // untagged, and the tests rely on that.
        ombAaxAutomation::setParameterProperty (outputFader, state, ParameterIds::outputGain);
        ombAaxAutomation::setParameterProperty (hpfFader, state, ParameterIds::hpfHz);
        ombAaxAutomation::setParameterProperty (mixFader, state, ParameterIds::globalMix);
        ombAaxAutomation::setParameterProperty (polarityButton, state, ParameterIds::wetPolarity);
        ombAaxAutomation::setParameterProperty (limiterButton, state, ParameterIds::limiterButton);
        ombAaxAutomation::setParameterProperty (delayField, state, ParameterIds::msDelayForPhase);

        // These counters show whether a click went through to the button, since neither button is
        // attached to a parameter.
        limiterButton.onClick = [this] { ++limiterClicks; };
        presetDisplay.onClick = [this] { ++presetClicks; };
        disabledPanel.setEnabled (false);

        setSize (512, 528);
    }

    void resized() override
    {
        outputFader.setBounds (20, 40, 40, 200);
        hpfFader.setBounds (80, 40, 40, 200);
        polarityButton.setBounds (140, 40, 80, 30);
        limiterButton.setBounds (140, 90, 80, 30);
        presetDisplay.setBounds (240, 40, 160, 30);
        disabledPanel.setBounds (240, 100, 120, 220);
        mixFader.setBounds (40, 10, 40, 200);
        delayField.setBounds (380, 100, 100, 60);
    }

    // Everything a click can change, one entry per control.
    std::vector<double> observableState() const
    {
        // The order of the entries must match the Probe enum, because tests index this vector with
        // Probe values.
        return { outputFader.getValue(), hpfFader.getValue(), mixFader.getValue(),
                 polarityButton.getToggleState() ? 1.0 : 0.0,
                 (double) limiterClicks, (double) presetClicks, (double) delayField.presses };
    }

    juce::Slider outputFader, hpfFader, mixFader;
    juce::ToggleButton polarityButton { "polarity" };
    juce::TextButton limiterButton { "LIMITER" };
    juce::TextButton presetDisplay { "Factory/Default" };
    juce::Component disabledPanel;
    DelayField delayField;
    int limiterClicks = 0, presetClicks = 0;

private:
    std::unique_ptr<SliderAttachment> outputAttachment, hpfAttachment, mixAttachment;
    std::unique_ptr<ButtonAttachment> polarityAttachment;
};

// Entries of TestEditor::observableState.
enum Probe { outputProbe, hpfProbe, mixProbe, polarityProbe, limiterProbe, presetProbe, delayProbe, noProbe };

juce::Point<int> centreIn (const juce::Component& editor, const juce::Component& control)
{
    // Converts the control's centre into editor coordinates. For mixFader this gives (300, 210):
    // the panel origin (240, 100) plus the fader's (40, 10) plus half of 40 x 200.
    return editor.getLocalPoint (&control, control.getLocalBounds().getCentre());
}

// The fifth field is set here and in every KeyCase. The tests clear it through keys.leftButton to
// simulate a missing left button.
constexpr KeyState ctrlWin { true, true, false, false, true, false, false };

// A real processor and window under the given wrapper type, shown on the (virtual) desktop so
// clicks travel the framework's whole mouse path through the window's peer.
class EditorWindow : public ::testing::Test
{
protected:
    explicit EditorWindow (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_AAX)
    {
        // The wrapper type must be set before the processor is built, so that it reports that
        // type. The type is reset straight afterwards so that later processors are not affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<KlomparAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        editor = std::make_unique<TestEditor> (*processor);
        editor->setVisible (true);
        juce::Desktop::getInstance(); // loads libX11
        ignoreXErrors();
        // The window needs a peer, because click and the key tests send their events through
        // getPeer().
        editor->addToDesktop (0);
    }

    ~EditorWindow() override
    {
        // Destroys the editor before the processor it references, while keySource and keys are
        // still alive.
        editor = nullptr;
        processor = nullptr;
    }

    // Presses and releases the left button at `where` (editor coordinates) while `keys` are
    // held; returns what the host reads during the press: the parameter index of the component
    // under the mouse, as the AAX wrapper asks for it.
    int click (juce::Point<int> where)
    {
        auto* peer = editor->getPeer();
        const auto position = where.toFloat();
        const auto send = [&] (juce::ModifierKeys buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };

        // Moves the mouse to the spot without a button first, so the press that follows starts at
        // `where` rather than at the previous position.
        send ({});
        send (juce::ModifierKeys::leftButtonModifier);
        // The parameter index is read while the button is still down, which is when the host asks
        // for it. The result is -1 when nothing lies under the point.
        auto* underMouse = editor->getComponentAt (where);
        const auto reported = underMouse != nullptr ? editor->getControlParameterIndex (*underMouse) : -1;
        send ({});
        return reported;
    }

    int indexOf (const char* parameterId) const
    {
        // Returns the parameter's position in the processor's list. The shield is expected to
        // report this same number.
        return processor->parameters.getParameter (parameterId)->getParameterIndex();
    }

    ombAaxAutomation::Editor::GestureShield* shield() const { return editor->getGestureShield(); }

    KeyState keys;
    // The lambda reads keys on each call, so any change a test makes to keys takes effect on the
    // next query.
    ombAaxAutomation::ScopedKeyStateSource keySource { [this] { return keys; } };
    std::unique_ptr<KlomparAudioProcessor> processor;
    std::unique_ptr<TestEditor> editor;
};

//==============================================================================
struct KeyCase
{
    const char* name;
    KeyState keys;
    int expectedMode;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo (const KeyCase& keyCase, std::ostream* os) { *os << keyCase.name; }

class AutomationGestureKeys : public EditorWindow,
                              public ::testing::WithParamInterface<KeyCase> {};

// Only Ctrl + Windows key (Alt allowed) turns a click on a bound fader into an automation
// request; any other combination reaches the fader and moves it.
TEST_P (AutomationGestureKeys, DecideWhetherAClickReachesTheControl)
{
    keys = GetParam().keys;
    EXPECT_EQ (ombAaxAutomation::getAutomationModifierMode(), GetParam().expectedMode);

    const auto before = editor->observableState();
    // A point 5 px from the top of the 40 x 200 fader, inside its track, so a click there that
    // reaches the fader sets a value.
    const auto topOfFader = editor->getLocalPoint (&editor->outputFader, juce::Point<int> (20, 5));
    const auto reported = click (topOfFader);
    const auto after = editor->observableState();

    // Both gesture modes must swallow the click and report the fader's index. notAGesture must let
    // the click move the fader, with nothing reported.
    if (GetParam().expectedMode != ombAaxAutomation::notAGesture)
    {
        EXPECT_EQ (reported, indexOf (ParameterIds::outputGain));
        EXPECT_EQ (after, before);
    }
    else
    {
        EXPECT_EQ (reported, -1);
        EXPECT_NE (after[outputProbe], before[outputProbe]);
    }
}

// Builds Ctrl + Windows key with the left button down, plus the given extras.
constexpr KeyState withCtrlWin (bool alt, bool shift, bool right, bool middle)
{
    return { true, true, alt, shift, true, right, middle };
}

// Only plain Ctrl + Windows key and the same with Alt are gestures. Adding Shift, or Alt with
// Shift, another mouse button, or dropping either key makes the click ordinary.
INSTANTIATE_TEST_SUITE_P (EditorBase, AutomationGestureKeys, ::testing::Values (
    KeyCase { "ctrlWin", ctrlWin, ombAaxAutomation::gesture },
    KeyCase { "ctrlWinAlt", withCtrlWin (true, false, false, false), ombAaxAutomation::gestureWithAlt },
    KeyCase { "withShift", withCtrlWin (false, true, false, false), ombAaxAutomation::notAGesture },
    KeyCase { "withAltShift", withCtrlWin (true, true, false, false), ombAaxAutomation::notAGesture },
    KeyCase { "withRightButton", withCtrlWin (false, false, true, false), ombAaxAutomation::notAGesture },
    KeyCase { "withMiddleButton", withCtrlWin (false, false, false, true), ombAaxAutomation::notAGesture },
    KeyCase { "ctrlOnly", { true, false, false, false, true, false, false }, ombAaxAutomation::notAGesture },
    KeyCase { "windowsKeyOnly", { false, true, false, false, true, false, false }, ombAaxAutomation::notAGesture },
    KeyCase { "noKeys", { false, false, false, false, true, false, false }, ombAaxAutomation::notAGesture }),
    [] (const ::testing::TestParamInfo<KeyCase>& keyCase) { return std::string (keyCase.param.name); });

//==============================================================================
using AutomationGesture = EditorWindow;

TEST_F (AutomationGesture, ReportsEveryBoundControlWithoutTouchingIt)
{
    keys = ctrlWin;
    ASSERT_NE (shield(), nullptr);

    const struct { juce::Component* control; const char* parameterId; } bound[] = {
        { &editor->outputFader, ParameterIds::outputGain },
        { &editor->hpfFader, ParameterIds::hpfHz },
        { &editor->polarityButton, ParameterIds::wetPolarity },
        { &editor->limiterButton, ParameterIds::limiterButton },
        { &editor->delayField, ParameterIds::msDelayForPhase },
    };

    for (const auto& [control, parameterId] : bound)
    {
        // setParameterProperty stores the parameter index in the component's properties, as an
        // int.
        EXPECT_EQ ((int) control->getProperties()[Ombrix::automationParameterProperty], indexOf (parameterId));

        const auto before = editor->observableState();
        // (4, 4) in control coordinates. For delayField this falls in the upper half, outside its
        // text field.
        const auto topLeftCorner = editor->getLocalPoint (control, juce::Point<int> (4, 4));
        EXPECT_EQ (click (topLeftCorner), indexOf (parameterId)) << parameterId;
        // The shield keeps the index of the last claimed click after the button is released.
        EXPECT_EQ (shield()->getParameterIndex(), indexOf (parameterId)) << parameterId;
        EXPECT_EQ (editor->observableState(), before) << parameterId;
    }
}

// With the gesture held, clicks on anything but a tagged, enabled control go to what lies
// under the shield.
TEST_F (AutomationGesture, PassesThroughWhereNoEnabledTaggedControlIs)
{
    keys = ctrlWin;

    const struct { const char* name; juce::Point<int> where; Probe changed; } cases[] = {
        { "untagged button", centreIn (*editor, editor->presetDisplay), presetProbe },
        { "control in a disabled panel", centreIn (*editor, editor->mixFader), noProbe },
        { "text field inside a tagged control", centreIn (*editor, editor->delayField.text), noProbe },
        { "empty background", { 300, 450 }, noProbe },
    };

    for (const auto& c : cases)
    {
        // A false hitTest means the shield lets mouse events pass to the components beneath it.
        EXPECT_FALSE (shield()->hitTest (c.where.x, c.where.y)) << c.name;

        const auto before = editor->observableState();
        EXPECT_EQ (click (c.where), -1) << c.name;

        auto expected = before;
        // Only the untagged preset button counts the click. The disabled fader, the text field and
        // the background change nothing in observableState.
        if (c.changed != noProbe)
            expected[(size_t) c.changed] += 1.0;
        EXPECT_EQ (editor->observableState(), expected) << c.name;
    }
}

TEST_F (AutomationGesture, StandsAsideWithoutTheLeftButtonOrWhileAModalComponentIsOpen)
{
    keys = ctrlWin;
    const auto onFader = centreIn (*editor, editor->outputFader);
    // Precondition: with the full gesture held, the fader is covered.
    ASSERT_TRUE (shield()->hitTest (onFader.x, onFader.y));

    keys.leftButton = false;
    EXPECT_FALSE (shield()->hitTest (onFader.x, onFader.y));
    keys.leftButton = true;

    // An in-window dialog: its button takes the click, even with the gesture held.
    juce::Component dialog;
    juce::TextButton confirm { "OK" };
    int confirmed = 0;
    confirm.onClick = [&] { ++confirmed; };
    dialog.addAndMakeVisible (confirm);
    confirm.setBounds (0, 0, 100, 40);
    dialog.setBounds (200, 400, 100, 40);
    editor->addAndMakeVisible (dialog);
    // A modal component in the window makes the shield stand aside, so the dialog's button
    // receives the click.
    dialog.enterModalState (false);

    EXPECT_FALSE (shield()->hitTest (onFader.x, onFader.y));
    EXPECT_EQ (click (centreIn (*editor, confirm)), -1);
    EXPECT_EQ (confirmed, 1);

    dialog.exitModalState (0);
    editor->removeChildComponent (&dialog);
    // Once the modal state ends and the dialog is removed, the shield covers the fader again.
    EXPECT_TRUE (shield()->hitTest (onFader.x, onFader.y));
}

TEST_F (AutomationGesture, ShieldStaysOnTopAndCoversTheWholeWindow)
{
    // The shield is expected to be the last child, that is the topmost one, both right after
    // construction and after a child is added later.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), shield());
    EXPECT_EQ (shield()->getBounds(), editor->getLocalBounds());

    juce::Component lateChild;
    editor->addAndMakeVisible (lateChild);
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), shield());
    editor->removeChildComponent (&lateChild);

    editor->setSize (300, 200);
    // The shield follows the editor's size; after this resize its bounds must be (0, 0, 300, 200).
    EXPECT_EQ (shield()->getBounds(), juce::Rectangle<int> (0, 0, 300, 200));

    // The shield must not take keyboard focus or show up to accessibility clients.
    EXPECT_FALSE (shield()->getWantsKeyboardFocus());
    EXPECT_FALSE (shield()->isAccessible());
}

// A tag that names no automatable parameter still claims the gesture but reports nothing.
TEST_F (AutomationGesture, ReportsNoParameterForAnInvalidTag)
{
    keys = ctrlWin;
    auto& properties = editor->presetDisplay.getProperties();
    const auto where = centreIn (*editor, editor->presetDisplay);

    // The tags tried are a negative index, the first index past the last parameter, a far index, a
    // string and a double. Each still counts as a tag, so found is true, yet the parameter index
    // stays -1.
    for (const auto& tag : std::initializer_list<juce::var> { -1, ParameterIds::numParameters, 1000, "2", 2.0 })
    {
        properties.set (Ombrix::automationParameterProperty, tag);
        const auto result = shield()->findParameterAt (where);
        EXPECT_TRUE (result.found) << tag.toString();
        EXPECT_EQ (result.parameterIndex, -1) << tag.toString();
        EXPECT_EQ (click (where), -1) << tag.toString();
    }

    // The shield claimed every one of these clicks, so none reached the button's onClick.
    EXPECT_EQ (editor->presetClicks, 0);

    // Re-tagging with an unknown id removes the stale tag instead of keeping it.
    ombAaxAutomation::setParameterProperty (editor->presetDisplay, processor->parameters, "noSuchParameter");
    EXPECT_FALSE (properties.contains (Ombrix::automationParameterProperty));
}

//==============================================================================
class OutsideAax : public EditorWindow
{
protected:
    // The same fixture under VST3, where no shield and no tags are expected.
    OutsideAax() : EditorWindow (juce::AudioProcessor::wrapperType_VST3) {}
};

TEST_F (OutsideAax, HasNoShieldTagsNothingAndReportsNoParameter)
{
    keys = ctrlWin;
    EXPECT_EQ (shield(), nullptr);

    // getChildren covers only the editor's direct children, so mixFader inside the panel is not
    // checked here.
    for (auto* control : editor->getChildren())
    {
        EXPECT_FALSE (control->getProperties().contains (Ombrix::automationParameterProperty));
        EXPECT_EQ (editor->getControlParameterIndex (*control), -1);
    }

    const auto before = editor->observableState();
    // The same click that the AAX tests swallow must move the output fader here.
    EXPECT_EQ (click (editor->getLocalPoint (&editor->outputFader, juce::Point<int> (20, 5))), -1);
    EXPECT_NE (editor->observableState()[outputProbe], before[outputProbe]);
}
} // namespace
