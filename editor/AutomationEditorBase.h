#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The base of the plug-in window. Under AAX the host asks the editor which parameter belongs to
// the component under the mouse (the Ctrl + Windows-key click that opens a parameter's
// automation). Our controls do not map themselves to parameters, so the base answers for all of
// them: a transparent shield over the whole window takes a left click only while that key
// combination is held, finds the tagged control underneath and reports its parameter as its own.
// Under every other wrapper type there is no shield and no control is tagged.
namespace ombAaxAutomation
{
// Modifier modes of the automation gesture, from getAutomationModifierMode().
enum ModifierMode
{
    notAGesture = 0,
    gesture = 1,
    gestureWithAlt = 2
};

// The modifier mode from the live keyboard and mouse state, read afresh on every call: a gesture
// needs Ctrl and a Windows key, without Shift and with neither the right nor the middle mouse
// button down; Alt may be held as well.
int getAutomationModifierMode();

// Tags a control with the index of the parameter `parameterId` (the component property
// Ombrix::automationParameterProperty), under AAX only. A stale tag is removed first; an unknown
// or non-automatable parameter leaves the control untagged. Message thread.
void setParameterProperty (juce::Component& control,
                           juce::AudioProcessorValueTreeState& parameters,
                           const juce::String& parameterId);

class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (juce::AudioProcessor&);
    ~Editor() override;

    // The parameter found by the shield's latest mouse-down when asked about the shield itself;
    // -1 for every other component and whenever there is no shield.
    int getControlParameterIndex (juce::Component&) override;

    // Transparent, always the editor's topmost child and as large as the editor. It claims a
    // mouse-down only for the automation gesture over a tagged, enabled control, and does
    // nothing with the click except remember that control's parameter.
    class GestureShield final : public juce::Component,
                                private juce::ComponentListener
    {
    public:
        explicit GestureShield (Editor& owner);
        ~GestureShield() override;

        struct SearchResult
        {
            bool found = false;
            int parameterIndex = -1; // -1 when the tag names no automatable parameter
        };

        // The tagged control under `point` (shield coordinates), seen through the shield.
        SearchResult findParameterAt (juce::Point<int> point);

        int getParameterIndex() const noexcept { return parameterIndex; }

        bool hitTest (int x, int y) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged (juce::Component&) override;

        int parameterIndex = -1;
        Editor& editor;
        bool inHitSearch = false; // while set, hitTest is false so the search sees through us
        bool inReorder = false;   // while set, we are bringing ourselves to the front

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
    };

    // The shield, or null when the processor is not running under AAX.
    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace ombAaxAutomation
