#pragma once

#include "ui/controls/PanelPainting.h"
#include "ui/dialogs/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace OmbDialog
{
// One row of the preset browser.
struct PresetBrowserItem
{
    enum Kind
    {
        folder = 0,
        preset = 1,
        separator = 2,
        saveAction = 3,
        deleteAction = 4
    };

    int kind = preset;
    juce::String id;    // preset rows: the preset name; folder rows: the folder key (may be empty)
    juce::String label; // what folder and preset rows show
    bool isCurrent = false;
};

// A list box that highlights the row under the mouse. It listens to the mouse over its rows (the
// viewport's content component and all its children), so the highlight follows the pointer
// wherever the rows are scrolled.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    int getHoveredRow() const noexcept { return hoveredRow; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    void listenToViewedContent();
    void updateHover (const juce::MouseEvent&);
    bool comesFromViewedContent (const juce::MouseEvent&) const;

    juce::WeakReference<juce::Component> listenedContent;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE (HoverListBox)
};

// The preset browser's panel: folder headers that fold and unfold their presets, the presets with
// a check mark before the current one, a separator, "Save Preset" and "Delete Current Preset".
// It sizes itself (and the call-out box it sits in) to at most 14 rows; longer lists scroll.
//
// Row actions are reported through callbacks and end with onDismiss; closing the box is the
// owner's task. Folder states live in the owner's map when one is given, so they survive
// between openings; a folder missing from the map is expanded. Message thread only.
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    static constexpr int rowHeight = 28;
    static constexpr int maxVisibleRows = 14;
    static constexpr int margin = 4; // around the list, on every side

    PresetCalloutContent (std::vector<PresetBrowserItem> rows,
                          std::function<void (const juce::String&)> onPresetSelected,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool canDelete,
                          std::map<juce::String, bool>* folderState,
                          std::function<void()> onDismiss);

    // Where the call-out box's top-left corner belongs, in its parent's coordinates; the content
    // puts the box back there whenever it resizes it.
    void setWantedBoxPosition (juce::Point<int> position);

    // The content height for a number of visible rows: 14 rows at most, plus the margins.
    static int heightForRows (int visibleRows);

    const std::vector<PresetBrowserItem>& getVisibleRows() const noexcept { return visibleRows; }
    HoverListBox& getList() noexcept { return list; }
    const Ombrix::ui::ModalMessageLabel& getNotice() const noexcept { return notice; }

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    std::map<juce::String, bool>& folderMap() noexcept;
    static juce::String folderKeyOf (const PresetBrowserItem&);
    bool isFolderExpanded (const PresetBrowserItem&);
    void toggleFolder (const PresetBrowserItem&);
    void rebuildVisibleRows();
    int findCurrentPresetRow() const;
    void scrollToRow (int index);
    void fitToContent();
    static void dismiss (const juce::Component::SafePointer<PresetCalloutContent>&);

    Ombrix::ui::ModalMessageLabel notice;
    std::vector<PresetBrowserItem> visibleRows;
    std::vector<PresetBrowserItem> items;
    std::map<juce::String, bool>* folderState;
    std::map<juce::String, bool> ownFolderState;
    std::function<void (const juce::String&)> onPresetSelected;
    std::function<void()> onSave, onDelete, onDismiss;
    bool canDelete;
    juce::Point<int> wantedBoxPosition;
    bool hasWantedBoxPosition = false;
    bool scrollToCurrentPending = false;
    juce::String lastToggledFolder;
    bool folderJustToggled = false;
    HoverListBox list { "PresetList", nullptr }; // its model is set once this content is built

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

// The browser panel's look: the shadowed panel style made from a base colour.
PanelStyle makeCalloutPanelStyle (juce::Colour base);
} // namespace OmbDialog
