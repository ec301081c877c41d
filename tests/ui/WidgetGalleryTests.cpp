// Renders every widget in its main states into PNG files under the build folder's "review"
// directory, for a person to look at. It checks only that each sheet was written.
#include "ui/controls/BarButton.h"
#include "ui/controls/DaviLookAndFeel.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/OmbGlobalLNF.h"
#include "ui/controls/OmbrixHitboxLNF.h"
#include "ui/controls/OmbrixPanelToggleHitboxButton.h"
#include "ui/controls/OmbrixWhiteSmallKnobVectorLNF.h"
#include "ui/controls/PanelPainting.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/ToggleImageButton.h"

#include "WidgetTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
using widget_tests::mouseAt;
using widget_tests::SyntheticClock;

const juce::Colour backdrop { 0xff8a8d91 };  // a mid grey like the pedal's body, so every plate shows

// A sheet of captioned cells; each cell is drawn by a callable into its own area.
class Sheet
{
public:
    Sheet (int columnsToUse, int cellWidthToUse, int cellHeightToUse)
        : columns (columnsToUse), cellWidth (cellWidthToUse), cellHeight (cellHeightToUse) {}

    // Cells are painted in the order added, filling each row left to right before starting the
    // next.
    void add (const juce::String& caption, std::function<void (juce::Graphics&, juce::Rectangle<int>)> draw)
    {
        cells.push_back ({ caption, std::move (draw) });
    }

    // Paints a component (with its children) in the cell, at its own size, centred.
    void addComponent (const juce::String& caption, juce::Component& component)
    {
        // The component is captured by reference and snapshotted only when write runs. It must
        // therefore live until then, and changes made after addComponent, such as a new text
        // function, can still appear.
        add (caption, [&component] (juce::Graphics& g, juce::Rectangle<int> area) {
            const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
            const auto placed = snapshot.getBounds().withCentre (area.getCentre());
            // The component's own alpha becomes the opacity of the drawn snapshot. It is reset
            // afterwards so later cells and captions draw opaque.
            g.setOpacity (component.getAlpha());
            g.drawImageAt (snapshot, placed.getX(), placed.getY());
            g.setOpacity (1.0f);
        });
    }

    bool write (const juce::String& fileName) const
    {
        // The row count rounds up: 16 cells in 4 columns make 4 rows, 17 make 5.
        const auto rows = ((int) cells.size() + columns - 1) / columns;
        // Each row is a cell plus the caption strip below it.
        juce::Image image (juce::Image::ARGB, columns * cellWidth, rows * (cellHeight + captionHeight), true);
        juce::Graphics g (image);
        g.fillAll (backdrop);

        for (size_t i = 0; i < cells.size(); ++i)
        {
            const auto column = (int) i % columns, row = (int) i / columns;
            const juce::Rectangle<int> cell (column * cellWidth, row * (cellHeight + captionHeight), cellWidth, cellHeight + captionHeight);
            {
                // The clip is saved and restored around each cell, so each drawing stays in its
                // own area and the clip does not reach the caption or the next cell.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (cell.withTrimmedBottom (captionHeight));
                cells[i].draw (g, cell.withTrimmedBottom (captionHeight));
            }
            g.setColour (juce::Colours::black);
            g.setFont (makeMediumFont (12.0f));
            g.drawText (cells[i].caption, cell.withTrimmedTop (cellHeight), juce::Justification::centred, true);
        }

        const auto file = widget_tests::reviewFolder().getChildFile (fileName);
        // juce::FileOutputStream appends to an existing file, so the old sheet is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        // Returns false if the file cannot be opened or the PNG cannot be written.
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

private:
    // Height in pixels of the caption strip under each cell.
    static constexpr int captionHeight = 18;

    struct Cell
    {
        juce::String caption;
        std::function<void (juce::Graphics&, juce::Rectangle<int>)> draw;
    };

    int columns, cellWidth, cellHeight;
    std::vector<Cell> cells;
};

struct WidgetGallery : ::testing::Test
{
    SyntheticClock clock;
    ScopedEmbeddedFontDefaults fontDefaults;
};

TEST_F (WidgetGallery, BarButtons)
{
    Sheet sheet (4, 170, 56);
    std::vector<std::unique_ptr<BarButton>> buttons;

    const auto make = [&] (const juce::String& caption, const juce::String& text, std::function<void (BarButton&)> configure, float hover) {
        // Each button sits in its own unique_ptr, so its address does not change when the vector
        // grows, and the reference the sheet holds stays valid.
        auto& b = *buttons.emplace_back (std::make_unique<BarButton> (text, makeMediumFont (15.0f)));
        b.setBounds (0, 0, 128, 32);
        configure (b);
        // A hover of 0 skips the animation and keeps the rest look. Otherwise the hover is
        // advanced 250 ms so it settles at its target.
        if (hover > 0.0f)
        {
            b.animateHoverTo (hover);
            b.advanceHover (clock.now + 250);
        }
        sheet.addComponent (caption, b);
    };

    const auto filledAccent = [] (BarButton& b) { b.setFilled (true); b.setAccent (true); b.setAutoContrastText (true); };
    const auto shortcut = [] (BarButton& b) {
        b.setFilled (true); b.setAccent (true); b.setAutoContrastText (true);
        b.getProperties().set ("role", "shortcut");
        b.setCustomColours (juce::Colour (0xffd368ac), juce::Colours::white);
    };
    const auto lightFill = [] (BarButton& b) { b.setFilled (true); b.setAutoContrastText (true); b.setCustomColours (juce::Colour (0xffe6e7e8), juce::Colours::white); };
    const auto barFlat = [] (BarButton& b) { b.setFlatHoverFill (true); b.setLightText (true); };
    const auto plainFlat = [] (BarButton&) {};

    make ("filled accent, rest", "MANUAL", filledAccent, 0.0f);
    make ("filled accent, hover", "MANUAL", filledAccent, 1.0f);
    make ("shortcut role, rest", "SHORTCUTS", shortcut, 0.0f);
    make ("shortcut role, hover", "SHORTCUTS", shortcut, 1.0f);
    make ("light fill, rest", "SAFE", lightFill, 0.0f);
    make ("light fill, hover", "SAFE", lightFill, 1.0f);
    make ("bar, rest", "Factory/Default", barFlat, 0.0f);
    make ("bar, hover", "Factory/Default", barFlat, 1.0f);
    make ("flat outline, rest", "A", plainFlat, 0.0f);
    make ("flat outline, hover", "A", plainFlat, 1.0f);
    make ("flat, toggled on", "B", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0.0f);
    make ("flat, disabled", "B", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); b.setEnabled (false); }, 0.0f);
    make ("left corners", "<", [] (BarButton& b) { b.setFlatHoverFill (true); b.setLightText (true); b.setRoundedCorners (true, false, false, true); }, 0.5f);
    make ("long text", "A VERY LONG PRESET NAME", [] (BarButton& b) { b.setFilled (true); }, 0.0f);
    make ("menu row", "Copy state", [] (BarButton& b) {
        b.setFlatHoverFill (true); b.setLightText (true); b.setTextJustification (juce::Justification::centredLeft); b.setTextInset (16); }, 1.0f);
    make ("mono, greyed", "MONO", [] (BarButton& b) { b.setFilled (true); b.setCustomColours (juce::Colour (0x8c2d2d2d), juce::Colour (0xff8e8e8e)); }, 0.0f);

    EXPECT_TRUE (sheet.write ("gallery-bar-buttons.png"));
}

TEST_F (WidgetGallery, FadersKnobsAndMeters)
{
    Sheet sheet (6, 110, 280);
    std::vector<std::unique_ptr<juce::Component>> owned;
    // This is declared after owned, so it is destroyed before it; the loop at the end of the test
    // detaches the knobs from it first.
    DaviLookAndFeel pedalLookAndFeel;

    const auto fader = [&] (const juce::String& caption, double value, bool pressed) {
        auto holder = std::make_unique<juce::Component>();
        holder->setBounds (0, 0, 60, 266);
        auto meter = std::make_unique<SimpleVUMeter>();
        meter->setBounds (26, 14, 8, 176);
        meter->setVisible (true);
        // The meter reads a constant level and an active transport, and 200 ticks of 16 ms (3.2 s)
        // let it settle near that level.
        meter->setSources ([value] { return (float) value; }, [] { return true; });
        for (int i = 0; i < 200; ++i)
            meter->tick (clock.now + (juce::uint32) (16 * (i + 1)));
        auto slider = std::make_unique<IOVerticalSlider> ("IN");
        slider->setRange (-24.0, 24.0);
        // The 0..1 value maps onto −24..24 dB, so 0.75 gives 12 dB.
        slider->setValue (-24.0 + 48.0 * value);
        slider->textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
        slider->setBounds (holder->getLocalBounds());
        slider->setVisible (true);
        if (pressed)
        {
            // A press and release on the thumb put the fader into its value-shown state.
            slider->mouseDown (mouseAt (*slider, { 30.0f, slider->getThumbCentreY() }, juce::ModifierKeys::leftButtonModifier));
            slider->mouseUp (mouseAt (*slider, { 30.0f, slider->getThumbCentreY() }, juce::ModifierKeys()));
        }
        holder->addAndMakeVisible (*meter);
        holder->addAndMakeVisible (*slider);
        sheet.addComponent (caption, *holder);
        owned.push_back (std::move (meter));
        owned.push_back (std::move (slider));
        owned.push_back (std::move (holder));
    };

    fader ("fader, rest", 0.0, false);
    fader ("fader, value shown", 0.75, true);
    fader ("meter 0.3", 0.3, false);
    fader ("meter 0.6", 0.6, false);
    fader ("meter 0.9", 0.9, false);
    fader ("meter full", 1.0, false);

    // The widest values of the faders' range, squashed into the 60 px text box.
    const auto showText = [&] (const juce::String& text) {
        // The newest fader pushed its meter, slider and holder in that order, so size − 2 is its
        // slider.
        auto& slider = dynamic_cast<juce::Slider&> (*owned[owned.size() - 2]);
        slider.textFromValueFunction = [text] (double) { return text; };
    };
    for (auto* text : { "-24.44 dB", "-30.00 dB", "-21.82 dB", "12.50 dB", "0.00 dB" })
    {
        fader (juce::String ("fader, ") + text, 0.5, true);
        showText (text);
    }

    const auto knob = [&] (const juce::String& caption, const juce::String& knobType, double value, juce::LookAndFeel& lnf,
                           juce::Colour textColour, int size, float fontHeight, bool enabled) {
        auto k = std::make_unique<InteractiveSlider>();
        k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The range is 0..10 in steps of 0.1.
        k->setRange (0.0, 10.0, 0.1);
        k->setValue (value);
        k->getProperties().set ("knob_type", knobType);
        k->setValueFontHeight (fontHeight);
        k->setColour (juce::Slider::textBoxTextColourId, textColour);
        k->setLookAndFeel (&lnf);
        k->setEnabled (enabled);
        k->setBounds (0, 0, size, size);
        sheet.addComponent (caption, *k);
        owned.push_back (std::move (k));
    };

    // This is a shared instance that the test does not own.
    auto& smallLookAndFeel = OmbrixWhiteSmallKnobVectorLNF::getInstance();
    knob ("pedal knob 0", "od", 0.0, pedalLookAndFeel, juce::Colours::white, 80, 18.0f, true);
    knob ("pedal knob 5", "od", 5.0, pedalLookAndFeel, juce::Colours::white, 80, 18.0f, true);
    knob ("pedal knob 10", "od", 10.0, pedalLookAndFeel, juce::Colours::white, 80, 18.0f, true);
    knob ("small knob 0", "white", 0.0, smallLookAndFeel, juce::Colours::black, 64, 16.0f, true);
    knob ("small knob 5", "white", 5.0, smallLookAndFeel, juce::Colours::black, 64, 16.0f, true);
    knob ("small knob, disabled", "white", 10.0, smallLookAndFeel, juce::Colours::black, 64, 16.0f, false);

    // The widest value texts of the knobs.
    const auto knobText = [&] (const juce::String& text) {
        // owned.back() is the knob just added.
        dynamic_cast<juce::Slider&> (*owned.back()).textFromValueFunction = [text] (double) { return text; };
    };
    knob ("pedal knob, 100.00", "od", 10.0, pedalLookAndFeel, juce::Colours::white, 80, 18.0f, true);
    knobText ("100.00");
    knob ("pedal knob, -16.00", "od", 0.0, pedalLookAndFeel, juce::Colours::white, 80, 18.0f, true);
    knobText ("-16.00");
    knob ("small knob, 20000 Hz", "white", 10.0, smallLookAndFeel, juce::Colours::black, 64, 16.0f, true);
    knobText ("20000 Hz");
    knob ("small knob, 1200 Hz", "white", 5.0, smallLookAndFeel, juce::Colours::black, 64, 16.0f, true);
    knobText ("1200 Hz");

    EXPECT_TRUE (sheet.write ("gallery-faders-knobs-meters.png"));

    // Every knob drops its look-and-feel before the test ends, including those on the shared small
    // look-and-feel. The IOVerticalSlider faders were never given one here.
    for (auto& component : owned)
        if (auto* slider = dynamic_cast<juce::Slider*> (component.get()); slider != nullptr && dynamic_cast<IOVerticalSlider*> (slider) == nullptr)
            slider->setLookAndFeel (nullptr);
}

TEST_F (WidgetGallery, OverlaysAndSmallControls)
{
    Sheet sheet (4, 170, 90);
    std::vector<std::unique_ptr<juce::Component>> owned;

    // The overlay starts as a hidden child over a filled button. configure starts its animation,
    // and a single tick at afterMs fixes the frame that is captured.
    const auto overlayOver = [&] (const juce::String& caption, std::function<void (EphemeralOverlay&)> configure, int afterMs) {
        auto holder = std::make_unique<juce::Component>();
        holder->setBounds (0, 0, 128, 32);
        auto button = std::make_unique<BarButton> ("FILTERS: POST", makeMediumFont (15.0f));
        button->setFilled (true);
        button->setBounds (holder->getLocalBounds());
        holder->addAndMakeVisible (*button);
        auto overlay = std::make_unique<EphemeralOverlay>();
        overlay->setBounds (holder->getLocalBounds());
        holder->addChildComponent (*overlay);
        configure (*overlay);
        overlay->tick (clock.now + (juce::uint32) afterMs);
        sheet.addComponent (caption, *holder);
        owned.push_back (std::move (button));
        owned.push_back (std::move (overlay));
        owned.push_back (std::move (holder));
    };

    // At 50 ms the 50 ms fade-in has just peaked at 0.4. At 200 ms it is 150 ms into its 300 ms
    // fade-out, which gives 0.2 linearly.
    overlayOver ("flash, peak", [] (EphemeralOverlay& o) { o.flash (50, 300, 0.4f, 1); }, 50);
    overlayOver ("flash, fading", [] (EphemeralOverlay& o) { o.flash (50, 300, 0.4f, 1); }, 200);
    // show reaches 0.72 after its 250 ms fade-in; the load flash below is caught at its 60 ms peak
    // of 0.5.
    overlayOver ("dim shown (0.72)", [] (EphemeralOverlay& o) { o.setFillColour (juce::Colours::black); o.setCornerRadius (0.0f); o.show (0.72f); }, 250);
    overlayOver ("load flash", [] (EphemeralOverlay& o) { o.setFillColour (juce::Colours::white); o.setCornerRadius (0.0f); o.flash (60, 240, 0.5f, 1); }, 60);

    const auto readout = [&] (const juce::String& caption, bool percent, double value, int phase,
                              const juce::String& knobText = {}) {
        auto knob = std::make_unique<InteractiveSlider>();
        knob->setRange (0.0, 100.0);
        knob->setValue (value);
        if (knobText.isNotEmpty())
            knob->textFromValueFunction = [knobText] (double) { return knobText; };
        auto r = std::make_unique<SmallKnobTextOverlay>();
        r->setBounds (0, 0, 64, 16);
        r->setKnob (knob.get());
        r->setLabelText (percent ? "mix" : "hpf");
        r->setPercentMode (percent);
        // Phase 0 stays idle and shows the label. Phases 1 and 2 touch and release the knob, and
        // the tick at 1500 ms starts the cross-fade as in the state test. Phase 2 adds 125 ms to
        // reach the midpoint.
        if (phase > 0)
        {
            r->beginInteraction();
            r->endInteraction (clock.now);
            r->tick (clock.now + 1500);
            r->tick (clock.now + (juce::uint32) (1500 + (phase == 2 ? 125 : 0)));
        }
        sheet.addComponent (caption, *r);
        owned.push_back (std::move (knob));
        owned.push_back (std::move (r));
    };

    readout ("read-out, label", false, 20.0, 0);
    readout ("read-out, value", true, 57.3, 1);
    readout ("read-out, cross-fade", true, 57.3, 2);
    readout ("read-out, 20000 Hz", false, 100.0, 1, "20000 Hz");

    const auto delay = [&] (const juce::String& caption, float ms, float hover, bool dragging) {
        auto d = std::make_unique<MsDelayForPhaseControl>();
        d->setBounds (0, 0, 60, 32);
        d->setDelayMs (ms);
        // Hover targets are advanced 250 ms, and a target of 0 keeps the rest look.
        if (hover > 0.0f)
        {
            d->animateHoverTo (hover);
            d->tick (clock.now + 250);
        }
        if (dragging)
            d->mouseDown (mouseAt (*d, { 30, 16 }));
        sheet.addComponent (caption, *d);
        owned.push_back (std::move (d));
    };

    delay ("delay 0, rest", 0.0f, 0.0f, false);
    delay ("delay 0, hover", 0.0f, 1.0f, false);
    delay ("delay 1.25, rest", 1.25f, 0.0f, false);
    delay ("delay 1.25, hover", 1.25f, 1.0f, false);
    delay ("delay, dragging", 2.5f, 0.0f, true);

    // The test stops here if the embedded image cannot be decoded.
    auto footSwitchImage = juce::ImageCache::getFromMemory (BinaryData::VUR_PEDALS_CMP_TOGGLE_png, BinaryData::VUR_PEDALS_CMP_TOGGLE_pngSize);
    ASSERT_TRUE (footSwitchImage.isValid());
    const auto footSwitch = [&] (const juce::String& caption, bool down) {
        // The button is built inside the drawing callable when write runs. footSwitchImage and
        // down are captured by value because the callable outlives this scope.
        sheet.add (caption, [footSwitchImage, down] (juce::Graphics& g, juce::Rectangle<int> area) {
            ToggleImageButton button ("bypassOn");
            button.setImages (footSwitchImage);
            button.setDrawOnlyWhenDown (true);
            button.setBounds (0, 0, 48, 48);
            juce::Graphics::ScopedSaveState state (g);
            const auto placed = button.getLocalBounds().withCentre (area.getCentre());
            g.setOrigin (placed.getPosition());
            // A faint frame marks the 48 px bounds, since at rest a draw-only-when-down button
            // paints nothing.
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.drawRect (button.getLocalBounds());
            button.paintButton (g, down, down);
        });
    };
    footSwitch ("foot switch, rest", false);
    footSwitch ("foot switch, pressed", true);

    // This is declared after owned, so it is destroyed first; the loop after write detaches every
    // hitbox button from it.
    OmbrixHitboxLNF hitboxLookAndFeel;
    const auto hitArea = [&] (const juce::String& caption, float hover) {
        auto h = std::make_unique<OmbrixPanelToggleHitboxButton> ("OmbrixPanelToggleHitbox");
        h->setButtonText ({});
        h->setLookAndFeel (&hitboxLookAndFeel);
        h->setBounds (0, 0, 128, 64);
        h->animateHoverTo (hover);
        // Each cell is ticked 125 ms after its hover target is set, and a target of 0 keeps the
        // rest look.
        h->tick (clock.now + 125);
        sheet.addComponent (caption, *h);
        owned.push_back (std::move (h));
    };
    hitArea ("logo area, rest", 0.0f);
    hitArea ("logo area, half hover", 1.0f);

    EXPECT_TRUE (sheet.write ("gallery-overlays-small-controls.png"));
    for (auto& component : owned)
        if (auto* h = dynamic_cast<OmbrixPanelToggleHitboxButton*> (component.get()))
            h->setLookAndFeel (nullptr);
}

TEST_F (WidgetGallery, PanelsAndFonts)
{
    Sheet sheet (2, 300, 220);

    // Drawn directly into the cell, 30 px in from each side, with the default corner radius of 18.
    sheet.add ("default panel (corner 18)", [] (juce::Graphics& g, juce::Rectangle<int> area) {
        paintShadowedPanel (g, area.reduced (30).toFloat(), getDefaultPanelStyle());
    });

    // The panel, button and label are locals that outlive write, as addComponent requires.
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 160);
    BarButton manual ("MANUAL", makeMediumFont (15.0f));
    manual.setFilled (true);
    manual.setAccent (true);
    manual.setAutoContrastText (true);
    manual.setBounds (56, 24, 128, 32);
    panel.addAndMakeVisible (manual);
    juce::Label frameworkLabel ({}, "Label in the default font");
    frameworkLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    frameworkLabel.setBounds (16, 80, 208, 24);
    panel.addAndMakeVisible (frameworkLabel);
    sheet.addComponent ("info panel (corner 12)", panel);

    // Each font function draws one sample line at 20 px in its own 32 px row, and the fallback
    // lines mix scripts.
    sheet.add ("the six font functions", [] (juce::Graphics& g, juce::Rectangle<int> area) {
        const std::pair<const char*, juce::Font (*) (float)> fonts[] = {
            { "Montserrat Medium 0.00 dB", makeMediumFont }, { "Fallback Ünï ✓ Бас Γειά 低音", makeMediumFallbackFont },
            { "Montserrat Bold PRESET", makeBoldFont },      { "Bold fallback ✓ Φωνή 人声", makeBoldFallbackFont },
            { "Jost Black -12.5", makeJostFont },             { "Montserrat Light maker", makeLightFont },
        };
        g.setColour (juce::Colours::black);
        auto rows = area.reduced (10);
        for (const auto& [text, make] : fonts)
        {
            g.setFont (make (20.0f));
            g.drawText (juce::String::fromUTF8 (text), rows.removeFromTop (32), juce::Justification::centredLeft, true);
        }
    });

    EXPECT_TRUE (sheet.write ("gallery-panels-fonts.png"));
}
} // namespace
