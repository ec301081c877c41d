/*
 * Binds the editor's controls to processor parameters. The pedal knobs, faders, small filter and
 * mix knobs and the phase delay control are styled, attached through slider or button attachments
 * and, under AAX, tagged for the automation gesture. The meters get reading callbacks, and the
 * small knobs get text overlays driven by their drag and value callbacks. detachWidgetCallbacks
 * undoes those callbacks and ends any change gesture still open, so it must run while the
 * processor's parameters can still be reached.
 */
#include "editor/KlomparAudioProcessorEditor.h"

#include "processor/ParameterIds.h"
#include "ui/controls/AnimationClock.h"
#include "ui/controls/OmbrixWhiteSmallKnobVectorLNF.h"

namespace
{
constexpr float pedalKnobFontHeight = 18.0f;
constexpr float smallKnobFontHeight = 16.0f;
constexpr float maxPhaseDelayMs = 6.0f;

// An id that does not resolve is ignored.
void endChangeGesture (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    if (auto* parameter = state.getParameter (parameterId))
        parameter->endChangeGesture();
}
} // namespace

//==============================================================================
std::unique_ptr<KlomparAudioProcessorEditor::SliderAttachment>
KlomparAudioProcessorEditor::makeSliderAttachment (const juce::String& parameterId, juce::Slider& slider)
{
    auto& state = processor.parameters;
    // An unknown id leaves the control with no attachment and no tag, and the caller's attachment
    // pointer ends up null.
    if (state.getParameter (parameterId) == nullptr)
        return {};

    auto attachment = std::make_unique<SliderAttachment> (state, parameterId, slider);
    // The tag names the same parameter the control was just bound to.
    ombAaxAutomation::setParameterProperty (slider, state, parameterId);
    return attachment;
}

std::unique_ptr<KlomparAudioProcessorEditor::ButtonAttachment>
KlomparAudioProcessorEditor::makeButtonAttachment (const juce::String& parameterId, juce::Button& button)
{
    auto& state = processor.parameters;
    if (state.getParameter (parameterId) == nullptr)
        return {};

    auto attachment = std::make_unique<ButtonAttachment> (state, parameterId, button);
    ombAaxAutomation::setParameterProperty (button, state, parameterId);
    return attachment;
}

void KlomparAudioProcessorEditor::setupPedalKnob (InteractiveSlider& knob, float valueFontHeight)
{
    // Pedal knobs are direct children of the editor, while the small knobs go on controlsPanel.
    addAndMakeVisible (knob, -1);
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.getProperties().set ("knob_type", "od");
    knob.setValueFontHeight (valueFontHeight);
    knob.repaint();
    // Pedal knobs show their value text in white; the small knobs use black.
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
}

void KlomparAudioProcessorEditor::setupSmallKnob (InteractiveSlider& knob, const juce::String& knobType,
                                                  float valueFontHeight)
{
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.getProperties().set ("knob_type", knobType);
    knob.setValueFontHeight (valueFontHeight);
    knob.repaint();
}

void KlomparAudioProcessorEditor::setDoubleClickDefault (juce::Slider& slider, const juce::String& parameterId)
{
    // If the id is unknown, double-click returns to the value the slider held when this ran.
    auto value = slider.getValue();
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        value = parameter->convertFrom0to1 (parameter->getDefaultValue());

    slider.setDoubleClickReturnValue (true, value);
}

void KlomparAudioProcessorEditor::attachKnobTextOverlay (SmallKnobTextOverlay& readout, InteractiveSlider& knob,
                                                         const juce::String& label, bool percentMode)
{
    // Readouts sit on controlsPanel, the same parent as their small knobs.
    controlsPanel.addAndMakeVisible (readout, -1);
    readout.setLabelText (label);
    readout.setPercentMode (percentMode);
    readout.setKnob (&knob);
}

//==============================================================================
void KlomparAudioProcessorEditor::bindPedalKnobs()
{
    // The entries hold references to the editor's members, so assigning k.attachment in the loop
    // writes the editor's own pointers even though the array is const.
    const struct { InteractiveSlider& knob; std::unique_ptr<SliderAttachment>& attachment; const char* id; } knobs[] = {
        { sensitivityKnob, sensitivityAttachment, ParameterIds::klmpPedalSensitivity },
        { outputKnob, outputKnobAttachment, ParameterIds::klmpPedalOutput },
        { amountKnob, amountAttachment, ParameterIds::klmpPedalKlmp },
    };

    for (const auto& k : knobs)
    {
        setupPedalKnob (k.knob, pedalKnobFontHeight);
        k.attachment = makeSliderAttachment (k.id, k.knob);
        setDoubleClickDefault (k.knob, k.id);
    }
}

void KlomparAudioProcessorEditor::bindFadersAndMeters()
{
    addAndMakeVisible (inputFader);
    inputFader.setThumbHeight (16);
    // The faders get no double-click default, unlike the knobs.
    inputGainAttachment = makeSliderAttachment (ParameterIds::inputGain, inputFader);

    addAndMakeVisible (outputFader);
    outputFader.setThumbHeight (16);
    outputGainAttachment = makeSliderAttachment (ParameterIds::outputGain, outputFader);

    addAndMakeVisible (inputMeter);
    // Each meter is placed behind its fader so the fader draws over the level.
    inputMeter.toBehind (&inputFader);
    addAndMakeVisible (outputMeter);
    outputMeter.toBehind (&outputFader);

    // The meters read what the audio thread and the processor's meter timer last wrote; the
    // transport copy is refreshed by the editor's timer.
    inputMeter.setSources ([this] { return processor.getInputMeterLevel(); }, [this] { return transportActiveCopy; });
    outputMeter.setSources ([this] { return processor.getOutputMeterLevel(); }, [this] { return transportActiveCopy; });
}

void KlomparAudioProcessorEditor::bindDelayControl()
{
    // The parameter is looked up on every call: the callbacks must stay harmless when the id is
    // missing from the parameter state.
    auto* state = &processor.parameters;
    // The lambda captures a pointer to the parameter state, not the editor.
    const auto delayParameter = [state] { return state->getParameter (ParameterIds::msDelayForPhase); };

    delayControl.setCallbacks (
        [delayParameter]
        {
            auto* parameter = delayParameter();
            // Converts the normalised value to milliseconds; with no parameter the control reads
            // 0.
            return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
        },
        [delayParameter] (float ms)
        {
            if (auto* parameter = delayParameter())
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, maxPhaseDelayMs, ms)));
        },
        [delayParameter]
        {
            // The begin and end callbacks bracket the control's changes as one host gesture.
            if (auto* parameter = delayParameter())
                parameter->beginChangeGesture();
        },
        [delayParameter]
        {
            if (auto* parameter = delayParameter())
                parameter->endChangeGesture();
        });
}

void KlomparAudioProcessorEditor::bindSmallKnobs()
{
    const struct
    {
        InteractiveSlider& knob;
        SmallKnobTextOverlay& readout;
        std::unique_ptr<SliderAttachment>& attachment;
        const char* id;
        const char* label;
        bool percentMode;
    } knobs[] = {
        { highPassKnob, highPassReadout, highPassAttachment, ParameterIds::hpfHz, "hpf", false },
        { mixKnob, mixReadout, mixAttachment, ParameterIds::globalMix, "mix", true },
        { lowPassKnob, lowPassReadout, lowPassAttachment, ParameterIds::lpfHz, "lpf", false },
    };

    for (const auto& k : knobs)
    {
        setupSmallKnob (k.knob, "white", smallKnobFontHeight);
        // All three knobs share the one instance returned by getInstance.
        k.knob.setLookAndFeel (&OmbrixWhiteSmallKnobVectorLNF::getInstance());
        // No text suffix: the parameters' value texts, which the attachment installs, already end
        // in " Hz" or "%", and the slider would append the suffix a second time.
        k.knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
        k.attachment = makeSliderAttachment (k.id, k.knob);
        setDoubleClickDefault (k.knob, k.id);
        // These knobs live in controlsPanel, so they show and hide with it.
        controlsPanel.addAndMakeVisible (k.knob);
        // Only the mix readout uses percent mode; hpf and lpf do not.
        attachKnobTextOverlay (k.readout, k.knob, k.label, k.percentMode);
    }
}

// The callbacks stored in the editor's own children capture the editor directly: the children
// die with it, and the destructor empties the callbacks before anything else goes.
void KlomparAudioProcessorEditor::installWidgetCallbacks()
{
    // Each pair's readout pointer is copied into the knob's lambdas, so each knob drives only its
    // own readout.
    for (auto [knob, readout] : { std::pair { &highPassKnob, &highPassReadout }, std::pair { &mixKnob, &mixReadout },
                                  std::pair { &lowPassKnob, &lowPassReadout } })
    {
        knob->onDragStart = [readout] { readout->beginInteraction(); };
        knob->onValueChange = [readout] { readout->updateText(); };
        // The end of a drag passes the animation clock's current time to the readout.
        knob->onDragEnd = [readout] { readout->endInteraction (Ombrix::ui::animationNow()); };
    }

    // Both handlers capture the editor; detachWidgetCallbacks clears them.
    logoHitArea.onClick = [this] { toggleInfoPanel(); };
    plusButton.onClick = [this] { setControlsPanelVisible (plusButton.getToggleState()); };

    // A right-click on "A" or "B" never clicks them (BarButton reports it through onRightClick);
    // the slot menu that it opens is not part of this window yet.
}

void KlomparAudioProcessorEditor::detachWidgetCallbacks()
{
    // Clears every callback that captures the editor or a readout, including the right-click
    // handlers, which installWidgetCallbacks does not set.
    plusButton.onClick = nullptr;
    logoHitArea.onClick = nullptr;
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;

    for (auto* knob : { &highPassKnob, &mixKnob, &lowPassKnob })
    {
        knob->onValueChange = nullptr;
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
    }

    // A drag still running when the window closes has told the host a gesture began; end it
    // while the parameters can still be reached. The framework's slider attachments end their
    // gesture when the drag ends, not when they are deleted in the middle of one.
    const std::pair<juce::Slider*, const char*> boundSliders[] = {
        { &sensitivityKnob, ParameterIds::klmpPedalSensitivity }, { &outputKnob, ParameterIds::klmpPedalOutput },
        { &amountKnob, ParameterIds::klmpPedalKlmp },             { &inputFader, ParameterIds::inputGain },
        { &outputFader, ParameterIds::outputGain },               { &highPassKnob, ParameterIds::hpfHz },
        { &mixKnob, ParameterIds::globalMix },                    { &lowPassKnob, ParameterIds::lpfHz },
    };
    for (auto [slider, parameterId] : boundSliders)
        if (slider->getThumbBeingDragged() >= 0)
            endChangeGesture (processor.parameters, parameterId);

    // A wheel gesture can also be left open, so either state ends the delay gesture.
    if (delayControl.isDragging() || delayControl.isWheelGestureOpen())
        endChangeGesture (processor.parameters, ParameterIds::msDelayForPhase);

    // Empty callbacks stop the delay control from reaching the parameter state from here on.
    delayControl.setCallbacks ({}, {}, {}, {});
}
