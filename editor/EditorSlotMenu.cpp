#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/StateClipboard.h"
#include "processor/SlotBlocks.h"

#include <functional>

namespace
{
constexpr int menuWidth = 160, menuHeight = 128;
constexpr int rowHeight = 32, rowTextInset = 16;
constexpr float rowFontHeight = 18.0f, rowCornerRadius = 12.0f;
constexpr int menuFadeInMs = 250;

// The call-out box's target lies this far above the slot button, so the menu opens just below it.
constexpr int targetLift = 12;

constexpr float pasteFlashStrength = 0.35f, resetFlashStrength = 0.3f;

// The slot menu: four rows stacked in a call-out box under "A" or "B". Each row runs its action
// and then closes the menu.
class OmbStateMenu final : public juce::Component
{
public:
    using Action = std::function<void()>;

    OmbStateMenu (const juce::String& copySlotsText, bool pasteEnabled, Action copySlots, Action copyState,
                  Action pasteState, Action reset, Action dismissMenu)
        : copySlotsRow (copySlotsText, makeMediumFont (rowFontHeight)),
          dismiss (std::move (dismissMenu))
    {
        setOpaque (false);
        addRow (copySlotsRow, true, false, std::move (copySlots));
        addRow (copyStateRow, false, false, std::move (copyState));
        addRow (pasteStateRow, false, false, std::move (pasteState));
        addRow (resetRow, false, true, std::move (reset));
        pasteStateRow.setEnabled (pasteEnabled);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        for (auto* row : { &copySlotsRow, &copyStateRow, &pasteStateRow, &resetRow })
            row->setBounds (area.removeFromTop (juce::jmin (rowHeight, area.getHeight())));
    }

private:
    void addRow (BarButton& row, bool roundTop, bool roundBottom, Action action)
    {
        addAndMakeVisible (row);
        row.setLightText (true);
        row.setTextJustification (juce::Justification::centredLeft);
        row.setTextInset (rowTextInset);
        row.setFlatHoverFill (true);
        row.setCornerRadius (rowCornerRadius);
        row.setRoundedCorners (roundTop, roundTop, roundBottom, roundBottom);

        // The captures are copied before running: the action may end in the menu's deletion.
        juce::Component::SafePointer<OmbStateMenu> menu (this);
        row.onClick = [menu, action = std::move (action)]
        {
            const auto menuRef = menu;
            const auto run = action;
            if (run)
                run();
            if (menuRef != nullptr)
                if (const auto close = menuRef->dismiss)
                    close();
        };
    }

    // The box that shows the menu draws with this look-and-feel; the box goes before its content
    // does, so holding it here keeps it alive for a box that outlives the editor (one still
    // fading out when the window closes).
    juce::SharedResourcePointer<TransparentCalloutLookAndFeel> boxLookAndFeel;

    BarButton copySlotsRow;
    BarButton copyStateRow { "Copy state", makeMediumFont (rowFontHeight) };
    BarButton pasteStateRow { "Paste state", makeMediumFont (rowFontHeight) };
    BarButton resetRow { "Reset to default", makeMediumFont (rowFontHeight) };
    Action dismiss;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbStateMenu)
};
} // namespace

//==============================================================================
void KlomparAudioProcessorEditor::showStateMenu (int slot, juce::Component& button)
{
    if (closing)
        return;

    // Also a box that a click outside has already hidden: until the framework deletes it, it
    // still has the editor as its listener, which closing it removes.
    slot = juce::jlimit (0, 1, slot);
    if (slotMenuBox != nullptr)
        closeStateMenu();
    closePresetBrowser();

    juce::MemoryBlock clipboardState;
    {
        auto& clipboard = getStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlock (clipboardState, clipboard.state);
    }

    // Each action finds the editor through a weak reference: the box may outlive it.
    using EditorRef = juce::Component::SafePointer<KlomparAudioProcessorEditor>;
    const auto withEditor = [editor = EditorRef (this)] (std::function<void (KlomparAudioProcessorEditor&)> action)
    {
        return [editor, action]
        {
            if (editor != nullptr && ! editor->closing)
                action (*editor);
        };
    };
    const auto other = 1 - slot;

    auto menu = std::make_unique<OmbStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        isPasteable (clipboardState),
        withEditor ([slot, other] (KlomparAudioProcessorEditor& e) { e.copySlotAndFlash (slot, other); }),
        withEditor ([slot] (KlomparAudioProcessorEditor& e)
        {
            if (e.copySlotState (slot))
                e.flashSlotButton (slot);
        }),
        withEditor ([slot] (KlomparAudioProcessorEditor& e)
        {
            if (e.pasteSlotState (slot))
                e.flashButton (e.slotButton (slot), pasteFlashStrength);
        }),
        withEditor ([slot] (KlomparAudioProcessorEditor& e)
        {
            if (e.processor.resetSlotToDefault (slot))
            {
                e.refreshSlot (slot);
                e.flashButton (e.slotButton (slot), resetFlashStrength);
            }
        }),
        withEditor ([] (KlomparAudioProcessorEditor& e) { e.closeStateMenu(); }));
    menu->setSize (menuWidth, menuHeight);

    const juce::Rectangle<int> target { button.getX(), button.getY() - targetLift, button.getWidth(), button.getHeight() };
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), target, this);
    box.setLookAndFeel (&calloutLookAndFeel.get()); // the menu shares it and keeps it alive
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeInMs);

    slotMenuBox = &box;
    updateLayering();
}

//==============================================================================
bool KlomparAudioProcessorEditor::isPasteable (const juce::MemoryBlock& state) const
{
    return isPasteableState (state, processor.parameters);
}

// The state block comes from the processor (the live state for the active slot); the name, flags
// and baseline from the editor's mirror of the slot, brought up to date with the processor under
// the same hold of the lock a host restore takes, so that all of them belong to one state.
bool KlomparAudioProcessorEditor::copySlotState (int slot)
{
    slot = juce::jlimit (0, 1, slot);
    const auto s = (size_t) slot;

    juce::MemoryBlock block;
    {
        const juce::ScopedLock lock (processor.getStateOperationLock());
        if (! processor.getSlotStateBlob (slot, block))
            return false;
        mirrorSlotsFromProcessor();
    }
    showMirroredSlots();

    const auto name = slotPresetNames[s].trim();
    const std::vector<float> baseline (slotBaselines[s].begin(), slotBaselines[s].end());

    auto& clipboard = getStateClipboard();
    const juce::ScopedLock lock (clipboard.lock);
    clipboard.state.swapWith (block);
    clipboard.presetName = name.isNotEmpty() ? name : juce::String (defaultSlotName);
    clipboard.dirty = slotDirty[s];
    clipboard.hasBaseline = slotHasBaseline[s];
    clipboard.baseline = baseline;
    return true;
}

bool KlomparAudioProcessorEditor::pasteSlotState (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    juce::MemoryBlock state;
    juce::String name;
    bool dirty = false, hasBaseline = false;
    std::vector<float> baseline;
    {
        auto& clipboard = getStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlock (state, clipboard.state);
        name = clipboard.presetName;
        dirty = clipboard.dirty;
        hasBaseline = clipboard.hasBaseline;
        baseline = clipboard.baseline;
    }

    if (! isPasteable (state) || ! processor.storeSlotState (slot, state))
        return false;

    processor.setSlotMetadata (slot, name.trim().isNotEmpty() ? name : juce::String (defaultSlotName), dirty,
                               hasBaseline, baseline);
    refreshSlot (slot);
    return true;
}
