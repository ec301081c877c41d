/*
 * Tests how the plug-in editor's controls bind to the processor's parameters. Values set from
 * outside must show on knobs, switches, the delay field and the meters. Drags, clicks and wheel
 * moves must write their parameters only between a begin and an end gesture, which GestureCounter
 * tallies through the processor's listener list. The tests also check knob double-click defaults,
 * value texts and the button flash. The fixture helpers (click, drag, tick, setFromOutside,
 * realValue) and the access object come from EditorTestSupport. Judging by the "tick (14); // 224
 * ms" note in the command tests, one tick is 16 ms.
 */
#include "EditorTestSupport.h"

#include "processor/ParameterIds.h"

namespace
{
using editor_tests::EditorFixture;
using editor_tests::GestureCounter;
namespace id = ParameterIds;

class EditorBindings : public EditorFixture
{
protected:
    // The listener is added in the constructor body, after gestures exists, and removed before
    // gestures is destroyed.
    EditorBindings() { processor->addListener (&gestures); }
    ~EditorBindings() override { processor->removeListener (&gestures); }

    GestureCounter gestures;
};

// Every knob and fader follows a value set from outside (automation, a preset) at once through
// its attachment, and the delay field within one refresh of the timer.
TEST_F (EditorBindings, ControlsFollowValuesSetFromOutside)
{
    auto& a = *access;
    const struct { const char* id; juce::Slider& control; } sliders[] = {
        { id::klmpPedalSensitivity, a.sensitivityKnob() }, { id::klmpPedalOutput, a.outputKnob() },
        { id::klmpPedalKlmp, a.amountKnob() }, { id::inputGain, a.inputFader() }, { id::outputGain, a.outputFader() },
        { id::hpfHz, a.highPassKnob() }, { id::globalMix, a.mixKnob() }, { id::lpfHz, a.lowPassKnob() },
    };

    for (const auto& s : sliders)
    {
        // Two normalised values per slider catch a control that was stuck at one value. The
        // tolerance scales with size: an expected 8000 allows an error of about 0.8.
        for (const auto normalised : { 0.3f, 0.8f })
        {
            parameter (s.id).setValueNotifyingHost (normalised);
            const auto expected = realValue (s.id);
            EXPECT_NEAR (s.control.getValue(), expected, 1.0e-4 * (1.0 + std::abs (expected))) << s.id;
        }
    }

    const struct { const char* id; juce::Button& control; } switches[] = {
        { id::bypassOn, a.footSwitch() },
        { id::channelMode, a.channelModeButton() },
        { id::wetPolarity, a.polarityButton() },
        { id::filterButton, a.filterButton() },
    };
    for (const auto& s : switches)
    {
        const auto before = s.control.getToggleState();
        // Drives each switch to the state opposite its current one, so the test holds whatever the
        // starting state is.
        setFromOutside (s.id, before ? 0.0f : 1.0f);
        EXPECT_NE (s.control.getToggleState(), before) << s.id;
    }

    setFromOutside (id::msDelayForPhase, 2.5f);
    // The delay field follows through the timer, not at once. Three ticks give it time to show 2.5
    // ms within 0.006.
    tick (3);
    EXPECT_NEAR (a.delayControl().getShownMs(), 2.5f, 0.006f);
}

TEST_F (EditorBindings, KnobDragChangesItsParameterInsideOneGesture)
{
    const auto before = realValue (id::klmpPedalKlmp);
    const auto centre = centreOf (access->amountKnob());
    // Drags 60 px upwards from the knob's centre. The whole drag must form exactly one begin/end
    // pair, with no change outside it.
    drag (centre, centre - juce::Point<int> (0, 60));

    EXPECT_GT (realValue (id::klmpPedalKlmp), before + 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_GT (gestures.changes, 0);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (EditorBindings, LimiterClicksCycleThroughItsModesInsideGestures)
{
    // Starts from the first limiter mode. Clearing gestures afterwards keeps this setup out of the
    // counts.
    setFromOutside (id::limiterButton, 0.0f);
    tick();
    gestures = {};

    const auto where = [this] { return centreOf (access->limiterButton()); };
    // The limiter button sits in the controls panel, which "+" opens.
    click (centreOf (access->plusButton()));
    access->finishPanelFades();

    // Four clicks from mode 0 give 1, 2 and then wrap to 0 and 1, one gesture per click.
    for (const auto expected : { 1, 2, 0, 1 })
    {
        click (where());
        EXPECT_EQ (juce::roundToInt (realValue (id::limiterButton)), expected);
    }
    EXPECT_EQ (gestures.begins, 4);
    EXPECT_EQ (gestures.ends, 4);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (EditorBindings, DelayFieldWritesAreLimitedAndBracketedByGestures)
{
    // Wheel notches upwards open one gesture that closes 250 ms after the last notch.
    click (centreOf (access->plusButton()));
    access->finishPanelFades();
    // Starts just below the value the test expects as the limit. Three upward notches must stop at
    // 6.0 instead of passing it.
    setFromOutside (id::msDelayForPhase, 5.99f);
    tick (3);
    gestures = {};

    auto& field = access->delayControl();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // A synthetic event handed straight to the field's mouseWheelMove, bypassing the peer.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {},
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &field, &field, juce::Time::getCurrentTime(),
                                         { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    for (int notch = 0; notch < 3; ++notch)
        field.mouseWheelMove (event, wheel);

    EXPECT_FLOAT_EQ (realValue (id::msDelayForPhase), 6.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 0);
    // Twenty ticks at 16 ms are about 320 ms, past the 250 ms delay, so the single gesture has
    // closed by then.
    tick (20);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (EditorBindings, DoubleClickReturnsKnobsToTheirDefaults)
{
    const struct { const char* id; juce::Slider& knob; double expected; } knobs[] = {
        { id::globalMix, access->mixKnob(), 100.0 },
        { id::klmpPedalKlmp, access->amountKnob(), 50.0 },
        { id::hpfHz, access->highPassKnob(), 0.0 },
    };

    for (const auto& k : knobs)
    {
        EXPECT_TRUE (k.knob.isDoubleClickReturnEnabled()) << k.id;
        EXPECT_NEAR (k.knob.getDoubleClickReturnValue(), k.expected, 1.0e-6) << k.id;
    }
}

// A switch moved by the host or a slot switch must not pass for a click: no flash, no command.
TEST_F (EditorBindings, ValueChangesFromOutsideDoNotLookLikeClicks)
{
    click (centreOf (access->plusButton()));
    access->finishPanelFades();
    // Lets the flash from the "+" click run out, so any later flash must come from what follows.
    tick (40);
    ASSERT_FALSE (access->buttonFlashOverlay().isVisible());

    for (const auto* switchId : { id::wetPolarity, id::filterButton, id::channelMode })
    {
        setFromOutside (switchId, realValue (switchId) > 0.5f ? 0.0f : 1.0f);
        EXPECT_FALSE (access->buttonFlashOverlay().isVisible()) << switchId;
    }

    // A real click on "PH" flips the parameter and flashes the button.
    const auto polarityBefore = realValue (id::wetPolarity);
    click (centreOf (access->polarityButton()));
    EXPECT_NE (realValue (id::wetPolarity), polarityBefore);
    EXPECT_TRUE (access->buttonFlashOverlay().isVisible());
    EXPECT_EQ (access->buttonFlashOverlay().getBounds(), access->polarityButton().getBounds());
}

TEST_F (EditorBindings, MetersFollowTheProcessorsMeterValues)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Twenty blocks of a 0.5-amplitude sine at 0.05 rad per sample, on both channels. The input
    // meter must then read above 0.1.
    for (int block = 0; block < 20; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (block * 512 + i)));
        processor->processBlock (buffer, midi);
    }

    ASSERT_GT (processor->getInputMeterLevel(), 0.1f);
    // The meters take their targets on the timer. The display level must reach at least half the
    // processor's value within 20 ticks.
    tick (20);
    EXPECT_FLOAT_EQ (access->inputMeter().getTargetLevel(), processor->getInputMeterLevel());
    EXPECT_FLOAT_EQ (access->outputMeter().getTargetLevel(), processor->getOutputMeterLevel());
    EXPECT_GT (access->inputMeter().getDisplayLevel(), 0.5f * processor->getInputMeterLevel());
}
} // namespace

namespace
{
// The knobs print the parameters' own value texts, whose units must not be doubled; the
// read-outs below the small knobs say "OFF" for a filter that is off.
TEST_F (EditorBindings, SmallKnobsShowTheParametersValueTexts)
{
    // 57.3 must print as "57%". An HPF of 0 and an LPF of 20001 are the off positions: the knob
    // prints "Off" while the read-out prints "OFF". An LPF of 8000 shows "8000 Hz" in both places,
    // without a doubled unit.
    const struct { const char* id; float value; juce::Slider& knob; SmallKnobTextOverlay& readout; const char* knobText; const char* readoutText; } cases[] = {
        { id::globalMix, 57.3f, access->mixKnob(), access->mixReadout(), "57%", "57%" },
        { id::hpfHz, 0.0f, access->highPassKnob(), access->highPassReadout(), "Off", "OFF" },
        { id::lpfHz, 20001.0f, access->lowPassKnob(), access->lowPassReadout(), "Off", "OFF" },
        { id::lpfHz, 8000.0f, access->lowPassKnob(), access->lowPassReadout(), "8000 Hz", "8000 Hz" },
    };

    for (const auto& c : cases)
    {
        setFromOutside (c.id, c.value);
        EXPECT_EQ (c.knob.getTextFromValue (c.knob.getValue()), c.knobText) << c.id;
        EXPECT_EQ (c.readout.getValueText(), c.readoutText) << c.id;
    }
}
} // namespace
