#include "EditorTestSupport.h"

#include "processor/ParameterIds.h"
#include "ui/WidgetTestSupport.h"

namespace
{
using editor_tests::EditorFixture;
namespace id = ParameterIds;

const juce::Colour light { 0xffe6e7e8 }, dark { 0xff2d2d2d };

using EditorPolling = EditorFixture;

struct CaptionCase
{
    const char* parameterId;
    float value;
    BarButton& (KlomparEditorTestAccess::*button)();
    const char* text;
    juce::Colour fill;
};

// Each caption button shows the state of its parameter at the next tick, whatever set it.
TEST_F (EditorPolling, CaptionsAndColoursFollowTheirParameters)
{
    using A = KlomparEditorTestAccess;
    const CaptionCase cases[] = {
        { id::limiterButton, 0.0f, &A::limiterButton, "OFF", dark },
        { id::limiterButton, 1.0f, &A::limiterButton, "SAFE", light },
        { id::limiterButton, 2.0f, &A::limiterButton, "AGGRO", light },
        { id::filterButton, 0.0f, &A::filterButton, "FILTERS: PRE", dark },
        { id::filterButton, 1.0f, &A::filterButton, "FILTERS: POST", light },
        { id::wetPolarity, 0.0f, &A::polarityButton, "PH 0", dark },
        { id::wetPolarity, 1.0f, &A::polarityButton, "PH 180", light },
        { id::channelMode, 1.0f, &A::channelModeButton, "DUAL MONO", light },
        { id::channelMode, 0.0f, &A::channelModeButton, "STEREO", dark },
    };

    for (const auto& c : cases)
    {
        setFromOutside (c.parameterId, c.value);
        tick();
        auto& button = (access.get()->*c.button)();
        EXPECT_EQ (button.getButtonText(), c.text) << c.parameterId << " = " << c.value;
        EXPECT_EQ (button.getPlateColour(), c.fill) << c.parameterId << " = " << c.value;
    }

    // The limiter's text colour tells SAFE and AGGRO apart on the same light plate.
    setFromOutside (id::limiterButton, 2.0f);
    tick();
    EXPECT_EQ (access->limiterButton().getTextColour(), juce::Colours::black);
}

TEST_F (EditorPolling, ChannelModeReadsMonoAndIgnoresClicksOnAMonoLayout)
{
    auto& button = access->channelModeButton();
    click (centreOf (access->plusButton()));
    access->finishPanelFades();

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    tick();

    EXPECT_EQ (button.getButtonText(), "MONO");
    EXPECT_EQ (button.getPlateColour(), juce::Colour (0x8c2d2d2d));
    EXPECT_EQ (button.getTextColour(), juce::Colour (0xff8e8e8e));
    const auto before = realValue (id::channelMode);
    click (centreOf (button));
    EXPECT_EQ (realValue (id::channelMode), before);

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor->setBusesLayout (stereo));
    tick();
    EXPECT_EQ (button.getButtonText(), "STEREO");
    click (centreOf (button));
    EXPECT_EQ (realValue (id::channelMode), 1.0f);
    testing_support::runMessageLoopFor (30);
    EXPECT_EQ (button.getButtonText(), "DUAL MONO");
}

TEST_F (EditorPolling, LedAndDimOverlayFollowBypass)
{
    auto& dim = access->dimOverlay();
    EXPECT_TRUE (access->led().isVisible());
    EXPECT_FALSE (dim.isVisible());

    setFromOutside (id::bypassOn, 1.0f);
    tick();
    EXPECT_FALSE (access->led().isVisible());
    EXPECT_TRUE (dim.isVisible());
    tick (20);
    EXPECT_NEAR (dim.getAlpha(), 0.72f, 0.01f);

    setFromOutside (id::bypassOn, 0.0f);
    tick();
    EXPECT_TRUE (access->led().isVisible());
    tick (20);
    EXPECT_FALSE (dim.isVisible());

    // The foot switch is bound: clicking it sets the bypass, and the next tick dims the pedal.
    click (centreOf (access->footSwitch()));
    EXPECT_EQ (realValue (id::bypassOn), 1.0f);
    tick();
    EXPECT_FALSE (access->led().isVisible());
}

// A bypassed window is still: once the dim layer has faded in, further ticks repaint nothing
// (every repaint of the translucent layer repaints everything under it).
TEST_F (EditorPolling, BypassedWindowRepaintsOnlyWhileTheDimLayerFades)
{
    struct PaintCounter final : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } underTheDim;

    editor->addAndMakeVisible (underTheDim, 0);
    underTheDim.setBounds (access->dimOverlay().getBounds().withSizeKeepingCentre (32, 32));

    // The window paints what was asked for from the message loop, which runs for a little after
    // each tick (the ticks themselves keep the synthetic clock).
    constexpr int deliveryMs = 20;
    const auto paintsOver = [&] (int ticks) {
        testing_support::runMessageLoopFor (2 * deliveryMs);
        underTheDim.paints = 0;
        for (int i = 0; i < ticks; ++i)
        {
            tick();
            testing_support::runMessageLoopFor (deliveryMs);
        }
        testing_support::runMessageLoopFor (2 * deliveryMs);
        return underTheDim.paints;
    };

    setFromOutside (id::bypassOn, 1.0f);
    EXPECT_GT (paintsOver (4), 0); // fading in over 250 ms
    tick (20);
    ASSERT_NEAR (access->dimOverlay().getAlpha(), 0.72f, 0.01f);
    EXPECT_EQ (paintsOver (20), 0);

    editor->removeChildComponent (&underTheDim);
}

TEST_F (EditorPolling, PresetDisplayShowsTheActiveSlotsPresetAndDirtyMark)
{
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Default ");

    setFromOutside (id::klmpPedalKlmp, 77.0f);
    testing_support::runMessageLoopUntil ([this] { return processor->isSlotDirty (0); });
    tick();
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Default * ");

    processor->setSlotPresetName (1, "User/My Preset");
    click (centreOf (access->slotBButton()));
    EXPECT_EQ (processor->getActiveSlot(), 1);
    EXPECT_EQ (access->presetDisplay().getButtonText(), " My Preset ");
}

// A name too long for the display is shortened, never the mark of a slot with changes: the
// longest names look different dirty and clean.
TEST_F (EditorPolling, LongestPresetNamesKeepTheDirtyMark)
{
    const char* const longestNames[] = {
        "User/This is a very long preset name that takes all sixty-four chars!",
        "User/WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "User/Short",
    };
    const auto cleanValue = realValue (id::klmpPedalKlmp);
    auto& display = access->presetDisplay();

    const auto showDirty = [&] (bool dirty)
    {
        setFromOutside (id::klmpPedalKlmp, dirty ? 77.0f : cleanValue);
        EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return processor->isSlotDirty (0) == dirty; }, 2000));
        tick();
        EXPECT_EQ (display.getButtonText().endsWith (" * "), dirty);
        return widget_tests::render (display);
    };

    for (const auto* name : longestNames)
    {
        processor->setSlotPresetName (0, name);
        processor->requestChangeNotification();
        const auto leaf = juce::String (name).fromLastOccurrenceOf ("/", false, false);
        EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return display.getButtonText().contains (leaf); }, 2000));

        const auto clean = showDirty (false);
        const auto dirty = showDirty (true);
        EXPECT_FALSE (widget_tests::samePixels (clean, dirty)) << name;
        showDirty (false);
    }
}

// A change message that arrives while the window is hidden is shown once it is visible again.
TEST_F (EditorPolling, ChangeMessageWhileHiddenIsShownOnReturn)
{
    editor->setVisible (false);
    processor->setSlotPresetName (0, "Factory/Glue Factory");
    processor->requestChangeNotification();
    testing_support::runMessageLoopFor (100);
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Default ");

    editor->setVisible (true);
    EXPECT_TRUE (testing_support::runMessageLoopUntil (
        [this] { return access->presetDisplay().getButtonText() == " Glue Factory "; }, 2000));
}
} // namespace
