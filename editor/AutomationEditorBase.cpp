/*
 * Implements the AAX automation gesture. Controls are tagged with a parameter index through a
 * component property, and the editor owns a shield component that exists only under AAX. The
 * shield's hitTest and mouseDown both check the live modifier state. They then search the editor's
 * components beneath the shield for the nearest tagged ancestor of the control that was hit.
 * mouseDown stores the index it finds, and getControlParameterIndex returns that index when the
 * host asks about the shield. A ComponentListener keeps the shield the editor's size and its
 * topmost child.
 */
#include "editor/AutomationEditorBase.h"

#include "editor/KeyStateSource.h"
#include "processor/ProcessWideValues.h"

namespace ombAaxAutomation
{
namespace
{
bool isAax (const juce::AudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_AAX;
}

bool isInsideTextEditor (juce::Component* component, const juce::Component& top)
{
    // Walks from the hit component up to, but not including, the top component; a TextEditor
    // anywhere on that chain means the click belongs to text input.
    for (; component != nullptr && component != &top; component = component->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (component) != nullptr)
            return true;

    return false;
}
} // namespace

int getAutomationModifierMode()
{
    const auto keys = readKeyState();

    // Each disqualifying condition returns at once, so Ctrl + Windows + Shift is not a gesture,
    // while Ctrl + Windows + Alt gives gestureWithAlt.
    if (keys.rightButton || keys.middleButton || keys.shift || ! keys.windowsKey || ! keys.ctrl)
        return notAGesture;

    return keys.alt ? gestureWithAlt : gesture;
}

void setParameterProperty (juce::Component& control,
                           juce::AudioProcessorValueTreeState& parameters,
                           const juce::String& parameterId)
{
    if (! isAax (parameters.processor))
        return;

    auto& properties = control.getProperties();
    // Removing the property first means a control re-bound to an unknown or non-automatable
    // parameter loses its old index instead of keeping it.
    properties.remove (Ombrix::automationParameterProperty);

    if (auto* parameter = parameters.getParameter (parameterId); parameter != nullptr && parameter->isAutomatable())
        properties.set (Ombrix::automationParameterProperty, parameter->getParameterIndex());
}

//==============================================================================
Editor::Editor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    // With no shield, getControlParameterIndex returns -1 for every component.
    if (isAax (processorToEdit))
        shield = std::make_unique<GestureShield> (*this);
}

// The shield (a member) unregisters and removes itself before the AudioProcessorEditor part goes.
Editor::~Editor() = default;

int Editor::getControlParameterIndex (juce::Component& component)
{
    // Only the shield itself answers, because it lies on top and is what the host sees under the
    // mouse.
    if (shield != nullptr && &component == shield.get())
        return shield->getParameterIndex();

    return -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& owner)
    : editor (owner)
{
    setMouseClickGrabsKeyboardFocus (false);
    // The shield takes clicks itself but not for children; whether it takes one at all is decided
    // by hitTest.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setVisible (true);

    // Z-order -1 puts the shield in front of the children present now; children added later are
    // handled by componentChildrenChanged.
    editor.addAndMakeVisible (this, -1);
    setBounds (editor.getLocalBounds());
    // The destructor removes this listener before the editor part of the object goes.
    editor.addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    editor.removeComponentListener (this);
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (editor.getLocalBounds());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // Bringing ourselves to the front changes the editor's children once more.
    if (inReorder)
        return;

    // The setter clears inReorder when this scope ends, so the next real child change brings the
    // shield forward again.
    const juce::ScopedValueSetter<bool> reordering (inReorder, true);
    toFront (false);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // inHitSearch is tested first so the nested getComponentAt during a search passes through the
    // shield; any true condition lets the click fall to the control beneath.
    if (inHitSearch || ! readKeyState().leftButton || getAutomationModifierMode() == notAGesture
        || juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    return findParameterAt ({ x, y }).found;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first so a click that is not a gesture never leaves an earlier gesture's parameter
    // behind.
    parameterIndex = -1;

    if (getAutomationModifierMode() == notAGesture)
        return;

    const auto& mods = event.mods;
    // The event's own buttons are checked as well as the live key state read by
    // getAutomationModifierMode.
    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
        return;

    const auto result = findParameterAt (event.getPosition());
    parameterIndex = result.found ? result.parameterIndex : -1;
}

Editor::GestureShield::SearchResult Editor::GestureShield::findParameterAt (juce::Point<int> point)
{
    // While set, hitTest returns false, so getComponentAt below passes through the shield and
    // finds the real control.
    const juce::ScopedValueSetter<bool> searching (inHitSearch, true);

    auto* hit = editor.getComponentAt (editor.getLocalPoint (this, point));

    if (hit == nullptr || isInsideTextEditor (hit, editor))
        return {};

    for (auto* component = hit; component != nullptr && component != &editor;
         component = component->getParentComponent())
    {
        // A disabled control, or a disabled ancestor reached before any tag, ends the search with
        // nothing found.
        if (! component->isEnabled())
            return {};

        if (const auto* tag = component->getProperties().getVarPointer (Ombrix::automationParameterProperty))
        {
            const auto& parameters = editor.processor.getParameters();
            // A tag that is not an integer becomes -1 while found stays true, so hitTest still
            // claims the click but mouseDown stores -1.
            const auto index = (tag->isInt() || tag->isInt64()) ? static_cast<int> (*tag) : -1;
            const auto valid = juce::isPositiveAndBelow (index, parameters.size())
                               && parameters.getUnchecked (index)->isAutomatable();
            return { true, valid ? index : -1 };
        }
    }

    return {};
}
} // namespace ombAaxAutomation
