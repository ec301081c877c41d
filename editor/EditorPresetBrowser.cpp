#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/PresetPaths.h"
#include "presets/PresetManager.h"
#include "ui/dialogs/OmbDialog.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <algorithm>

namespace
{
using OmbDialog::PresetBrowserItem;

constexpr int browserWidth = 406;
constexpr int browserLeftOfPreviousButton = 80; // the browser hangs left of "<" by this much
constexpr int browserGapBelowBar = 6;
constexpr int browserFadeInMs = 250;
constexpr int rowsReserved = 256;
constexpr int firstRepositionDelayMs = 1, secondRepositionDelayMs = 16;

constexpr int loadFlashFadeInMs = 50, loadFlashFadeOutMs = 300, loadFlashPulses = 1;
constexpr float loadFlashAlpha = 0.4f;

const juce::String factoryTag ("Factory");
const juce::String untaggedFolderId ("User");

// The text after the last "/", or the whole name when it has none or ends with one.
juce::String leafForMatching (const juce::String& fullName)
{
    const auto leaf = fullName.fromLastOccurrenceOf ("/", false, false);
    return leaf.isNotEmpty() ? leaf : fullName;
}

PresetBrowserItem presetRow (const PresetListEntry& entry, const juce::String& currentName)
{
    return { PresetBrowserItem::preset, entry.fullName, entry.displayName, entry.fullName == currentName };
}

// Rows shown for a folder state: folder headers always, presets only below an expanded folder.
int countVisibleRows (const std::vector<PresetBrowserItem>& rows, const std::map<juce::String, bool>& expandedFolders)
{
    auto count = 0;
    auto expanded = true;
    for (const auto& row : rows)
    {
        if (row.kind == PresetBrowserItem::folder)
        {
            const auto found = expandedFolders.find (row.id);
            expanded = found == expandedFolders.end() || found->second;
        }
        else if (row.kind == PresetBrowserItem::preset && ! expanded)
        {
            continue;
        }
        ++count;
    }
    return count;
}

// The browser's rows: each folder (the factory one first) with its presets, the presets without
// a folder under a USER header, then the separator and the two actions.
std::vector<PresetBrowserItem> makeBrowserRows (PresetGroups grouped, const juce::String& currentName)
{
    std::vector<juce::String> tags;
    for (const auto& [tag, entries] : grouped.groups)
        tags.push_back (tag);
    std::sort (tags.begin(), tags.end(), compareNamesNatural);
    const auto factory = std::find_if (tags.begin(), tags.end(), [] (const juce::String& t) { return t.equalsIgnoreCase (factoryTag); });
    if (factory != tags.end())
        std::rotate (tags.begin(), factory, factory + 1);

    // A loose copy of a factory preset beside the folders (say "Default.omb" directly in the
    // preset folder) is not shown next to the factory one; it stays in the list.
    auto& untagged = grouped.untagged;
    if (const auto factoryGroup = grouped.groups.find (factoryTag); factoryGroup != grouped.groups.end())
    {
        juce::StringArray factoryLeaves;
        for (const auto& entry : factoryGroup->second)
            factoryLeaves.addIfNotAlreadyThere (leafForMatching (entry.fullName), true);

        untagged.erase (std::remove_if (untagged.begin(), untagged.end(), [&factoryLeaves] (const PresetListEntry& e)
                                        { return factoryLeaves.contains (leafForMatching (e.fullName), true); }),
                        untagged.end());
    }
    std::sort (untagged.begin(), untagged.end(), [] (const PresetListEntry& a, const PresetListEntry& b)
               { return compareNamesNatural (a.fullName, b.fullName); });

    std::vector<PresetBrowserItem> rows;
    rows.reserve (rowsReserved);
    for (const auto& tag : tags)
    {
        rows.push_back ({ PresetBrowserItem::folder, tag, tag.toUpperCase(), false });
        for (const auto& entry : grouped.groups[tag])
            rows.push_back (presetRow (entry, currentName));
    }
    if (! untagged.empty())
    {
        rows.push_back ({ PresetBrowserItem::folder, untaggedFolderId, untaggedFolderId.toUpperCase(), false });
        for (const auto& entry : untagged)
            rows.push_back (presetRow (entry, currentName));
    }
    rows.push_back ({ PresetBrowserItem::separator, {}, {}, false });
    rows.push_back ({ PresetBrowserItem::saveAction, {}, {}, false });
    rows.push_back ({ PresetBrowserItem::deleteAction, {}, {}, false });
    return rows;
}
} // namespace

//==============================================================================
void KlomparAudioProcessorEditor::openPresetBrowser()
{
    if (closing)
        return;

    closeStateMenu();
    ensurePresetListBuilt();
    followProcessorSlots();

    // The check mark goes on the list's own spelling of the slot's preset, so that of two
    // presets whose names differ only in letter case just the right one is marked.
    const auto slotName = slotPresetNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();
    browsedPresetName = slotName;
    const auto currentIndex = findPresetEntry (presetList, slotName);
    auto rows = makeBrowserRows (groupPresetsByTag(), currentIndex >= 0 ? presetList[(size_t) currentIndex].fullName : slotName);

    const auto canDelete = ! isFactoryPresetName (slotName);
    const auto height = OmbDialog::PresetCalloutContent::heightForRows (countVisibleRows (rows, presetFolderExpanded));

    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
    auto content = std::make_unique<OmbDialog::PresetCalloutContent> (
        std::move (rows),
        [editor] (const juce::String& name) { if (editor != nullptr) editor->loadPreset (name); },
        [editor] { if (editor != nullptr) editor->showSavePresetDialog(); },
        [editor] { if (editor != nullptr) editor->confirmDeletePreset(); },
        canDelete,
        &presetFolderExpanded,
        [editor] { if (editor != nullptr) editor->closePresetBrowser(); });
    content->setSize (browserWidth, height);
    auto* contentPointer = content.get();

    for (auto* button : { &previousButton, &presetDisplay, &nextButton })
    {
        button->getProperties().set ("menuHoverLock", true);
        button->animateHoverTo (1.0f);
    }

    const auto x = previousButton.getX() - browserLeftOfPreviousButton;
    const auto y = presetDisplay.getBottom();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, y, browserWidth, 1 }, this);

    if (&box.getLookAndFeel() != &calloutLookAndFeel.get())
        box.setLookAndFeel (&calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setSize (browserWidth, height);

    const juce::Point<int> editorPoint { x, y + browserGapBelowBar };
    const auto boxPosition = box.getParentComponent() != nullptr
                                 ? box.getParentComponent()->getLocalPoint (this, editorPoint)
                                 : localPointToGlobal (editorPoint);
    box.setTopLeftPosition (boxPosition);
    contentPointer->setWantedBoxPosition (boxPosition);

    const juce::Component::SafePointer<juce::Component> safeBox (&box), safeContent (contentPointer);
    for (auto delayMs : { firstRepositionDelayMs, secondRepositionDelayMs })
        juce::Timer::callAfterDelay (delayMs, [editor, safeBox, safeContent, editorPoint]
                                     { repositionPresetCallout (editor, safeBox, safeContent, editorPoint); });

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, browserFadeInMs);

    presetBrowserBox = &box;
    updateLayering();
}

// The click or command that closes the browser must not open it again as the box goes.
void KlomparAudioProcessorEditor::togglePresetBrowser()
{
    if (presetBrowserBox != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
    }
    else if (! isPresetBrowserReopenBlocked())
    {
        openPresetBrowser();
    }
}

// The call-out box centres itself on its anchor while it settles; it belongs below the bar.
void KlomparAudioProcessorEditor::repositionPresetCallout (juce::Component::SafePointer<KlomparAudioProcessorEditor> editor,
                                                           juce::Component::SafePointer<juce::Component> box,
                                                           juce::Component::SafePointer<juce::Component> content,
                                                           juce::Point<int> editorPoint)
{
    if (editor == nullptr || box == nullptr)
        return;

    const auto position = box->getParentComponent() != nullptr
                              ? box->getParentComponent()->getLocalPoint (editor.getComponent(), editorPoint)
                              : editor->localPointToGlobal (editorPoint);
    box->setTopLeftPosition (position);

    if (auto* browser = dynamic_cast<OmbDialog::PresetCalloutContent*> (content.getComponent()))
        browser->setWantedBoxPosition (position);
}

//==============================================================================
// Every preset load of the editor comes here: browser rows, "<" and ">", a save and a delete.
// The load keeps the live bypass (the host's bypass is never changed by a preset), names the
// active slot after the preset and leaves it clean.
bool KlomparAudioProcessorEditor::loadPreset (const juce::String& presetName)
{
    if (presetManager == nullptr)
        return false;

    closePresetBrowser();

    auto name = presetName.trim();
    if (name.isEmpty())
        name = getFallbackPresetName();

    if (! presetManager->loadPresetFile (presetManager->getPresetFile (name), PresetManager::Bypass::keepLive))
    {
        OmbDialog::showConfirmDialog (*this, "Preset not loaded", "We couldn't load this preset. Please try again.",
                                      "OK", {}, nullptr);
        return false;
    }

    // The library's callback has named the slot the processor has active after the preset and
    // taken its baseline, under the lock a host restore holds; that slot is the one to show, and
    // the one the loaded values belong to.
    followProcessorSlots();

    pollParameterState();
    updateLimiterModeButton();
    updateFilterAndPolarityButtons();
    updateChannelModeButton();

    loadFlashOverlay.setBounds (presetDisplay.getBounds());
    loadFlashOverlay.toFront (false);
    loadFlashOverlay.flash (loadFlashFadeInMs, loadFlashFadeOutMs, loadFlashAlpha, loadFlashPulses);

    if (auto* dialog = getTopDialog(); getDialogCount() > 0 && dialog != nullptr)
        dialog->toFront (true);

    return true;
}
