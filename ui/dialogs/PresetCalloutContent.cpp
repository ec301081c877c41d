/*
 * Shows the preset call-out: a list of folder headers, presets, separators and the Save and Delete
 * action rows on a shadowed panel, where a collapsed folder hides the presets that follow it. The
 * constructor keeps every row in items, and rebuildVisibleRows derives visibleRows from items and
 * the folder map after each toggle; the list box model reads only visibleRows. Folder state lives
 * in a map the owner may pass in, else in the content's own map. Clicking a preset, Save or Delete
 * row runs the owner's callable, then onDismiss. HoverListBox tracks the row under the mouse for
 * the hover fill.
 */
#include "ui/dialogs/PresetCalloutContent.h"

#include "presets/FactoryPresets.h"
#include "ui/controls/EmbeddedFonts.h"

#include <algorithm>

namespace OmbDialog
{
namespace
{
const juce::Colour rowText { 0xffffffff };
// disabledText has the same value as darkHighlight.
const juce::Colour disabledText { 0xff1c1c1c };
const juce::Colour darkHighlight { 0xff1c1c1c };
const juce::Colour hoverHighlight { 0xd98e8e8e };
const juce::Colour separatorColour { 0xff000000 };
const juce::Colour scrollThumb { 0x80ffffff };
const juce::Colour scrollTrack { 0xff383838 };
const juce::Colour panelBase { 0xff4c4c4c };

constexpr float panelCornerRadius = 12.0f;
constexpr float rowCornerSize = 12.0f;
constexpr int textLeft = 10;
constexpr int iconColumn = 20;      // the folder icon's width at the right of a folder row
constexpr float noticeFontHeight = 14.0f;
// The delay before fitToContent puts the box back in place a second time.
constexpr int boxRepositionDelayMs = 1;

const char* const noticeText = "Some factory presets couldn't be updated. If this continues, contact support.";

// Action rows get the same dark and hover fills as presets, but no marker or folder icon.
bool isActionRow (int kind)
{
    return kind == PresetBrowserItem::saveAction || kind == PresetBrowserItem::deleteAction;
}

// Strokes a folder outline in a square of side s = min(w, h), centred in the given area. The
// corner size is 18% of s, capped at 3: with w 20 and h 24, s is 20, the square starts 2 px below
// y and the corners are 3 px. The tab rises to 18% of s between 20% and 65% of the width; the body
// starts at 33%.
void drawFolderIcon (juce::Graphics& g, float x, float y, float w, float h, float opacity)
{
    const auto s = juce::jmin (w, h);
    const auto c = juce::jmin (0.18f * s, 3.0f);
    const auto left = x + (w - s) / 2.0f, top = y + (h - s) / 2.0f;
    const auto right = left + s, bottom = top + s;
    const auto bodyTop = top + 0.33f * s, tabTop = top + 0.18f * s;

    juce::Path p;
    p.startNewSubPath (left + c, bodyTop);
    p.lineTo (left + 0.1f * s, bodyTop);
    p.lineTo (left + 0.2f * s, tabTop);
    p.lineTo (left + 0.65f * s, tabTop);
    p.lineTo (left + 0.75f * s, bodyTop);
    p.lineTo (right - c, bodyTop);
    p.quadraticTo (right, bodyTop, right, bodyTop + c);
    p.lineTo (right, bottom - c);
    p.quadraticTo (right, bottom, right - c, bottom);
    p.lineTo (left + c, bottom);
    p.quadraticTo (left, bottom, left, bottom - c);
    p.lineTo (left, bodyTop + c);
    p.quadraticTo (left, bodyTop, left + c, bodyTop);

    // Opacity is turned into a clamped 0..255 alpha: 0.9 gives 230, 0.45 gives 115.
    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (opacity * 255.0f));
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A tick mark through three points given as fractions of the box.
void drawCurrentPresetMarker (juce::Graphics& g, float x, float y, float w, float h)
{
    juce::Path p;
    p.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
    p.lineTo (x + 0.4f * w, y + 0.8f * h);
    p.lineTo (x + 0.85f * w, y + 0.2f * h);
    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A negative width is clamped to zero; text too long for the width is cut with an ellipsis.
void drawRowText (juce::Graphics& g, const juce::String& text, int x, int width, int height)
{
    g.drawText (text, x, 0, juce::jmax (0, width), height, juce::Justification::centredLeft, true);
}
} // namespace

// Every colour but the fixed black and white ones derives from base, so one base colour tints the
// whole panel. The corner radius set here is replaced in paint.
PanelStyle makeCalloutPanelStyle (juce::Colour base)
{
    auto style = getDefaultPanelStyle();
    style.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x4c);
    style.shadow1Radius = 36;
    style.shadow1OffsetY = 5.0f;
    style.shadow1Spread = 10.0f;
    style.shadow2Colour = base.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    style.shadow2Radius = 24;
    style.shadow2OffsetY = 2.0f;
    style.shadow2Spread = 2.0f;
    style.gradientTop = base.brighter (0.16f).withAlpha ((juce::uint8) 0xe6);
    style.gradientBottom = base.darker (0.24f).withAlpha ((juce::uint8) 0xd6);
    style.borderColour = juce::Colours::white.withAlpha ((juce::uint8) 0x2e);
    style.highlightColour = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    style.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x2e);
    style.cornerRadius = 18.0f;
    style.borderWidth = 1.0f;
    return style;
}

//==============================================================================
HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
    // The rows are children of the viewport's viewed component, so the list listens to that
    // component to see the mouse over them.
    listenToViewedContent();
}

HoverListBox::~HoverListBox()
{
    // The SafePointer is null if the viewed content is already gone, and then there is nothing to
    // unregister.
    if (auto* content = listenedContent.get())
        content->removeMouseListener (this);
}

void HoverListBox::listenToViewedContent()
{
    auto* content = getViewport() != nullptr ? getViewport()->getViewedComponent() : nullptr;
    // Nothing changes while the viewed component is the same; otherwise the listener moves from
    // the old one to the new one.
    if (content == listenedContent.get())
        return;

    if (auto* old = listenedContent.get())
        old->removeMouseListener (this);

    listenedContent = content;
    // true asks for the events of all nested children too, so each row component reports the
    // mouse.
    if (content != nullptr)
        content->addMouseListener (this, true);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    // The viewed component may be replaced while the list lays itself out, so the listener is
    // checked again.
    listenToViewedContent();
}

void HoverListBox::updateHover (const juce::MouseEvent& e)
{
    const auto local = e.getEventRelativeTo (this).getPosition();
    // A point left or right of the list counts as no row; getRowContainingPosition also gives -1
    // below the last row.
    const auto row = local.x >= 0 && local.x < getWidth() ? getRowContainingPosition (local.x, local.y) : -1;
    if (row == hoveredRow)
        return;

    const auto old = hoveredRow;
    hoveredRow = row;
    // Only the row that lost the hover and the row that gained it are repainted.
    if (old >= 0)
        repaintRow (old);
    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e) { updateHover (e); }
// Dragging updates the hover too, so the fill follows a pressed mouse.
void HoverListBox::mouseDrag (const juce::MouseEvent& e) { updateHover (e); }

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow == -1)
        return;

    const auto old = hoveredRow;
    hoveredRow = -1;
    repaintRow (old);
}

bool HoverListBox::comesFromViewedContent (const juce::MouseEvent& e) const
{
    auto* content = listenedContent.get();
    return content != nullptr && e.eventComponent != nullptr
           && (e.eventComponent == content || content->isParentOf (e.eventComponent));
}

// Wheel events over the rows reach the viewport, which scrolls them, and this list too, as
// their mouse listener; only the others are passed to the scroll bars here, so nothing scrolls
// twice.
void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (comesFromViewedContent (e))
        return;

    auto taken = false;
    if (auto& bar = getHorizontalScrollBar(); wheel.deltaX != 0.0f && bar.isVisible())
    {
        bar.mouseWheelMove (e, wheel);
        taken = true;
    }
    if (auto& bar = getVerticalScrollBar(); wheel.deltaY != 0.0f && bar.isVisible())
    {
        bar.mouseWheelMove (e, wheel);
        taken = true;
    }

    // When no visible scroll bar takes the wheel, the default Component handling deals with it.
    if (! taken)
        juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
PresetCalloutContent::PresetCalloutContent (std::vector<PresetBrowserItem> rows,
                                            std::function<void (const juce::String&)> presetSelected,
                                            std::function<void()> save,
                                            std::function<void()> deleteCurrent,
                                            bool deleteAllowed,
                                            std::map<juce::String, bool>* folders,
                                            std::function<void()> dismissed)
    : visibleRows (std::move (rows)),
      folderState (folders),
      onPresetSelected (std::move (presetSelected)),
      onSave (std::move (save)),
      onDelete (std::move (deleteCurrent)),
      onDismiss (std::move (dismissed)),
      canDelete (deleteAllowed)
{
    setOpaque (false);
    addAndMakeVisible (list);
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scrollThumb);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, scrollTrack);

    // items keeps every row for the life of the content; visibleRows is rebuilt from it on each
    // toggle.
    items = visibleRows;
    // Each folder starts expanded, but emplace leaves an existing entry alone, so a state kept in
    // the owner's map survives a reopened call-out.
    for (const auto& item : items)
        if (item.kind == PresetBrowserItem::folder)
            folderMap().emplace (folderKeyOf (item), true);

    rebuildVisibleRows();

    // The scroll to the current preset is repeated in the first resized, once the list has its
    // bounds.
    if (const auto current = findCurrentPresetRow(); current >= 0)
    {
        list.selectRow (current, true, true);
        scrollToCurrentPending = true;
    }

    setWantsKeyboardFocus (true);
}

void PresetCalloutContent::setWantedBoxPosition (juce::Point<int> position)
{
    wantedBoxPosition = position;
    hasWantedBoxPosition = true;
}

int PresetCalloutContent::heightForRows (int visibleRowCount)
{
    // The row count is clamped to 0..maxVisibleRows, so a longer list keeps the height of
    // maxVisibleRows rows and scrolls; zero rows leave only the two margins.
    return rowHeight * juce::jlimit (0, maxVisibleRows, visibleRowCount) + 2 * margin;
}

std::map<juce::String, bool>& PresetCalloutContent::folderMap() noexcept
{
    // Without a map from the owner, folder state is the content's own and is lost with it.
    return folderState != nullptr ? *folderState : ownFolderState;
}

juce::String PresetCalloutContent::folderKeyOf (const PresetBrowserItem& item)
{
    // A folder without an id is keyed by its label, so two such folders with the same label share
    // one state.
    return item.id.isNotEmpty() ? item.id : item.label;
}

bool PresetCalloutContent::isFolderExpanded (const PresetBrowserItem& item)
{
    const auto& map = folderMap();
    const auto found = map.find (folderKeyOf (item));
    // A folder missing from the map counts as expanded.
    return found == map.end() || found->second;
}

void PresetCalloutContent::toggleFolder (const PresetBrowserItem& item)
{
    const auto key = folderKeyOf (item);
    folderMap()[key] = ! isFolderExpanded (item);
    // The key and the flag tell the rebuild to bring this folder's header to the top.
    lastToggledFolder = key;
    folderJustToggled = true;
    rebuildVisibleRows();
}

int PresetCalloutContent::findCurrentPresetRow() const
{
    // Only visible rows are searched, so a current preset inside a collapsed folder gives -1.
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetBrowserItem::preset && visibleRows[i].isCurrent)
            return (int) i;
    return -1;
}

void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = list.getViewport();
    // The scroll position is taken before updateContent and fitToContent can move it.
    const auto remembered = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // exchange reads and clears the flag, so only the rebuild right after a toggle acts on it.
    const auto afterToggle = std::exchange (folderJustToggled, false);

    visibleRows.clear();
    // Presets before the first folder are shown; each folder header decides for the presets after
    // it, up to the next folder. Separators and action rows are always shown.
    auto expanded = true;
    for (const auto& item : items)
    {
        if (item.kind == PresetBrowserItem::folder)
            expanded = isFolderExpanded (item);
        else if (item.kind == PresetBrowserItem::preset && ! expanded)
            continue;

        visibleRows.push_back (item);
    }

    list.updateContent();
    fitToContent();

    if (afterToggle)
    {
        const auto header = std::find_if (visibleRows.begin(), visibleRows.end(), [this] (const PresetBrowserItem& row)
                                          { return row.kind == PresetBrowserItem::folder && folderKeyOf (row) == lastToggledFolder; });
        const auto index = header != visibleRows.end() ? (int) (header - visibleRows.begin()) : -1;

        if (index < 0)
        {
            if (viewport != nullptr)
                viewport->setViewPosition (remembered);
        }
        else if (viewport != nullptr)
        {
            // The toggled header becomes the first row shown: at index 3 with a row height of 30,
            // the view moves to y 90, keeping its x.
            viewport->setViewPosition (remembered.x, index * list.getRowHeight());
        }
        else
        {
            list.scrollToEnsureRowIsOnscreen (index);
        }
    }
    else if (viewport != nullptr)
    {
        viewport->setViewPosition (remembered);
    }

    // After a toggle the current preset is selected but not scrolled to, so the toggled header
    // stays at the top. A current preset hidden by a collapsed folder leaves no row selected.
    if (const auto current = findCurrentPresetRow(); current >= 0)
    {
        list.selectRow (current, true, true);
        if (! afterToggle)
            scrollToRow (current);
    }
    else
    {
        list.deselectAllRows();
    }

    repaint();
}

// The row before the current one becomes the first row shown, so the current preset is seen
// with its neighbour above it.
void PresetCalloutContent::scrollToRow (int index)
{
    // Index 5 puts row 4 at the top; index 0 stays at 0, since the row above is clamped to 0.
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, index - 1) * list.getRowHeight());
    else
        list.scrollToEnsureRowIsOnscreen (index);
}

// The call-out box repositions itself around its target whenever its content resizes; the box
// is put back where the owner wants it, now and once more after the box has settled.
void PresetCalloutContent::fitToContent()
{
    const auto height = heightForRows ((int) visibleRows.size());
    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    if (box == nullptr)
    {
        // Outside a call-out box the content only takes its new height.
        if (height != getHeight())
            setSize (getWidth(), height);
        return;
    }

    // The position is read before the resize, since the resize moves the box.
    const auto position = hasWantedBoxPosition ? wantedBoxPosition : box->getPosition();
    if (height != getHeight())
    {
        setBounds (getX(), getY(), getWidth(), height);
        // The box takes the content's width and new height.
        box->setBounds (box->getX(), box->getY(), getWidth(), height);
    }

    box->setTopLeftPosition (position);
    // The SafePointer makes the delayed call do nothing if the box is deleted first.
    juce::Component::SafePointer<juce::Component> safeBox (box);
    juce::Timer::callAfterDelay (boxRepositionDelayMs, [safeBox, position]
    {
        if (safeBox != nullptr)
            safeBox->setTopLeftPosition (position);
    });
}

//==============================================================================
void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = makeCalloutPanelStyle (panelBase);
    // The panel uses a 12 px corner, not the 18 px of makeCalloutPanelStyle.
    style.cornerRadius = panelCornerRadius;
    paintShadowedPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    const auto innerWidth = juce::jmax (0, getWidth() - 2 * margin);
    const auto innerHeight = juce::jmax (0, getHeight() - 2 * margin);
    auto listTop = margin, listHeight = innerHeight;

    // The notice sits above the list and takes at most half the inner height: with 300 px inside
    // and 40 px of text, the notice gets 40 and the list 260.
    if (factoryPresetsUpdateFailed)
    {
        // The notice is added on the first layout that shows it.
        if (notice.getParentComponent() != this)
            addAndMakeVisible (notice);
        notice.setVisible (true);
        notice.setFont (juce::Font (noticeFontHeight));
        notice.setColour (juce::Label::textColourId, rowText);
        notice.setText (noticeText, juce::dontSendNotification);
        notice.relayout();

        const auto noticeHeight = juce::jmin (notice.getTextHeight (innerWidth), innerHeight / 2, innerHeight);
        notice.setBounds (margin, margin, innerWidth, noticeHeight);
        listTop = margin + noticeHeight;
        listHeight = innerHeight - noticeHeight;
    }
    else
    {
        notice.setVisible (false);
    }

    list.setBounds (margin, listTop, innerWidth, juce::jmax (0, listHeight));

    // The pending scroll runs only in the first resized after it was set.
    if (std::exchange (scrollToCurrentPending, false))
    {
        if (const auto current = findCurrentPresetRow(); current >= 0)
        {
            list.selectRow (current, true, true);
            scrollToRow (current);
        }
    }
}

int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A row number outside visibleRows paints nothing.
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    const auto& item = visibleRows[(size_t) row];
    // textWidth leaves iconColumn free at the right of every row.
    const auto textWidth = juce::jmax (0, width - iconColumn);

    if (item.kind == PresetBrowserItem::preset || isActionRow (item.kind))
    {
        // The Delete row looks pressed only while deleting is allowed. The fill is inset 4 px at
        // the sides and 2 px at top and bottom.
        const auto pressedAction = isActionRow (item.kind) && rowIsSelected
                                   && (item.kind != PresetBrowserItem::deleteAction || canDelete);
        const auto dark = (item.kind == PresetBrowserItem::preset && item.isCurrent) || pressedAction;

        if (dark || row == list.getHoveredRow())
        {
            g.setColour (dark ? darkHighlight : hoverHighlight);
            g.fillRoundedRectangle (juce::Rectangle<int> (4, 2, juce::jmax (0, width - 8), juce::jmax (0, height - 4)).toFloat(),
                                    rowCornerSize);
        }
    }

    switch (item.kind)
    {
        case PresetBrowserItem::folder:
        {
            const auto expanded = isFolderExpanded (item);
            g.setFont (makeBoldFont (18.0f));
            g.setColour (rowText);
            // The label gives up to 26 px for the icon, which is centred on textWidth and drawn
            // fainter while the folder is collapsed.
            drawRowText (g, item.label, textLeft, textWidth - juce::jmin (textWidth, 26), height);
            drawFolderIcon (g, (float) (textWidth - 10), 6.0f, 20.0f, (float) (height - 12), expanded ? 0.9f : 0.45f);
            break;
        }

        case PresetBrowserItem::preset:
            g.setFont (makeMediumFallbackFont (17.0f));
            g.setColour (rowText);
            if (item.isCurrent)
            {
                // The tick fills the first m px, m being at most 16; the label starts after it at
                // m + textLeft.
                const auto m = juce::jmin (textWidth, 16);
                drawCurrentPresetMarker (g, 12.0f, 6.0f, (float) (m - 4), (float) (height - 12));
                drawRowText (g, "  " + item.label, m + textLeft, textWidth - m, height);
            }
            else
            {
                // Presets other than the current one are indented with leading spaces, not by
                // moving x.
                drawRowText (g, "       " + item.label, textLeft, textWidth, height);
            }
            break;

        case PresetBrowserItem::separator:
            g.setColour (separatorColour);
            // A 1 px line across the middle of the row, inset 8 px at each end.
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;

        case PresetBrowserItem::saveAction:
            g.setFont (makeMediumFallbackFont (17.0f));
            g.setColour (rowText);
            drawRowText (g, "Save Preset", textLeft, textWidth, height);
            break;

        case PresetBrowserItem::deleteAction:
            g.setFont (makeMediumFallbackFont (17.0f));
            // The Delete row is dimmed while deleting is not allowed; clicking it still dismisses.
            g.setColour (canDelete ? rowText : disabledText);
            drawRowText (g, "Delete Current Preset", textLeft, textWidth, height);
            break;

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    // A callback may close the box, and so delete this content: it runs from a copy, and
    // dismissal checks that the content is still there.
    const juce::Component::SafePointer<PresetCalloutContent> self (this);
    // The row is copied, since toggleFolder clears visibleRows and a callable may delete this
    // content.
    const auto item = visibleRows[(size_t) row];
    switch (item.kind)
    {
        case PresetBrowserItem::folder:
            toggleFolder (item);
            // A folder click leaves no row selected, even after the rebuild selected the current
            // preset.
            list.deselectAllRows();
            break;

        case PresetBrowserItem::separator:
            list.deselectAllRows();
            break;

        case PresetBrowserItem::preset:
            list.selectRow (row, true, true);
            // The callable gets the preset's id.
            if (auto selected = onPresetSelected)
                selected (item.id);
            dismiss (self);
            break;

        case PresetBrowserItem::saveAction:
            if (auto save = onSave)
                save();
            dismiss (self);
            break;

        case PresetBrowserItem::deleteAction:
            // The delete callable runs only while deleting is allowed, but the row dismisses
            // either way.
            if (auto deleteCurrent = onDelete; canDelete && deleteCurrent)
                deleteCurrent();
            dismiss (self);
            break;

        default:
            break;
    }
}

// The content never deletes its box; the owner closes it.
void PresetCalloutContent::dismiss (const juce::Component::SafePointer<PresetCalloutContent>& content)
{
    // A deleted content dismisses nothing.
    if (content == nullptr)
        return;

    if (auto dismissed = content->onDismiss)
        dismissed();
}
} // namespace OmbDialog
