#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/WebLinks.h"
#include "processor/ParameterIds.h"
#include "ui/controls/AnimationClock.h"
#include "ui/controls/Palette.h"

namespace
{
constexpr float buttonFlashStrength = 0.4f;
constexpr int panelFadeMs = 200;
constexpr int numChoices = 3;

// A slot copy that failed flashes the slot it was meant for in red, three times, so it never
// looks like the double white flash of a copy that worked.
constexpr int failureFlashFadeInMs = 60, failureFlashFadeOutMs = 260;
constexpr float failureFlashStrength = 0.6f;
constexpr int failureFlashPulses = 3;
} // namespace

//==============================================================================
class KlomparAudioProcessorEditor::OmbrixGlobalMouseCloser final : public juce::MouseListener
{
public:
    explicit OmbrixGlobalMouseCloser (KlomparAudioProcessorEditor& e) : editor (&e) {}

    // Every mouse-down in the process, in this window or another one, while registered.
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (auto* owner = editor.getComponent(); owner != nullptr && ! owner->closing)
            owner->closeInfoPanelOnOutsideClick (e);
    }

private:
    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor;
};

std::unique_ptr<juce::MouseListener> KlomparAudioProcessorEditor::createGlobalMouseCloser (KlomparAudioProcessorEditor& e)
{
    return std::make_unique<OmbrixGlobalMouseCloser> (e);
}

//==============================================================================
void KlomparAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (closing || button == nullptr)
        return;

    // The attachments of these buttons report every parameter change (automation, presets, slot
    // switches) as a click; only a click made with the mouse flashes or acts.
    const auto boundToggle = button == &channelModeButton || button == &polarityButton || button == &filterButton;
    if (boundToggle && ! pressTracker.isPressing (*button))
        return;

    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetDisplay)
        flashButton (*button, buttonFlashStrength);

    if (button == &previousButton || button == &nextButton)
    {
        stepPreset (button == &nextButton ? 1 : -1);
    }
    else if (button == &presetDisplay)
    {
        togglePresetBrowser();
    }
    else if (button == &slotAButton)
    {
        switchToSlot (0);
    }
    else if (button == &slotBButton)
    {
        switchToSlot (1);
    }
    else if (button == &manualButton)
    {
        Ombrix::web::openInBrowser (juce::URL (Ombrix::web::manualPage));
    }
    else if (button == &websiteButton)
    {
        Ombrix::web::openInBrowser (juce::URL (Ombrix::web::website));
    }
    else if (button == &shortcutsButton)
    {
        processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled());
        updateShortcutsButton();
    }
    else if (button == &limiterButton)
    {
        cycleChoiceParameter (processor.parameters, ParameterIds::limiterButton);
        updateLimiterModeButton();
    }
    else if (button == &channelModeButton)
    {
        // The attachment sets the parameter during this click; caption it afterwards.
        juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
        juce::MessageManager::callAsync ([editor]
        {
            if (editor != nullptr && ! editor->closing)
                editor->updateChannelModeButton();
        });
    }
}

void KlomparAudioProcessorEditor::handleCommandMessage (int command)
{
    if (closing)
        return;

    switch (command)
    {
        case togglePanel:
        {
            const auto show = ! plusButton.getToggleState();
            plusButton.setToggleState (show, juce::dontSendNotification);
            setControlsPanelVisible (show);
            break;
        }

        case switchSlot:
            switchToSlot (processor.getActiveSlot() == 0 ? 1 : 0);
            break;

        case toggleBypass:
            if (auto* bypass = processor.parameters.getParameter (ParameterIds::bypassOn))
            {
                bypass->beginChangeGesture();
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlot:
            copySlotAndFlash (processor.getActiveSlot(), 1 - processor.getActiveSlot());
            break;

        case presetBrowser:
            togglePresetBrowser();
            break;

        case nextPreset:
            buttonClicked (&nextButton);
            break;

        case previousPreset:
            buttonClicked (&previousButton);
            break;

        default:
            break;
    }
}

// A click on the slot that is already active still asks the processor and refreshes the display.
void KlomparAudioProcessorEditor::switchToSlot (int slot)
{
    if (slot == 0)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    // The processor refuses a slot that holds no valid state and keeps the other one active; the
    // buttons and the mirror show the slot that really is active.
    const auto active = processor.getActiveSlot();
    slotAButton.setActive (active == 0);
    slotBButton.setActive (active == 1);
    activeSlot = active;
    updateSlotPresetName (active);
    syncSlotFromProcessor (active);
    updatePresetDisplay();
}

// The command and the slot menu's copy row: the target flashes twice in white when the copy
// worked, in red when the processor refused it or ran out of memory (both slots are then as they
// were).
void KlomparAudioProcessorEditor::copySlotAndFlash (int source, int target)
{
    auto copied = false;
    try
    {
        copied = processor.copySlot (source, target);
    }
    catch (const std::exception&)
    {
    }

    if (copied)
    {
        refreshSlot (target);
        flashSlotButton (target);
    }
    else
    {
        flashSlotCopyFailure (target);
    }
}

void KlomparAudioProcessorEditor::flashSlotCopyFailure (int slot)
{
    flashButton (slotButton (slot), failureFlashStrength);
    buttonFlashOverlay.setFillColour (Palette::meterRed);
    buttonFlashOverlay.flash (failureFlashFadeInMs, failureFlashFadeOutMs, failureFlashStrength, failureFlashPulses);
}

//==============================================================================
// The animator's fade-in makes the panel visible itself, from alpha 0. It does nothing to a panel
// that is already visible at full alpha, and it takes over a fade-out still running on the panel,
// whose end would otherwise hide the panel again; so the panel must not be made visible first.
void KlomparAudioProcessorEditor::fadeInPanel (juce::Component& panel)
{
    panelAnimator.fadeIn (&panel, panelFadeMs);
}

void KlomparAudioProcessorEditor::setControlsPanelVisible (bool show)
{
    plusButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        pollParameterState();
        fadeInPanel (controlsPanel);
    }
    else
    {
        // The animator fades a proxy image; the panel itself goes at once.
        if (controlsPanel.isShowing())
            panelAnimator.fadeOut (&controlsPanel, panelFadeMs);
        controlsPanel.setVisible (false);
    }

    updateLayering();
}

void KlomparAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        if (infoPanel.isShowing())
            panelAnimator.fadeOut (&infoPanel, panelFadeMs);
        infoPanel.setVisible (false);
        setGlobalMouseCloserRegistered (false);
    }
    else
    {
        fadeInPanel (infoPanel);
        setGlobalMouseCloserRegistered (true);
    }

    updateLayering();
}

void KlomparAudioProcessorEditor::setGlobalMouseCloserRegistered (bool shouldBeRegistered)
{
    if (shouldBeRegistered == globalCloserRegistered)
        return;

    if (shouldBeRegistered)
        juce::Desktop::getInstance().addGlobalMouseListener (globalMouseCloser.get());
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (globalMouseCloser.get());

    globalCloserRegistered = shouldBeRegistered;
}

//==============================================================================
// The logo toggles the panel itself, so a click on it is never an outside click; and a hosted
// dialog takes every click, so the panel beneath it stays as it is.
bool KlomparAudioProcessorEditor::shouldCloseInfoPanel (juce::Point<int> screenPosition) const
{
    return infoPanel.isVisible()
        && dialogCount == 0
        && ! infoPanel.getScreenBounds().contains (screenPosition)
        && ! logoHitArea.getScreenBounds().contains (screenPosition);
}

// True when the click closes the panel, or when the other handler of the same click already did.
// The panel closes on a posted call, after the click has reached whatever it landed on.
bool KlomparAudioProcessorEditor::closeInfoPanelOnOutsideClick (const juce::MouseEvent& e)
{
    const auto now = Ombrix::ui::animationNow();
    const auto position = e.getScreenPosition();

    if (now == lastCloseClickTime && position == lastCloseClickPosition)
        return true;

    if (! shouldCloseInfoPanel (position))
        return false;

    lastCloseClickTime = now;
    lastCloseClickPosition = position;

    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
    juce::MessageManager::callAsync ([editor]
    {
        if (editor != nullptr && ! editor->closing && editor->infoPanel.isVisible())
            editor->toggleInfoPanel();
    });
    return true;
}

// A click on the bare window closes the info panel, or else gives the window the keyboard focus
// so that the shortcuts work.
void KlomparAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (closing || closeInfoPanelOnOutsideClick (e) || e.eventComponent != this)
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && ! isParentOf (focused))
        grabKeyboardFocus();
}

//==============================================================================
int KlomparAudioProcessorEditor::getChoiceIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return 0;

    const auto index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    return index < 0 ? 0 : juce::jmin (index, numChoices - 1);
}

void KlomparAudioProcessorEditor::setChoiceParameter (juce::AudioProcessorValueTreeState& state,
                                                      const juce::String& id, int index)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) juce::jlimit (0, numChoices - 1, index)));
    parameter->endChangeGesture();
}

int KlomparAudioProcessorEditor::cycleChoiceParameter (juce::AudioProcessorValueTreeState& state,
                                                       const juce::String& id)
{
    const auto next = (getChoiceIndex (state, id) + 1) % numChoices;
    setChoiceParameter (state, id, next);
    return next;
}
