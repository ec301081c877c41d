/*
 * Exercises the preset browser's panel on its own, without a window. Helpers build row lists of
 * folder headers, presets and the three trailing action rows, makeContent wires every callback
 * into a Calls tally, and clickRow pushes a click for a row straight into the list callback. The
 * tests then read back the panel's height, its visible row count, the owner's folder map and the
 * tallies to check sizing, folding, row actions and the request to be closed.
 */
#include "ui/dialogs/PresetCalloutContent.h"

#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using OmbDialog::PresetBrowserItem;
using OmbDialog::PresetCalloutContent;
using Kind = PresetBrowserItem::Kind;

// A header row: its id is the tag as given and its label is the tag upper-cased, so folder
// ("User") shows USER. Headers are never marked current.
PresetBrowserItem folder (const char* id) { return { Kind::folder, id, juce::String (id).toUpperCase(), false }; }
PresetBrowserItem preset (const char* name, bool current = false) { return { Kind::preset, name, name, current }; }

std::vector<PresetBrowserItem> withActions (std::vector<PresetBrowserItem> rows)
{
    rows.push_back ({ Kind::separator, {}, {}, false });
    rows.push_back ({ Kind::saveAction, {}, {}, false });
    rows.push_back ({ Kind::deleteAction, {}, {}, false });
    return rows;
}

// One folder and its contents: presetsIn ("User", 2) gives the USER header, then User/P0 and
// User/P1 labelled P0 and P1. The second field is what the select callback receives, as the
// row-actions test checks.
std::vector<PresetBrowserItem> presetsIn (const char* tag, int count)
{
    std::vector<PresetBrowserItem> rows { folder (tag) };
    for (int i = 0; i < count; ++i)
        rows.push_back ({ Kind::preset, juce::String (tag) + "/P" + juce::String (i), "P" + juce::String (i), false });
    return rows;
}

struct Calls
{
    juce::StringArray selected;
    int saves = 0, deletes = 0, dismissals = 0;
};

// Every callback captures calls by reference, so the tally must outlive the panel. The width is
// fixed while the height the panel chose for itself is kept, because the sizing tests read it.
std::unique_ptr<PresetCalloutContent> makeContent (std::vector<PresetBrowserItem> rows, Calls& calls, bool canDelete = true,
                                                   std::map<juce::String, bool>* folders = nullptr)
{
    auto content = std::make_unique<PresetCalloutContent> (
        std::move (rows), [&calls] (const juce::String& name) { calls.selected.add (name); },
        [&calls] { ++calls.saves; }, [&calls] { ++calls.deletes; }, canDelete, folders, [&calls] { ++calls.dismissals; });
    content->setSize (406, content->getHeight());
    return content;
}

void clickRow (PresetCalloutContent& content, int row)
{
    content.listBoxItemClicked (row, widget_tests::mouseAt (content, {}));
}

TEST (PresetCallout, SizesItselfToAtMostFourteenRows)
{
    Calls calls;
    // Rows are 28 px plus 8 px of padding. Twenty rows would need 568, so from fourteen rows up
    // the height stays at 14 * 28 + 8 = 400.
    const struct { int presets; int height; } cases[] = {
        { 5, 28 * 9 + 8 },  // a header, five presets and three action rows: 260
        { 16, 400 },        // twenty rows
        { 40, 400 },
    };
    for (const auto& c : cases)
    {
        auto content = makeContent (withActions (presetsIn ("User", c.presets)), calls);
        EXPECT_EQ (content->getHeight(), c.height) << c.presets;
    }
}

TEST (PresetCallout, FoldsFoldersInTheOwnersMapAndKeepsLeadingRows)
{
    Calls calls;
    std::map<juce::String, bool> folders { { "Factory", false } };
    auto rows = presetsIn ("Factory", 3);
    const auto user = presetsIn ("User", 2);
    rows.insert (rows.end(), user.begin(), user.end());
    rows.insert (rows.begin(), preset ("Loose", true)); // before the first header: always shown

    // Factory starts folded, so the visible rows are Loose, the Factory header, the User header,
    // two user presets and the three action rows. That makes eight, hence 28 * 8 + 8 = 232.
    auto content = makeContent (withActions (rows), calls, true, &folders);
    EXPECT_EQ (content->getNumRows(), 1 + 1 + 1 + 2 + 3);
    EXPECT_EQ (folders.at ("User"), true); // missing keys are added as expanded
    EXPECT_EQ (content->getHeight(), 28 * 8 + 8);
    EXPECT_TRUE (content->getList().isRowSelected (0));

    clickRow (*content, 1); // the factory header unfolds
    EXPECT_TRUE (folders.at ("Factory"));
    EXPECT_EQ (content->getNumRows(), 11);
    EXPECT_EQ (content->getList().getNumSelectedRows(), 0);
    EXPECT_EQ (calls.dismissals, 0);

    // After the unfold the rows run Loose, Factory, its three presets, then User at index 5.
    // Folding User hides its two presets, taking 11 rows down to 9.
    clickRow (*content, 5); // the user header folds
    EXPECT_FALSE (folders.at ("User"));
    EXPECT_EQ (content->getNumRows(), 9);
}

TEST (PresetCallout, RowsReportTheirActionsAndAskToBeClosed)
{
    Calls calls;
    auto content = makeContent (withActions (presetsIn ("User", 2)), calls, false);

    // Rows here are the header at 0, User/P0 at 1, User/P1 at 2, the separator at 3, save at 4 and
    // delete at 5.
    clickRow (*content, 2);
    EXPECT_EQ (calls.selected, juce::StringArray ("User/P1"));
    EXPECT_EQ (calls.dismissals, 1);

    clickRow (*content, 3); // separator
    EXPECT_EQ (calls.dismissals, 1);

    clickRow (*content, 4);
    EXPECT_EQ (calls.saves, 1);
    clickRow (*content, 5); // deleting is not allowed: the browser only closes
    EXPECT_EQ (calls.deletes, 0);
    EXPECT_EQ (calls.dismissals, 3);

    // A row past the end is ignored and asks for no close.
    clickRow (*content, 99);
    EXPECT_EQ (calls.dismissals, 3);
}

// A row callback that closes the browser deletes the content before it could ask to be closed.
TEST (PresetCallout, ACallbackThatDeletesTheContentIsSafe)
{
    auto dismissals = 0;
    std::unique_ptr<PresetCalloutContent> content;
    // Only the select callback is given. It resets the owning pointer from inside the click, so
    // clicking User/P0 must end with no dismissal.
    content = std::make_unique<PresetCalloutContent> (
        withActions (presetsIn ("User", 1)), [&content] (const juce::String&) { content = nullptr; }, nullptr, nullptr,
        true, nullptr, [&dismissals] { ++dismissals; });

    clickRow (*content, 1);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (dismissals, 0);
}
} // namespace
