/*
 * Builds the editor window and keeps its stacking order. The constructor wires images, parameter
 * attachments, the two panels, the preset bar and the overlays. It then seeds the slot baselines,
 * sizes the window (which lays everything out through resized), polls the parameters once and
 * starts the timer. resized places every child at fixed pixel positions and ends in
 * updateLayering, which restores the z-order after any change: the dim overlay first, then the
 * panels, the bar and the flash overlays, then any visible call-out box, and the top dialog last.
 */
#include "editor/KlomparAudioProcessorEditor.h"

#include "processor/ParameterIds.h"
#include "ui/controls/AnimationClock.h"
#include "ui/controls/EmbeddedFonts.h"

#include <BinaryData.h>

namespace
{
// The preset bar along the top of the window.
constexpr int barY = 15, barHeight = 34, barButtonWidth = 34, barGap = 8;
// The bar pieces butt against each other: 134 + 34 = 168, so the previous button ends exactly
// where the preset display begins, and the display's right edge at 168 + 176 = 344 is where
// resized starts the next button.
constexpr int previousButtonX = 134, presetDisplayX = 168, presetDisplayWidth = 176;
constexpr float barCornerRadius = 12.0f;

// Meters sit on the printed fader rails; each fader is centred on its meter with its track
// (rows thumbRadius .. thumbRadius + meterHeight of the fader) exactly over the meter.
constexpr int meterY = 176, meterWidth = 8, meterHeight = 176;
// Each meter is 8 px wide, so the input fader centres on x = 68 and the output fader on x = 444.
constexpr int inputMeterX = 64, outputMeterX = 440;
constexpr int faderWidth = 60, faderThumbHeight = 16;

// Everything below the preset bar is dimmed while the pedal is bypassed.
constexpr int topBarHeight = 64;

const juce::Colour transparentBlack { 0x00000000 };

// The fader's top sits thumbRadius above the meter, so its track row thumbRadius lands on the
// meter's top. The height adds the label area, the larger of thumb radius and thumb height, the
// meter height and another thumbRadius. For the input meter (x 64, width 8) the fader's x is 68 -
// 30 = 38.
juce::Rectangle<int> faderBoundsOver (juce::Rectangle<int> meter)
{
    const auto thumbRadius = IOVerticalSlider::thumbRadiusFor (faderThumbHeight);
    const auto height = IOVerticalSlider::labelAreaHeight + juce::jmax (thumbRadius, faderThumbHeight)
                      + meter.getHeight() + thumbRadius;
    return { meter.getCentreX() - faderWidth / 2, meter.getY() - thumbRadius, faderWidth, height };
}

// Passing false raises the component without taking the keyboard focus, so reordering never moves
// the focus off a dialog or call-out box.
void bringToFront (juce::Component& c) { c.toFront (false); }
} // namespace

//==============================================================================
KlomparAudioProcessorEditor::KlomparAudioProcessorEditor (KlomparAudioProcessor& p)
    : ombAaxAutomation::Editor (p),
      processor (p),
      presetManager (p.getPresetManager())
{
    auto& state = processor.parameters;

    // Clicking the delay control leaves the keyboard focus where it was, so the editor's key
    // listener keeps receiving keys.
    delayControl.setOpaque (false);
    delayControl.setWantsKeyboardFocus (false);
    delayControl.setMouseClickGrabsKeyboardFocus (false);

    ombAaxAutomation::setParameterProperty (limiterButton, state, ParameterIds::limiterButton);
    ombAaxAutomation::setParameterProperty (delayControl, state, ParameterIds::msDelayForPhase);

    setLookAndFeel (&mainLookAndFeel);
    preloadEmbeddedTypefaces();
    // This must run before the pollParameterState call at the end of the constructor, which reads
    // the cached pointers and relies on the shown values seeded here.
    cacheParameterPointers();
    // Processor broadcasts only mark the slot state pending; the refresh happens later in
    // handleAsyncUpdate on the message thread.
    processor.addChangeListener (this);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    // The listener is owned by keyListener, so it lives exactly as long as the editor it is
    // registered on.
    keyListener = createKeyListener (*this);
    addKeyListener (keyListener.get());

    // The image cache keys decoded images by the address of the embedded data, so reopened
    // windows and other instances share them.
    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    ledImage = juce::ImageCache::getFromMemory (BinaryData::ELE_PEDALS_OD_LED_png, BinaryData::ELE_PEDALS_OD_LED_pngSize);
    footSwitchImage = juce::ImageCache::getFromMemory (BinaryData::VUR_PEDALS_CMP_TOGGLE_png,
                                                       BinaryData::VUR_PEDALS_CMP_TOGGLE_pngSize);

    bindPedalKnobs();
    bindFadersAndMeters();

    addAndMakeVisible (led);
    led.setImage (ledImage);
    // The LED is decoration only; clicks pass through to whatever lies beneath it.
    led.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (footSwitch);
    footSwitch.setImages (footSwitchImage, footSwitchImage);
    footSwitch.setDrawOnlyWhenDown (true);
    // The LED and the dim overlay follow the bypass parameter through pollParameterState, not
    // through this attachment.
    bypassAttachment = makeButtonAttachment (ParameterIds::bypassOn, footSwitch);

    // Both panels start hidden; orderPanels raises only the ones that have been made visible.
    for (auto* panel : { &controlsPanel, &infoPanel })
    {
        addChildComponent (*panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    addAndMakeVisible (logoHitArea);
    logoHitArea.setButtonText ({});
    // All four button colours are fully transparent and the text is empty, so the logo hit area
    // draws nothing of its own beyond what its hitbox look-and-feel paints.
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        logoHitArea.setColour (colourId, transparentBlack);
    logoHitArea.setWantsKeyboardFocus (false);
    // The look-and-feel is owned here so it outlives the button that points to it.
    hitAreaLookAndFeel = std::make_unique<OmbrixHitboxLNF>();
    logoHitArea.setLookAndFeel (hitAreaLookAndFeel.get());

    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        infoPanel.addAndMakeVisible (*button);
        button->addListener (this);
        button->setFilled (true);
        button->setAccent (true);
        button->setAutoContrastText (true);
    }
    shortcutsButton.getProperties().set ("role", "shortcut");
    shortcutsButton.setButtonText ("SHORTCUTS");
    // This sets the shortcuts toggle and colour from the processor; pollParameterState calls it
    // again whenever the two disagree.
    updateShortcutsButton();

    controlsPanel.addAndMakeVisible (channelModeButton);
    channelModeButton.addListener (this);
    channelModeButton.setFilled (true);
    channelModeButton.setClickingTogglesState (true);
    channelModeButton.setHoverOutline (false);
    // updateChannelModeButton later switches the toggling and the clicks off again when the bus
    // layout is not stereo.
    channelModeAttachment = makeButtonAttachment (ParameterIds::channelMode, channelModeButton);

    controlsPanel.addAndMakeVisible (limiterButton);
    limiterButton.addListener (this);
    limiterButton.setFilled (true);
    limiterButton.setAutoContrastText (true);

    controlsPanel.addAndMakeVisible (polarityButton);
    polarityButton.addListener (this);
    polarityButton.setFilled (true);
    polarityButton.setClickingTogglesState (true);
    polarityButton.setAutoContrastText (true);
    polarityAttachment = makeButtonAttachment (ParameterIds::wetPolarity, polarityButton);

    controlsPanel.addAndMakeVisible (delayControl);
    bindDelayControl();

    controlsPanel.addAndMakeVisible (filterButton);
    filterButton.addListener (this);
    filterButton.setFilled (true);
    filterButton.setClickingTogglesState (true);
    filterButton.setAutoContrastText (true);
    filterAttachment = makeButtonAttachment (ParameterIds::filterButton, filterButton);

    // Only the three buttons that toggle on click are tracked.
    for (auto* bound : { &channelModeButton, &polarityButton, &filterButton })
        pressTracker.attachTo (*bound);

    bindSmallKnobs();
    installWidgetCallbacks();

    controlsPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("KLOMPAR v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (makeBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    addBarButton (previousButton, false);
    addBarButton (nextButton, false);
    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->setLightText (true);
        arrow->setWantsKeyboardFocus (false);
    }
    addBarButton (presetDisplay, false);
    presetDisplay.setLightText (true);
    presetDisplay.setTriggeredOnMouseDown (true);
    addBarButton (slotAButton, false);
    addBarButton (slotBButton, false);
    // Any active slot other than 0 is treated as slot B, so activeSlot is always 0 or 1.
    const auto slotAActive = processor.getActiveSlot() == 0;
    slotAButton.setActive (slotAActive);
    slotBButton.setActive (! slotAActive);
    activeSlot = slotAActive ? 0 : 1;
    // The plus button is the only bar button that toggles on click.
    addBarButton (plusButton, true);

    for (auto* button : { &previousButton, &nextButton, &presetDisplay, &slotAButton, &slotBButton, &plusButton })
    {
        button->setFlatHoverFill (true);
        button->setCornerRadius (barCornerRadius);
        button->setRoundedCorners (true, true, true, true);
    }
    // The preset display is square; the loops below round only the outer corners of its
    // neighbours, so previous, display and next read as one pill and slots A and B as another. The
    // corner order is top-left, top-right, bottom-right, bottom-left, so (true, false, false,
    // true) rounds the left side.
    presetDisplay.setCornerRadius (0.0f);
    presetDisplay.setRoundedCorners (false, false, false, false);
    for (auto* left : { &previousButton, &slotAButton })
        left->setRoundedCorners (true, false, false, true);
    for (auto* right : { &nextButton, &slotBButton })
        right->setRoundedCorners (false, true, true, false);

    for (auto* overlay : { &dimOverlay, &loadFlashOverlay, &buttonFlashOverlay })
    {
        // The overlays are added hidden; updateLayering, not the order of insertion, decides their
        // final stacking.
        addChildComponent (*overlay, -1);
        overlay->setVisible (false);
    }
    dimOverlay.setInterceptsMouseClicks (false, false);
    dimOverlay.setWantsKeyboardFocus (true);
    dimOverlay.setFillColour (juce::Colours::black);
    dimOverlay.setCornerRadius (0.0f);
    loadFlashOverlay.setFillColour (juce::Colours::white);
    loadFlashOverlay.setCornerRadius (0.0f);
    loadFlashOverlay.setRoundedCorners (false, false, false, false);

    for (int slot = 0; slot < 2; ++slot)
    {
        slotDirty[(size_t) slot] = false;
        slotHasBaseline[(size_t) slot] = false;
        slotBaselines[(size_t) slot].fill (0.0f);
    }
    // Both slots get their saved baseline first; only when the active one has none are its name
    // and state taken from the processor.
    loadSlotBaseline (0);
    loadSlotBaseline (1);
    if (! slotHasBaseline[(size_t) activeSlot])
    {
        updateSlotPresetName (activeSlot);
        syncSlotFromProcessor (activeSlot);
    }
    updatePresetDisplay();

    readBusLayout();
    // readBusLayout redraws the button only when the channel counts change, so this call makes
    // sure it is drawn at least once.
    updateChannelModeButton();

    // Setting the size runs resized, which performs the first layout and layering.
    setSize (editorWidth, editorHeight);

    pollParameterState();

    lastMeterTick = Ombrix::ui::animationNow();
    startTimer (timerIntervalMs);
    // lastMeterTick was just set to the current time, so this immediate tick advances the
    // animations and polls the parameters but skips the meter step.
    timerCallback();
}

//==============================================================================
void KlomparAudioProcessorEditor::addBarButton (BarButton& button, bool clickingToggles)
{
    // An index of -1 adds the button in front of the existing children.
    addAndMakeVisible (button, -1);
    button.addListener (this);
    if (clickingToggles)
        button.setClickingTogglesState (true);
}

KlomparAudioProcessorEditor* KlomparAudioProcessorEditor::toKlomparEditor (const juce::WeakReference<juce::Component>& ref)
{
    // The result is null when the reference has expired or points to some other component type.
    return dynamic_cast<KlomparAudioProcessorEditor*> (ref.get());
}

void KlomparAudioProcessorEditor::paint (juce::Graphics& g)
{
    // If the background failed to decode, nothing is painted and the children draw over an empty
    // background.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void KlomparAudioProcessorEditor::resized()
{
    const auto w = getWidth(), h = getHeight();

    led.setBounds (224, 288, 64, 64);
    sensitivityKnob.setBounds (150, 112, 80, 80);
    outputKnob.setBounds (277, 112, 80, 80);
    amountKnob.setBounds (215, 192, 80, 80);

    // The thumb height set here must match faderThumbHeight, the value faderBoundsOver assumes
    // when it aligns each track with its meter.
    inputFader.setThumbHeight (faderThumbHeight);
    outputFader.setThumbHeight (faderThumbHeight);
    const juce::Rectangle<int> inputMeterBounds { inputMeterX, meterY, meterWidth, meterHeight };
    const juce::Rectangle<int> outputMeterBounds { outputMeterX, meterY, meterWidth, meterHeight };
    inputMeter.setBounds (inputMeterBounds);
    outputMeter.setBounds (outputMeterBounds);
    inputFader.setBounds (faderBoundsOver (inputMeterBounds));
    outputFader.setBounds (faderBoundsOver (outputMeterBounds));

    footSwitch.setBounds (232, 360, 48, 48);

    previousButton.setBounds (previousButtonX, barY, barButtonWidth, barHeight);
    presetDisplay.setBounds (presetDisplayX, barY, presetDisplayWidth, barHeight);
    // Each piece is placed from the right edge of the one before it: next spans 344–378, slot A
    // 386–420, slot B 420–454 and plus 462–496.
    nextButton.setBounds (presetDisplay.getRight(), barY, barButtonWidth, barHeight);
    slotAButton.setBounds (nextButton.getRight() + barGap, barY, barButtonWidth, barHeight);
    slotBButton.setBounds (slotAButton.getRight(), barY, barButtonWidth, barHeight);
    plusButton.setBounds (slotBButton.getRight() + barGap, barY, barButtonWidth, barHeight);

    logoHitArea.setBounds (16, 0, 128, 64);

    infoPanel.setBounds (8, 72, 240, 288);
    // These bounds are relative to their panel, so the manual button lands at window position (64,
    // 224).
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    controlsPanel.setBounds (256, 72, 240, 344);
    channelModeButton.setBounds (56, 24, 128, 32);
    limiterButton.setBounds (56, 64, 128, 32);
    polarityButton.setBounds (56, 104, 60, 32);
    delayControl.setBounds (124, 104, 60, 32);
    filterButton.setBounds (56, 144, 128, 32);
    highPassKnob.setBounds (16, 200, 64, 64);
    mixKnob.setBounds (88, 200, 64, 64);
    lowPassKnob.setBounds (160, 200, 64, 64);
    highPassReadout.setBounds (16, 272, 64, 16);
    mixReadout.setBounds (88, 272, 64, 16);
    lowPassReadout.setBounds (160, 272, 64, 16);
    versionLabel.setBounds (16, 304, 208, 16);

    // The dim covers everything below the 64 px top bar; jmax keeps the height at zero or above
    // for a window shorter than the bar.
    dimOverlay.setBounds (0, topBarHeight, w, juce::jmax (0, h - topBarHeight));

    inputMeter.toBehind (&inputFader);
    outputMeter.toBehind (&outputFader);
    // The meters are moved behind their faders before the full restack, because updateLayering
    // does not touch either of them.
    updateLayering();
}

//==============================================================================
void KlomparAudioProcessorEditor::orderPanels()
{
    if (controlsPanel.isVisible())
        controlsPanel.toFront (false);
    // When both panels are visible, the info panel ends up on top.
    if (infoPanel.isVisible())
        infoPanel.toFront (false);
}

void KlomparAudioProcessorEditor::updateLayering()
{
    // An open dialog brings its own backdrop; this check runs before the closing test, so even a
    // closing editor hides the dim.
    if (hasOpenDialog())
        dimOverlay.setVisible (false);

    if (closing)
        return;

    orderPanels();

    // Each call raises one component to the front, so later entries end above earlier ones: the
    // bar and the panels sit above the dim and stay undimmed, and the flash overlays sit above all
    // of them.
    for (auto* c : std::initializer_list<juce::Component*> { &dimOverlay, &infoPanel, &controlsPanel,
                                                             &previousButton, &nextButton, &presetDisplay,
                                                             &slotAButton, &slotBButton, &plusButton,
                                                             &loadFlashOverlay, &buttonFlashOverlay })
        bringToFront (*c);

    for (auto* box : { presetBrowserBox.get(), slotMenuBox.get() })
    {
        auto* callOut = dynamic_cast<juce::CallOutBox*> (box);
        if (callOut == nullptr || ! callOut->isVisible())
            continue;

        // A box inside the window counts as showing when its parent is; a box on the desktop
        // counts as showing when it has a peer that is not minimised.
        const auto showing = callOut->getParentComponent() != nullptr
                               ? callOut->getParentComponent()->isShowing()
                               : (callOut->getPeer() != nullptr && ! callOut->getPeer()->isMinimised());
        if (showing)
            callOut->toFront (true);
    }

    // The dialog is raised last so that it covers the call-out boxes too, and it takes the focus
    // back from them.
    raiseTopDialog();
}
