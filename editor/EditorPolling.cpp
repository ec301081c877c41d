/*
 * Keeps what the window shows in step with the processor. Each timer tick advances the animations
 * and polls the parameters. The meters, the transport flag and the bus layout are refreshed only
 * once timerIntervalMs has passed since lastMeterTick. Polling compares each value with a cached
 * shown copy and redraws a button only on change. Processor change broadcasts set slotStatePending
 * and trigger an async update, which refreshes the slots only while the window is showing. The
 * editor also listens to its call-out boxes so it can drop the bar's menu hover lock once they
 * hide or are deleted.
 */
#include "editor/KlomparAudioProcessorEditor.h"

#include "processor/ParameterIds.h"
#include "ui/controls/AnimationClock.h"
#include "ui/controls/Palette.h"

namespace
{
constexpr int flashFadeInMs = 60, flashFadeOutMs = 260;
constexpr float slotFlashStrength = 0.4f;
// A 1 ms timer runs the release on a later pass of the message loop, after the visibility change
// has finished.
constexpr int hoverLockReleaseDelayMs = 1;

// The fill used for the channel mode button when it cannot toggle.
const juce::Colour monoFill { 0x8c2d2d2d };

const BarButtonColours switchOn { Palette::lightGrey, Palette::white };
const BarButtonColours switchOff { Palette::darkFill, Palette::white };

void applyColours (BarButton& button, const BarButtonColours& colours)
{
    button.setCustomColours (colours.fill, colours.text);
    button.repaint();
}

int channelsOf (const juce::Array<juce::AudioChannelSet>& buses)
{
    // This is the channel count of the first bus, or 0 when there are no buses: a stereo main
    // input gives 2.
    return buses.isEmpty() ? 0 : buses.getReference (0).size();
}
} // namespace

//==============================================================================
bool KlomparAudioProcessorEditor::readSwitch (const juce::RangedAudioParameter* parameter) const
{
    // A normalised value strictly above 0.5 counts as on; exactly 0.5, or a missing parameter,
    // reads as off.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

int KlomparAudioProcessorEditor::readLimiterMode() const
{
    int mode = 0;
    // A choice parameter gives its index directly; any other type is denormalised and rounded.
    // With neither parameter the mode is 0, and the clamp keeps the result inside the three
    // entries of modes in updateLimiterModeButton.
    if (limiterChoiceParameter != nullptr)
        mode = limiterChoiceParameter->getIndex();
    else if (limiterParameter != nullptr)
        mode = juce::roundToInt (limiterParameter->convertFrom0to1 (limiterParameter->getValue()));

    return juce::jlimit (0, 2, mode);
}

void KlomparAudioProcessorEditor::cacheParameterPointers()
{
    auto& state = processor.parameters;
    bypassParameter = state.getParameter (ParameterIds::bypassOn);
    filterPlacementParameter = state.getParameter (ParameterIds::filterButton);
    polarityParameter = state.getParameter (ParameterIds::wetPolarity);
    channelModeParameter = state.getParameter (ParameterIds::channelMode);
    limiterParameter = state.getParameter (ParameterIds::limiterButton);
    // The cast leaves this null when the limiter parameter is not a choice parameter.
    limiterChoiceParameter = dynamic_cast<juce::AudioParameterChoice*> (limiterParameter);

    namespace id = ParameterIds;
    // The loop reads this list up to trackedParameters.size(), so the list must hold
    // numTrackedParameters IDs. getParameter gives null for an ID the state does not know.
    const char* trackedIds[KlomparAudioProcessor::numTrackedParameters] = {
        id::inputGain, id::outputGain, id::klmpPedalSensitivity, id::klmpPedalOutput, id::klmpPedalKlmp,
        id::limiterButton, id::filterButton, id::hpfHz, id::lpfHz, id::wetPolarity, id::msDelayForPhase,
        id::globalMix, id::channelMode
    };
    for (size_t i = 0; i < trackedParameters.size(); ++i)
        trackedParameters[i] = state.getParameter (trackedIds[i]);

    // Seeded opposite to the current values so the first poll refreshes every indicator.
    shownBypass = ! readSwitch (bypassParameter);
    shownFilterPlacement = ! readSwitch (filterPlacementParameter);
    shownPolarity = ! readSwitch (polarityParameter);
    shownChannelMode = ! readSwitch (channelModeParameter);
}

//==============================================================================
void KlomparAudioProcessorEditor::timerCallback()
{
    if (closing)
        return;

    // animationNow is an unsigned millisecond count, so the subtraction below still gives the
    // elapsed time when the counter wraps.
    const auto now = Ombrix::ui::animationNow();
    advanceAnimations (now);
    pollParameterState();

    // A tick that arrives early, or the direct calls made right after lastMeterTick is reset, skip
    // the meters and the bus layout.
    if (now - lastMeterTick < (juce::uint32) timerIntervalMs)
        return;

    lastMeterTick = now;
    transportActiveCopy = processor.isHostTransportActive();
    readBusLayout();
    inputMeter.tick (now);
    outputMeter.tick (now);
}

void KlomparAudioProcessorEditor::readBusLayout()
{
    const auto layout = processor.getBusesLayout();
    const auto inputs = channelsOf (layout.inputBuses);
    const auto outputs = channelsOf (layout.outputBuses);

    // The button is redrawn only when a count actually changes.
    if (inputs != inputChannels || outputs != outputChannels)
    {
        inputChannels = inputs;
        outputChannels = outputs;
        updateChannelModeButton();
    }
}

void KlomparAudioProcessorEditor::visibilityChanged()
{
    if (closing)
        return;

    // The timer runs only while the window is showing. Resetting lastMeterTick before the
    // immediate tick means that tick updates the buttons but not the meters.
    if (isShowing())
    {
        updateChannelModeButton();
        startTimer (timerIntervalMs);
        lastMeterTick = Ombrix::ui::animationNow();
        timerCallback();

        // A change broadcast that arrived while hidden was left pending; show it now.
        if (slotStatePending)
            triggerAsyncUpdate();
    }
    else
    {
        stopTimer();
    }
}

// Being added to or removed from a window changes isShowing without always sending a visibility
// change, so both events share one handler.
void KlomparAudioProcessorEditor::parentHierarchyChanged()
{
    visibilityChanged();
}

void KlomparAudioProcessorEditor::pollParameterState()
{
    const auto bypassed = readSwitch (bypassParameter);
    if (bypassed != shownBypass)
    {
        shownBypass = bypassed;
        led.setVisible (! bypassed);

        // dimOverlayShown records that the dim is wanted, apart from whether it is currently
        // visible. A dialog may hide the overlay while this stays true, and restoreBypassDim then
        // uses it to bring the dim back.
        if (bypassed != dimOverlayShown)
        {
            dimOverlayShown = bypassed;
            if (bypassed)
                dimOverlay.show (dimOverlayAlpha);
            else
                dimOverlay.hide();
            updateLayering();
        }
    }

    const auto placement = readSwitch (filterPlacementParameter);
    const auto polarity = readSwitch (polarityParameter);
    // Both buttons are redrawn together because a single function updates them.
    if (placement != shownFilterPlacement || polarity != shownPolarity)
    {
        shownFilterPlacement = placement;
        shownPolarity = polarity;
        updateFilterAndPolarityButtons();
    }

    const auto limiterMode = readLimiterMode();
    if (limiterMode != shownLimiterMode)
    {
        shownLimiterMode = limiterMode;
        updateLimiterModeButton();
    }

    const auto channelMode = readSwitch (channelModeParameter);
    if (channelMode != shownChannelMode)
    {
        shownChannelMode = channelMode;
        updateChannelModeButton();
    }

    // The slots and the shortcuts switch change on other threads too (a host restoring its
    // project while the window is open), and a change message can be dropped when the host
    // releases the processor: what the window shows of them is compared on every tick.
    if (slotsDifferFromProcessor())
        showSlotsFromProcessor();

    // The toggle state of the button is the editor's copy of the processor's shortcuts switch.
    if (processor.areUiShortcutsEnabled() != shortcutsButton.getToggleState())
        updateShortcutsButton();
}

void KlomparAudioProcessorEditor::advanceAnimations (juce::uint32 now)
{
    // Every tick moves each animated element on to the same time stamp.
    logoHitArea.tick (now);

    for (auto* overlay : { &dimOverlay, &loadFlashOverlay, &buttonFlashOverlay })
        overlay->tick (now);

    inputFader.tick (now);
    outputFader.tick (now);

    for (auto* readout : { &highPassReadout, &mixReadout, &lowPassReadout })
        readout->tick (now);

    // Hover, the end of an idle wheel gesture and following the parameter.
    delayControl.tick (now);
}

//==============================================================================
void KlomparAudioProcessorEditor::updateChannelModeButton()
{
    const auto layout = processor.getBusesLayout();
    // The channel mode button is live only with exactly two input and two output channels; every
    // other layout shows a fixed, greyed MONO.
    const auto stereoCapable = channelsOf (layout.inputBuses) == 2 && channelsOf (layout.outputBuses) == 2;

    auto toggled = channelModeButton.getToggleState();
    // The toggle follows the parameter even in mono, so the right label returns as soon as the
    // layout becomes stereo again.
    if (channelModeParameter != nullptr)
        toggled = readSwitch (channelModeParameter);
    channelModeButton.setToggleState (toggled, juce::dontSendNotification);

    BarButtonColours colours;
    if (stereoCapable)
    {
        channelModeButton.setInterceptsMouseClicks (true, true);
        channelModeButton.setClickingTogglesState (true);
        channelModeButton.setHoverOutline (false);
        channelModeButton.setAutoContrastText (true);
        channelModeButton.setButtonText (toggled ? "DUAL MONO" : "STEREO");
        colours = toggled ? BarButtonColours { Palette::lightGrey, Palette::black }
                          : BarButtonColours { Palette::darkFill, Palette::white };
    }
    else
    {
        channelModeButton.setClickingTogglesState (false);
        // In mono the button ignores clicks, and its hover is reset so no highlight stays lit.
        channelModeButton.setInterceptsMouseClicks (false, false);
        channelModeButton.setHoverOutline (false);
        channelModeButton.resetHover();
        channelModeButton.setAutoContrastText (false);
        channelModeButton.setButtonText ("MONO");
        colours = { monoFill, Palette::textGrey };
    }

    applyColours (channelModeButton, colours);
}

void KlomparAudioProcessorEditor::updateFilterAndPolarityButtons()
{
    const auto placement = readSwitch (filterPlacementParameter);
    const auto polarity = readSwitch (polarityParameter);

    filterButton.setButtonText (placement ? "FILTERS: POST" : "FILTERS: PRE");
    polarityButton.setButtonText (polarity ? "PH 180" : "PH 0");
    applyColours (filterButton, placement ? switchOn : switchOff);
    applyColours (polarityButton, polarity ? switchOn : switchOff);
}

void KlomparAudioProcessorEditor::updateLimiterModeButton()
{
    // Indexed by limiter mode: 0 is OFF, 1 SAFE and 2 AGGRO.
    static const struct { const char* text; BarButtonColours colours; } modes[] = {
        { "OFF", { Palette::darkFill, Palette::white } },
        { "SAFE", { Palette::lightGrey, Palette::white } },
        { "AGGRO", { Palette::lightGrey, Palette::darkFill } },
    };

    const auto& mode = modes[readLimiterMode()];
    limiterButton.setButtonText (mode.text);
    applyColours (limiterButton, mode.colours);
}

void KlomparAudioProcessorEditor::updateShortcutsButton()
{
    const auto on = processor.areUiShortcutsEnabled();
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    applyColours (shortcutsButton, on ? BarButtonColours { Palette::accentPink, Palette::white }
                                      : BarButtonColours { Palette::darkFill, Palette::white });
}

//==============================================================================
void KlomparAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Broadcasts from any other source are ignored. Several broadcasts before the async update
    // runs collapse into one refresh.
    if (closing || source != &processor || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    slotStatePending = true;
    triggerAsyncUpdate();
}

void KlomparAudioProcessorEditor::handleAsyncUpdate()
{
    // While hidden the request stays pending; visibilityChanged picks it up.
    if (closing || ! isShowing())
        return;

    // exchange clears the flag and reports whether a refresh was requested, so a second update
    // queued behind the first does nothing.
    if (! slotStatePending.exchange (false))
        return;

    showSlotsFromProcessor();
}

//==============================================================================
void KlomparAudioProcessorEditor::flashButton (juce::Component& button, float strength)
{
    buttonFlashOverlay.setFillColour (juce::Colours::white);

    if (auto* bar = dynamic_cast<BarButton*> (&button))
    {
        const auto corners = bar->getRoundedCorners();
        buttonFlashOverlay.setCornerRadius (bar->getCornerRadius());
        buttonFlashOverlay.setRoundedCorners (corners.topLeft, corners.topRight, corners.bottomRight,
                                              corners.bottomLeft);
    }
    else
    {
        buttonFlashOverlay.setCornerRadius (12.0f);
        buttonFlashOverlay.setRoundedCorners (true, true, true, true);
    }

    // The overlay moves into the button's own parent, because button.getBounds is given in that
    // parent's coordinates.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;
    if (buttonFlashOverlay.getParentComponent() != parent)
    {
        if (auto* oldParent = buttonFlashOverlay.getParentComponent())
            oldParent->removeChildComponent (&buttonFlashOverlay);
        // The overlay is moved only when its parent changes, so repeated flashes on the same panel
        // keep it where it is.
        parent->addAndMakeVisible (buttonFlashOverlay, -1);
    }

    buttonFlashOverlay.setBounds (button.getBounds());
    buttonFlashOverlay.toFront (false);
    // The strength is clamped to 0–1 before it reaches the overlay.
    buttonFlashOverlay.flash (flashFadeInMs, flashFadeOutMs, juce::jlimit (0.0f, 1.0f, strength), 1);
}

void KlomparAudioProcessorEditor::flashSlotButton (int slot)
{
    flashButton (slotButton (slot), slotFlashStrength);
    buttonFlashOverlay.flash (flashFadeInMs, flashFadeOutMs, slotFlashStrength, 2);
}

//==============================================================================
void KlomparAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only call-out boxes matter here; the release is deferred, and the safe pointer turns it into
    // a no-op if the editor is deleted first.
    if (closing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
    juce::Timer::callAfterDelay (hoverLockReleaseDelayMs, [editor]
    {
        if (editor != nullptr && ! editor->closing)
            editor->releaseMenuHoverLock();
    });
}

void KlomparAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (closing)
        return;

    // The stored box pointers are cleared so that nothing later treats the dying box as an open
    // menu.
    if (&component == presetBrowserBox.get())
        presetBrowserBox = nullptr;
    if (&component == slotMenuBox.get())
        slotMenuBox = nullptr;

    releaseMenuHoverLock();
}

void KlomparAudioProcessorEditor::releaseMenuHoverLock()
{
    // While the preset browser is still on screen, the bar buttons keep their hover lock.
    if (auto* box = presetBrowserBox.get(); box != nullptr && box->isShowing())
        return;

    for (auto* button : { &previousButton, &presetDisplay, &nextButton })
        button->getProperties().set ("menuHoverLock", false);

    // A closing editor resets the hover at once rather than animating it.
    if (closing)
    {
        for (auto* button : { &previousButton, &presetDisplay, &nextButton })
            button->resetHover();
    }
    else
    {
        updateBarHoverStates();
    }
}

void KlomparAudioProcessorEditor::updateBarHoverStates()
{
    const auto mouse = juce::Desktop::getMousePosition();
    // Screen coordinates are compared on both sides, so a button under the pointer keeps its hover
    // while the others fade out.
    for (auto* button : { &previousButton, &presetDisplay, &nextButton })
        if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
}
