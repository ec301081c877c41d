#include "EditorTestSupport.h"
#include "ui/dialogs/DialogTestSupport.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetManager.h"
#include "presets/PresetTestSupport.h"
#include "presets/TemporarySibling.h"
#include "processor/ParameterIds.h"
#include "processor/SlotTestSupport.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetCalloutContent.h"
#include "ui/dialogs/TextInputContent.h"

#include <sys/stat.h>

namespace
{
using OmbDialog::PresetBrowserItem;
using OmbDialog::PresetCalloutContent;
namespace id = ParameterIds;

const juce::StringArray factoryNames { "Factory/Default", "Factory/Drumzilla Hug", "Factory/Glue Factory",
                                       "Factory/Punchy Pancakes", "Factory/Whisper Smasher" };

// A save replaces the file with a new one, so the same inode means the file was never written.
ino_t inodeOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}

// Each test starts from its own preset folder: a fresh HOME before the processor installs the
// factory presets into it.
struct FreshPresetFolder
{
    preset_test_support::ScopedFreshHome home;
    juce::File presets = home.presetsFolder();
};

class PresetEditor : protected FreshPresetFolder, public dialog_tests::DialogFixture
{
protected:
    PresetManager& manager() { return *processor->getPresetManager(); }

    // A preset file with the given values in their own units (klmpPedalKlmp 50 when not given).
    juce::File writePreset (const juce::String& relativePath, std::initializer_list<std::pair<const char*, double>> values = {})
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KLOMPARParamsV1>\n");
        for (const auto& [paramId, value] : values)
            text << "  <PARAM id=\"" << paramId << "\" value=\"" << juce::String (value) << "\"/>\n";
        text << "</KLOMPARParamsV1>\n";

        const auto file = presets.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    void writeUserPresets (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            writePreset ("User/" + juce::String::fromUTF8 (name) + ".omb");
    }

    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& entry : access->presetList())
            names.add (entry.fullName);
        return names;
    }

    juce::String activeName() { return access->slotPresetName (access->activeSlot()); }

    PresetCalloutContent* browser()
    {
        auto* box = access->presetBrowserBox().get();
        return box != nullptr && box->getNumChildComponents() > 0
                   ? dynamic_cast<PresetCalloutContent*> (box->getChildComponent (0))
                   : nullptr;
    }

    juce::StringArray browserLabels()
    {
        juce::StringArray labels;
        if (auto* content = browser())
        {
            for (const auto& row : content->getVisibleRows())
            {
                switch (row.kind)
                {
                    case PresetBrowserItem::folder: labels.add ("[" + row.label + "]"); break;
                    case PresetBrowserItem::preset: labels.add ((row.isCurrent ? "* " : "") + row.label); break;
                    case PresetBrowserItem::separator: labels.add ("---"); break;
                    case PresetBrowserItem::saveAction: labels.add ("Save"); break;
                    case PresetBrowserItem::deleteAction: labels.add ("Delete"); break;
                    default: break;
                }
            }
        }
        return labels;
    }

    // Clicks a visible browser row through the window, as the user does.
    void clickBrowserRow (int row)
    {
        auto* content = browser();
        ASSERT_NE (content, nullptr);
        auto& list = content->getList();
        list.scrollToEnsureRowIsOnscreen (row);
        const auto rowBounds = list.getRowPosition (row, true);
        click (editor->getLocalPoint (&list, rowBounds.getCentre()));
    }

    void closeBrowserAndSettle()
    {
        testing_support::runMessageLoopUntil ([this] { return access->presetBrowserBox().get() == nullptr; });
    }

    //==============================================================================
    // The dialog on top, read as the user sees it: title, message, the captions of its visible
    // buttons and, for the name prompt, the field's text.
    struct DialogView
    {
        juce::String title, message;
        juce::StringArray buttons;
        juce::String field;
    };

    OmbDialog::OmbModalContent* topContent()
    {
        auto* host = dynamic_cast<Host*> (editor->getTopDialog());
        return host != nullptr ? host->getContent() : nullptr;
    }

    DialogView topDialog()
    {
        DialogView view;
        const auto addButton = [&view] (BarButton& b) { if (b.isVisible()) view.buttons.add (b.getButtonText()); };
        if (auto* confirm = dynamic_cast<OmbDialog::ConfirmContent*> (topContent()))
        {
            view = { confirm->titleLabel.getText(), confirm->messageLabel.getText(), {}, {} };
            addButton (confirm->confirmButton);
            addButton (confirm->cancelButton);
        }
        else if (auto* name = dynamic_cast<OmbDialog::PresetNameContent*> (topContent()))
        {
            view = { name->titleLabel.getText(), name->messageLabel.getText(), {}, name->textEditor.getText() };
            addButton (name->confirmButton);
            addButton (name->cancelButton);
        }
        return view;
    }

    int dialogCount() { return editor->getDialogCount(); }

    // Clicks the top dialog's confirming or cancelling button through the window, then lets
    // its closing transition end.
    void answerTopDialog (bool confirm)
    {
        BarButton* button = nullptr;
        if (auto* c = dynamic_cast<OmbDialog::ConfirmContent*> (topContent()))
            button = confirm ? &c->confirmButton : &c->cancelButton;
        else if (auto* n = dynamic_cast<OmbDialog::PresetNameContent*> (topContent()))
            button = confirm ? &n->confirmButton : &n->cancelButton;
        ASSERT_NE (button, nullptr);

        finishTransitions();
        click (editor->getLocalPoint (button, button->getLocalBounds().getCentre()));
        finishTransitions();
        runPostedMessages();
    }

    void typeName (const juce::String& text)
    {
        auto* name = dynamic_cast<OmbDialog::PresetNameContent*> (topContent());
        ASSERT_NE (name, nullptr);
        name->textEditor.setText (text, true);
    }

    // Answers the name prompt with a typed name.
    void saveAs (const juce::String& text)
    {
        access->showSavePresetDialog();
        typeName (text);
        answerTopDialog (true);
    }

    float presetValue (const juce::String& relativePath, const char* paramId)
    {
        const auto xml = juce::parseXML (presets.getChildFile (relativePath));
        if (xml == nullptr)
            return -1.0f;
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == paramId)
                return (float) child->getDoubleAttribute ("value");
        return -1.0f;
    }

    juce::StringArray filesBelowPresets()
    {
        juce::StringArray files;
        for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "*"))
            files.add (f.getRelativePathFrom (presets));
        files.sort (false);
        return files;
    }
};

//==============================================================================
TEST_F (PresetEditor, ListsFactoryAndUserPresetsInNaturalOrderIgnoringCase)
{
    writeUserPresets ({ "Preset 10", "Preset 2", "b", "A", "mix", "Mix", "Drums/Snare" });
    writePreset ("Loose.omb");
    writePreset ("Mine/Thing.omb");
    access->rebuildPresetList();

    const juce::StringArray expected { "Factory/Default", "Factory/Drumzilla Hug", "Factory/Glue Factory",
                                       "Factory/Punchy Pancakes", "Factory/Whisper Smasher", "Loose", "Mine/Thing",
                                       "User/A", "User/b", "User/Drums/Snare", "User/Mix", "User/mix",
                                       "User/Preset 2", "User/Preset 10" };
    EXPECT_EQ (listedNames(), expected);

    const auto& list = access->presetList();
    EXPECT_EQ (list[9].displayName, "Snare");
    EXPECT_EQ (list[5].displayName, "Loose");
    EXPECT_TRUE (list[0].isFactory);
    EXPECT_TRUE (list[6].isFactory); // any folder beside "User" counts as factory
    EXPECT_FALSE (list[5].isFactory);
    EXPECT_FALSE (list[9].isFactory);
}

TEST_F (PresetEditor, ListWithoutTheDefaultFileStillOffersIt)
{
    presets.getChildFile ("Factory").deleteRecursively();
    writeUserPresets ({ "Zed" });
    access->rebuildPresetList();

    EXPECT_EQ (listedNames(), juce::StringArray ({ "User/Zed", "Factory/Default" }));
    EXPECT_EQ (access->presetList().back().displayName, "Default");
    EXPECT_EQ (access->getFallbackPresetName(), "User/Zed");
}

TEST_F (PresetEditor, StepsThroughEveryPresetAndWraps)
{
    writeUserPresets ({ "mix", "Mix", "Drums/Snare" });
    access->rebuildPresetList();
    const auto all = listedNames();
    ASSERT_EQ (all.size(), 8);

    // Forward from the default visits every entry once, both spellings of "mix" included.
    juce::StringArray visited;
    for (int i = 0; i < all.size(); ++i)
    {
        access->stepPreset (1);
        visited.add (activeName());
    }
    EXPECT_EQ (visited[visited.size() - 1], "Factory/Default");
    visited.move (visited.size() - 1, 0);
    EXPECT_EQ (visited, all);

    access->stepPreset (-1);
    EXPECT_EQ (activeName(), all[all.size() - 1]);
    access->stepPreset (1);
    EXPECT_EQ (activeName(), "Factory/Default");

    // A slot on a preset that is no longer listed steps as if on the first entry.
    for (const auto& [direction, expected] : { std::pair { 1, all[1] }, std::pair { -1, all[all.size() - 1] } })
    {
        access->setSlotPresetName (access->activeSlot(), "User/Gone");
        access->stepPreset (direction);
        EXPECT_EQ (activeName(), expected);
    }
}

// A preset that cannot be read never blocks "<" and ">": each press tries one preset and says so
// when it fails, and the next press the same way goes on past it.
TEST_F (PresetEditor, SteppingGetsPastPresetsThatCannotBeRead)
{
    // One press: the slot's preset afterwards, marked "!" when the press said "Preset not loaded".
    const auto press = [this] (int direction)
    {
        access->stepPreset (direction);
        EXPECT_LE (dialogCount(), 1);
        const auto failed = dialogCount() == 1 && topDialog().title == "Preset not loaded";
        if (dialogCount() > 0)
            answerTopDialog (true);
        return (failed ? "!" : "") + activeName();
    };
    struct Step { int direction; const char* expected; };
    const auto pressAll = [&press] (std::initializer_list<Step> steps)
    {
        for (const auto& step : steps)
            EXPECT_EQ (press (step.direction), step.expected) << "expected " << step.expected;
    };

    SCOPED_TRACE ("one broken file between two good ones");
    writeUserPresets ({ "A", "B", "C" });
    presets.getChildFile ("User/B.omb").replaceWithText ("not a preset");
    access->rebuildPresetList();
    access->loadPreset ("User/A");
    pressAll ({ { 1, "!User/A" }, { 1, "User/C" }, { -1, "!User/C" }, { -1, "User/A" },
                { 1, "!User/A" }, { -1, "Factory/Whisper Smasher" } }); // the other way starts from the slot's

    SCOPED_TRACE ("every user preset broken");
    for (const auto* name : { "User/A.omb", "User/C.omb" })
        presets.getChildFile (name).replaceWithText ("not a preset");
    pressAll ({ { 1, "!Factory/Whisper Smasher" }, { 1, "!Factory/Whisper Smasher" },
                { 1, "!Factory/Whisper Smasher" }, { 1, "Factory/Default" },
                { -1, "!Factory/Default" }, { -1, "!Factory/Default" }, { -1, "!Factory/Default" },
                { -1, "Factory/Whisper Smasher" } });
}

TEST_F (PresetEditor, PresetBarStepsAndOpensTheBrowser)
{
    click (centreOf (access->nextButton()));
    EXPECT_EQ (activeName(), "Factory/Drumzilla Hug");
    click (centreOf (access->previousButton()));
    click (centreOf (access->previousButton()));
    EXPECT_EQ (activeName(), "Factory/Whisper Smasher");

    click (centreOf (access->presetDisplay()));
    ASSERT_NE (access->presetBrowserBox().get(), nullptr);
    EXPECT_TRUE (access->presetBrowserBox().get()->isVisible());

    // A click on the name while the browser is open closes it and does not reopen it.
    click (centreOf (access->presetDisplay()));
    testing_support::runMessageLoopFor (50);
    EXPECT_TRUE (access->presetBrowserBox().get() == nullptr || ! access->presetBrowserBox().get()->isVisible());
    closeBrowserAndSettle();

    clock += KlomparAudioProcessorEditor::presetBrowserReopenBlockMs;
    click (centreOf (access->presetDisplay()));
    ASSERT_NE (access->presetBrowserBox().get(), nullptr);
}

// Closing the window takes the browser with it, so none of its callbacks (a row, save, delete,
// the delayed repositioning) can reach the editor afterwards, and no box is left behind.
TEST_F (PresetEditor, ClosingTheWindowWithTheBrowserOpenLeavesNothingBehind)
{
    const auto slotNames = slot_test_support::names (*processor);
    for (const auto withSaveDialog : { false, true })
    {
        SCOPED_TRACE (withSaveDialog ? "with the save dialog open" : "browser only");
        if (editor == nullptr)
            openEditor();
        access->openPresetBrowser();
        juce::Component::SafePointer<PresetCalloutContent> content (browser());
        ASSERT_NE (content, nullptr);
        if (withSaveDialog)
            access->showSavePresetDialog();

        closeEditor();
        testing_support::runMessageLoopFor (60);
        EXPECT_EQ (content, nullptr);
        EXPECT_EQ (editor_tests::callOutBoxesLeft (nullptr), 0);
        EXPECT_EQ (slot_test_support::names (*processor), slotNames);
    }
}

TEST_F (PresetEditor, BrowserGroupsFoldersAndMarksTheCurrentPreset)
{
    writeUserPresets ({ "B", "a" });
    writePreset ("Default.omb"); // a loose copy of a factory preset is not shown
    writePreset ("Loose.omb");
    access->loadPreset ("User/a");
    access->openPresetBrowser();

    EXPECT_EQ (browserLabels(), juce::StringArray ({ "[FACTORY]", "Default", "Drumzilla Hug", "Glue Factory",
                                                     "Punchy Pancakes", "Whisper Smasher", "[USER]", "* a", "B",
                                                     "[USER]", "Loose", "---", "Save", "Delete" }));

    auto* box = access->presetBrowserBox().get();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (54, 55, 406, 14 * 28 + 8));
    EXPECT_TRUE (access->presetDisplay().getProperties()["menuHoverLock"]);

    // A row's id goes to loadPreset: the preset loads, the box closes.
    clickBrowserRow (8);
    closeBrowserAndSettle();
    EXPECT_EQ (activeName(), "User/B");
    EXPECT_EQ (access->presetDisplay().getButtonText(), " B ");
    EXPECT_FALSE (access->presetDisplay().getProperties()["menuHoverLock"]);
}

TEST_F (PresetEditor, OnlyTheExactSpellingIsMarkedCurrent)
{
    writeUserPresets ({ "mix", "Mix" });
    access->loadPreset ("User/mix");
    access->openPresetBrowser();

    const auto labels = browserLabels();
    EXPECT_TRUE (labels.contains ("* mix"));
    EXPECT_TRUE (labels.contains ("Mix"));
}

TEST_F (PresetEditor, FoldersStayFoldedBetweenOpeningsAndSizeTheBox)
{
    writeUserPresets ({ "One", "Two" });
    access->openPresetBrowser();
    ASSERT_EQ (browserLabels()[0], "[FACTORY]");

    clickBrowserRow (0);
    EXPECT_EQ (browserLabels(), juce::StringArray ({ "[FACTORY]", "[USER]", "One", "Two", "---", "Save", "Delete" }));
    EXPECT_EQ (browser()->getList().getNumSelectedRows(), 0);
    EXPECT_EQ (access->presetBrowserBox().get()->getHeight(), 7 * 28 + 8);

    access->loadPreset ("User/One"); // closes the browser
    closeBrowserAndSettle();
    access->openPresetBrowser();
    ASSERT_NE (browser(), nullptr);
    EXPECT_EQ (browserLabels(), juce::StringArray ({ "[FACTORY]", "[USER]", "* One", "Two", "---", "Save", "Delete" }));
    EXPECT_EQ (access->presetBrowserBox().get()->getBounds(), juce::Rectangle<int> (54, 55, 406, 7 * 28 + 8));

    clickBrowserRow (1);
    EXPECT_EQ (browserLabels(), juce::StringArray ({ "[FACTORY]", "[USER]", "---", "Save", "Delete" }));
    EXPECT_EQ (access->presetBrowserBox().get()->getHeight(), 5 * 28 + 8);
}

TEST_F (PresetEditor, LongListsShowFourteenRowsAndScrollToTheCurrentPreset)
{
    for (int i = 1; i <= 30; ++i)
        writePreset ("User/Preset " + juce::String (i) + ".omb");
    access->loadPreset ("User/Preset 20");
    access->openPresetBrowser();
    testing_support::runMessageLoopFor (50);

    auto* content = browser();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getVisibleRows().size(), 6u + 1u + 30u + 3u);
    EXPECT_EQ (access->presetBrowserBox().get()->getBounds(), juce::Rectangle<int> (54, 55, 406, 400));

    // The current row (the 20th user preset, row 26) is shown with the row before it on top.
    auto& list = content->getList();
    const auto current = 6 + 1 + 19;
    EXPECT_TRUE (list.isRowSelected (current));
    EXPECT_EQ (list.getViewport()->getViewPositionY(), (current - 1) * 28);

    // Unfolding a folder puts its header at the top of what is shown.
    const auto userHeader = 6;
    clickBrowserRow (userHeader);
    EXPECT_EQ (content->getVisibleRows().size(), 6u + 1u + 3u);
    list.getViewport()->setViewPosition (0, 0);
    clickBrowserRow (userHeader);
    EXPECT_EQ (list.getViewport()->getViewPositionY(), userHeader * 28);
    EXPECT_EQ (list.getNumSelectedRows(), 0);
    EXPECT_FALSE (content->getNotice().isVisible());
}

TEST_F (PresetEditor, FailedFactoryInstallationShowsANoticeAboveTheList)
{
    factoryPresetsUpdateFailed = true;
    access->openPresetBrowser();
    auto* content = browser();
    ASSERT_NE (content, nullptr);

    const auto& notice = content->getNotice();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
    const auto inner = content->getHeight() - 8;
    EXPECT_GT (notice.getHeight(), 0);
    EXPECT_LE (notice.getHeight(), inner / 2);
    EXPECT_EQ (content->getList().getY(), 4 + notice.getHeight());
    EXPECT_EQ (content->getList().getHeight(), inner - notice.getHeight());
    factoryPresetsUpdateFailed = false;
}

//==============================================================================
// The host's bypass is never changed by a preset, not even for the blocks processed while the
// preset's values are applied.
TEST_F (PresetEditor, LoadsKeepTheBypassAndLeaveTheSlotClean)
{
    writePreset ("User/Bypassed.omb", { { id::bypassOn, 1.0 }, { id::klmpPedalKlmp, 12.0 } });

    struct DuringLoad final : juce::AudioProcessorValueTreeState::Listener, juce::AudioProcessorListener
    {
        explicit DuringLoad (KlomparAudioProcessor& p) : processor (p) {}

        void parameterChanged (const juce::String&, float) override
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            ++blocks;
            bypassSeen = bypassSeen || *processor.parameters.getRawParameterValue (id::bypassOn) > 0.5f;
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            hostHeardBypass = hostHeardBypass || index == bypassIndex;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        KlomparAudioProcessor& processor;
        int bypassIndex = -1, blocks = 0;
        bool bypassSeen = false, hostHeardBypass = false;
    } watcher (*processor);

    watcher.bypassIndex = parameter (id::bypassOn).getParameterIndex();
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            processor->parameters.addParameterListener (ranged->getParameterID(), &watcher);
    processor->addListener (&watcher);

    setFromOutside (id::klmpPedalKlmp, 70.0f);
    access->loadPreset ("User/Bypassed");

    processor->removeListener (&watcher);
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            processor->parameters.removeParameterListener (ranged->getParameterID(), &watcher);

    EXPECT_GT (watcher.blocks, 0);
    EXPECT_FALSE (watcher.bypassSeen);
    EXPECT_FALSE (watcher.hostHeardBypass);
    EXPECT_FLOAT_EQ (realValue (id::bypassOn), 0.0f);
    EXPECT_FLOAT_EQ (realValue (id::klmpPedalKlmp), 12.0f);

    EXPECT_EQ (activeName(), "User/Bypassed");
    const auto [nameA, nameB] = slot_test_support::names (*processor);
    EXPECT_EQ (access->activeSlot() == 0 ? nameA : nameB, "User/Bypassed");
    EXPECT_FALSE (processor->isSlotDirty (access->activeSlot()));
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Bypassed ");
    EXPECT_TRUE (access->loadFlashOverlay().isVisible());
    EXPECT_EQ (access->loadFlashOverlay().getBounds(), access->presetDisplay().getBounds());

    // And the other way round: a bypassed plug-in stays bypassed.
    writePreset ("User/Open.omb", { { id::bypassOn, 0.0 } });
    setFromOutside (id::bypassOn, 1.0f);
    access->loadPreset ("User/Open");
    EXPECT_FLOAT_EQ (realValue (id::bypassOn), 1.0f);
}
} // namespace

//==============================================================================
TEST_F (PresetEditor, FailedLoadSaysSoAndChangesNothing)
{
    writePreset ("User/Broken.omb");
    presets.getChildFile ("User/Broken.omb").replaceWithText ("not a preset");
    setFromOutside (id::klmpPedalKlmp, 70.0f);

    for (const auto* name : { "User/Broken", "User/Missing", "/etc/passwd", "User/../../../etc/passwd" })
    {
        SCOPED_TRACE (name);
        access->loadPreset (name);
        const auto view = topDialog();
        EXPECT_EQ (view.title, "Preset not loaded");
        EXPECT_EQ (view.message, "We couldn't load this preset. Please try again.");
        EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
        answerTopDialog (true);
        EXPECT_EQ (dialogCount(), 0);
        EXPECT_EQ (activeName(), "Factory/Default");
        EXPECT_FLOAT_EQ (realValue (id::klmpPedalKlmp), 70.0f);
    }
}

TEST_F (PresetEditor, SavesANewPresetFromTheBrowser)
{
    setFromOutside (id::klmpPedalKlmp, 33.0f);
    setFromOutside (id::bypassOn, 1.0f);
    access->openPresetBrowser();
    clickBrowserRow ((int) browser()->getVisibleRows().size() - 2);

    const auto view = topDialog();
    EXPECT_EQ (view.title, "Save Preset");
    EXPECT_EQ (view.message, "Enter a name for the new preset");
    EXPECT_EQ (view.field, "My Preset");
    EXPECT_EQ (view.buttons, juce::StringArray ({ "SAVE", "CANCEL" }));

    answerTopDialog (true);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_FLOAT_EQ (presetValue ("User/My Preset.omb", id::klmpPedalKlmp), 33.0f);
    EXPECT_EQ (activeName(), "User/My Preset");
    EXPECT_EQ (access->presetDisplay().getButtonText(), " My Preset ");
    EXPECT_FALSE (access->slotDirty (access->activeSlot()));
    EXPECT_FLOAT_EQ (realValue (id::bypassOn), 1.0f);
    EXPECT_TRUE (access->presetList().size() == 6u && access->presetList().back().fullName == "User/My Preset");

    // The prompt offers the slot's own name next time; a cancel changes nothing.
    access->showSavePresetDialog();
    EXPECT_EQ (topDialog().field, "My Preset");
    answerTopDialog (false);
    EXPECT_EQ (dialogCount(), 0);

    access->loadPreset ("Factory/Glue Factory");
    access->showSavePresetDialog();
    EXPECT_EQ (topDialog().field, "Glue Factory");
    answerTopDialog (false);
}

TEST_F (PresetEditor, AsksBeforeOverwritingAndWritesTheNameItAskedAbout)
{
    writePreset ("User/Mine.omb", { { id::klmpPedalKlmp, 10.0 } });
    writePreset ("User/Other.omb", { { id::klmpPedalKlmp, 20.0 } });
    access->loadPreset ("User/Mine");
    setFromOutside (id::klmpPedalKlmp, 77.0f);

    access->showSavePresetDialog();
    EXPECT_EQ (topDialog().field, "Mine");
    answerTopDialog (true);
    auto view = topDialog();
    EXPECT_EQ (view.title, "Overwrite Preset");
    EXPECT_EQ (view.message, "\"Mine\" already exists. Overwrite it?");
    EXPECT_EQ (view.buttons, juce::StringArray ({ "OVERWRITE", "CANCEL" }));

    answerTopDialog (false);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_FLOAT_EQ (presetValue ("User/Mine.omb", id::klmpPedalKlmp), 10.0f);
    // The edit reaches the slot's dirty mark through the processor's 16 ms notifier.
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return access->slotDirty (access->activeSlot()); }));

    // The slot moves on while the question is open: the answer still writes "Mine".
    saveAs ("Mine");
    access->loadPreset ("User/Other");
    setFromOutside (id::klmpPedalKlmp, 88.0f);
    EXPECT_EQ (topDialog().title, "Overwrite Preset");
    answerTopDialog (true);
    EXPECT_FLOAT_EQ (presetValue ("User/Mine.omb", id::klmpPedalKlmp), 88.0f);
    EXPECT_FLOAT_EQ (presetValue ("User/Other.omb", id::klmpPedalKlmp), 20.0f);
    EXPECT_EQ (activeName(), "User/Mine");
    EXPECT_FALSE (access->slotDirty (access->activeSlot()));
}

// The question looks at the very file the save writes: the exact spelling (letter case counts
// on Linux) and names that juce::File would read as home-relative.
TEST_F (PresetEditor, OverwriteQuestionLooksAtTheFileTheSaveWrites)
{
    writePreset ("User/mine.omb", { { id::klmpPedalKlmp, 10.0 } });
    writePreset ("User/~root.omb", { { id::klmpPedalKlmp, 10.0 } });
    setFromOutside (id::klmpPedalKlmp, 55.0f);

    saveAs ("Mine");
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_FLOAT_EQ (presetValue ("User/Mine.omb", id::klmpPedalKlmp), 55.0f);
    EXPECT_FLOAT_EQ (presetValue ("User/mine.omb", id::klmpPedalKlmp), 10.0f);
    EXPECT_EQ (activeName(), "User/Mine");

    saveAs ("~root");
    EXPECT_EQ (topDialog().message, "\"~root\" already exists. Overwrite it?");
    answerTopDialog (true);
    EXPECT_FLOAT_EQ (presetValue ("User/~root.omb", id::klmpPedalKlmp), 55.0f);
}

// The overwrite question opens from the name prompt's answer and fades in. A second Return 40 ms
// after the first (a bounced or held key) or the second click of a double click on SAVE lands on
// it before it can be seen: the preset stays as it was, the file untouched, and the question
// stays up. The same answer once the question shows overwrites.
TEST_F (PresetEditor, AnswersBeforeTheOverwriteQuestionShowsOverwriteNothing)
{
    const struct { const char* what; int gapMs; std::function<void (juce::Point<int> save)> answer; } cases[] = {
        { "Return twice", 40, [this] (juce::Point<int>) { pressKey (juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "double click on SAVE", 80, [this] (juce::Point<int> save) { click (save); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = writePreset ("User/Mine.omb", { { id::klmpPedalKlmp, 10.0 } });
        access->loadPreset ("User/Mine");
        setFromOutside (id::klmpPedalKlmp, 77.0f);
        const auto inode = inodeOf (file);

        access->showSavePresetDialog();
        finishTransitions();
        auto* namePrompt = dynamic_cast<OmbDialog::PresetNameContent*> (topContent());
        ASSERT_NE (namePrompt, nullptr);
        const auto save = centreOf (namePrompt->confirmButton);

        c.answer (save);
        ASSERT_EQ (topDialog().title, "Overwrite Preset");
        juce::Component::SafePointer<Host> question (dynamic_cast<Host*> (editor->getTopDialog()));
        advance (c.gapMs);
        c.answer (save);
        runPostedMessages();

        EXPECT_EQ (inodeOf (file), inode);
        EXPECT_FLOAT_EQ (presetValue ("User/Mine.omb", id::klmpPedalKlmp), 10.0f);
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (editor->getTopDialog(), question.getComponent());
        EXPECT_FALSE (question->isClosing());

        finishTransitions();
        c.answer (save);
        runPostedMessages();
        finishTransitions();
        EXPECT_NE (inodeOf (file), inode);
        EXPECT_FLOAT_EQ (presetValue ("User/Mine.omb", id::klmpPedalKlmp), 77.0f);
        EXPECT_EQ (dialogCount(), 0);
    }
}

TEST_F (PresetEditor, RefusedAndFailedSavesSaySoAndChangeNothing)
{
    struct Case { const char* what; std::function<void()> setUp; juce::String typed; const char* title; const char* message; };
    const auto blockUserFolder = [this]
    {
        presets.getChildFile ("User").deleteRecursively();
        presets.getChildFile ("User").replaceWithText ("a file where the folder belongs");
    };
    const Case cases[] = {
        { "name that cleans to nothing", [] {}, " / \\ : ", "Invalid Name",
          "This preset name can't be used. Please choose another name." },
        { "reserved name", [] {}, "com1", "Invalid Name", "This preset name can't be used. Please choose another name." },
        { "folder cannot be made", blockUserFolder, "Fine", "Preset not saved", "We couldn't save your preset. Please try again." },
        { "target cannot be replaced", [this] { presets.getChildFile ("User").deleteRecursively();
                                                presets.getChildFile ("User/Folder.omb/keep").create(); },
          "Folder", "Preset not saved", "We couldn't save your preset. Please try again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.setUp();
        const auto before = filesBelowPresets();
        saveAs (c.typed);

        const auto view = topDialog();
        EXPECT_EQ (view.title, c.title);
        EXPECT_EQ (view.message, c.message);
        EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
        answerTopDialog (true);
        EXPECT_EQ (dialogCount(), 0);
        EXPECT_EQ (filesBelowPresets(), before);
        EXPECT_EQ (activeName(), "Factory/Default");
    }

    // The library's own refusal of a name reads the same as the editor's.
    access->saveUserPreset ("../../Escaped");
    EXPECT_EQ (topDialog().title, "Invalid Name");
    answerTopDialog (true);
    EXPECT_FALSE (presets.getParentDirectory().getChildFile ("Escaped.omb").exists());
}

//==============================================================================
TEST_F (PresetEditor, DeletesTheUserPresetItAskedAbout)
{
    writeUserPresets ({ "Gone", "Drums/Kick" });
    access->loadPreset ("User/Drums/Kick");
    access->openPresetBrowser();
    clickBrowserRow ((int) browser()->getVisibleRows().size() - 1);

    auto view = topDialog();
    EXPECT_EQ (view.title, "Delete Preset");
    EXPECT_EQ (view.message, "Are you sure you want to permanently delete\n\"Kick\"?");
    EXPECT_EQ (view.buttons, juce::StringArray ({ "DELETE", "CANCEL" }));

    answerTopDialog (false);
    EXPECT_TRUE (presets.getChildFile ("User/Drums/Kick.omb").existsAsFile());
    EXPECT_EQ (activeName(), "User/Drums/Kick");

    access->confirmDeletePreset();
    answerTopDialog (true);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_FALSE (presets.getChildFile ("User/Drums/Kick.omb").exists());
    EXPECT_EQ (activeName(), "Factory/Default");
    EXPECT_EQ (access->presetDisplay().getButtonText(), " Default ");
    EXPECT_FALSE (access->slotDirty (access->activeSlot()));
    EXPECT_FALSE (listedNames().contains ("User/Drums/Kick"));

    // A slot switch between question and answer does not turn the answer on the other slot's
    // preset: the named one goes, and the slot now active keeps what it holds.
    access->loadPreset ("User/Gone");
    access->confirmDeletePreset();
    click (centreOf (access->slotBButton())); // blocked by the dialog: the window takes no clicks
    EXPECT_EQ (access->activeSlot(), 0);
    access->loadPreset ("Factory/Punchy Pancakes");
    answerTopDialog (true);
    EXPECT_FALSE (presets.getChildFile ("User/Gone.omb").exists());
    EXPECT_EQ (activeName(), "Factory/Punchy Pancakes");
}

TEST_F (PresetEditor, RefusesToDeleteFactoryPresetsAndNothing)
{
    writePreset ("Mine/Thing.omb");
    const struct { const char* slotName; const char* message; } cases[] = {
        { "Factory/Glue Factory", "Factory presets cannot be deleted." },
        { "Mine/Thing", "Factory presets cannot be deleted." },
        { "/etc/passwd", "Factory presets cannot be deleted." },
        // The processor holds no blank name: a slot given one is on the default preset.
        { "", "Factory presets cannot be deleted." },
        { "   ", "Factory presets cannot be deleted." },
    };

    const auto before = filesBelowPresets();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slotName);
        access->setSlotPresetName (access->activeSlot(), c.slotName);
        access->confirmDeletePreset();
        const auto view = topDialog();
        EXPECT_EQ (view.title, "Delete Preset");
        EXPECT_EQ (view.message, c.message);
        EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
        answerTopDialog (true);
        EXPECT_EQ (dialogCount(), 0);
    }
    EXPECT_EQ (filesBelowPresets(), before);
}

// Bare names resolve to the user preset of that name, then the factory one: only a user file
// is ever removed, and one already gone counts as deleted.
TEST_F (PresetEditor, DeletesOnlyInsideTheUserFolder)
{
    writePreset ("User/Bare.omb");
    writePreset ("Bare.omb");
    writePreset ("Factory/Stock.omb");
    writePreset ("Nowhere.omb");
    writePreset ("User/Twice.omb");
    writePreset ("User/Twin.omb");
    writePreset ("User/twin.omb");

    struct Case { const char* slotName; bool succeeds; const char* removed; };
    const Case cases[] = {
        { "User/twin", true, "User/twin.omb" }, // not its twin that differs only in case
        { "Bare", true, "User/Bare.omb" },
        { "Stock", false, nullptr },
        { "Nowhere", true, nullptr },
        { "User/../../../outside", true, nullptr },
        { "User/Twice", true, "User/Twice.omb" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slotName);
        access->setSlotPresetName (access->activeSlot(), c.slotName);
        const auto before = filesBelowPresets();
        access->confirmDeletePreset();
        EXPECT_EQ (topDialog().title, "Delete Preset");
        if (juce::String (c.slotName) == "User/Twice")
            presets.getChildFile ("User/Twice.omb").deleteFile(); // gone before the answer
        answerTopDialog (true);

        if (c.succeeds)
        {
            EXPECT_EQ (dialogCount(), 0);
            EXPECT_EQ (activeName(), "Factory/Default");
        }
        else
        {
            const auto view = topDialog();
            EXPECT_EQ (view.message, "We couldn't delete this preset. Please try again.");
            EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
            answerTopDialog (true);
            EXPECT_EQ (activeName(), c.slotName);
        }

        auto expected = before;
        if (c.removed != nullptr)
            expected.removeString (c.removed);
        EXPECT_EQ (filesBelowPresets(), expected);
    }
    EXPECT_TRUE (presets.getChildFile ("Bare.omb").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("Factory/Stock.omb").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("User/Twin.omb").existsAsFile());
}

// Symbolic links in the user folder: a folder linked from elsewhere lists its presets, but no
// save ever writes into it, and a link back up the tree lists nothing twice.
TEST_F (PresetEditor, LinksNeverLeadDeletesOrSavesOutOfTheUserFolder)
{
    const auto outside = writePreset ("../Elsewhere/Outside.omb", { { id::klmpPedalKlmp, 60.0 } });
    const auto elsewhere = outside.getParentDirectory();
    writeUserPresets ({ "Mine", "Sub/Deep" });
    ASSERT_TRUE (elsewhere.createSymbolicLink (presets.getChildFile ("User/Linked"), true));
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("User/Shortcut.omb"), true));
    ASSERT_TRUE (presets.getChildFile ("User").createSymbolicLink (presets.getChildFile ("User/Sub/Loop"), true));
    ASSERT_TRUE (presets.getChildFile ("User/Sub").createSymbolicLink (presets.getChildFile ("User/Alias"), true));

    access->rebuildPresetList();
    auto expected = factoryNames;
    expected.addArray ({ "User/Linked/Outside", "User/Mine", "User/Shortcut", "User/Sub/Deep" });
    EXPECT_EQ (listedNames(), expected);

    // A new preset into the linked folder is refused, as the library is asked to save a name
    // with folders.
    access->saveUserPreset ("Linked/New");
    const auto view = topDialog();
    EXPECT_EQ (view.title, "Invalid Name");
    EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
    answerTopDialog (true);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A link that stays inside the user folder is the user's own.
    access->setSlotPresetName (access->activeSlot(), "User/Alias/Deep");
    access->confirmDeletePreset();
    answerTopDialog (true);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_FALSE (presets.getChildFile ("User/Sub/Deep.omb").exists());
}

// A link lying in the user folder is the user's entry there, whatever it points to: a delete
// removes the link and an overwrite replaces it, and its target never changes. A preset that a
// linked folder places outside the user folder is refused, and the slot keeps it.
class LinkedPresetEditor : public PresetEditor
{
protected:
    void SetUp() override
    {
        PresetEditor::SetUp();
        const auto outside = writePreset ("../Elsewhere/Outside.omb", { { id::klmpPedalKlmp, 60.0 } });
        ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("User/Shortcut.omb"), true));
        ASSERT_TRUE (presets.getChildFile ("Factory/Glue Factory.omb").createSymbolicLink (presets.getChildFile ("User/Stock.omb"), true));
        ASSERT_TRUE (presets.getChildFile ("User/Sub").createDirectory());
        ASSERT_TRUE (presets.getChildFile ("Factory/Drumzilla Hug.omb").createSymbolicLink (presets.getChildFile ("User/Sub/Hug.omb"), true));
        ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (presets.getChildFile ("User/Linked"), true));
        ASSERT_TRUE (outside.getSiblingFile ("Gone.omb").createSymbolicLink (presets.getChildFile ("User/Dangling.omb"), true));
        const auto locked = writePreset ("../Elsewhere/Locked.omb", { { id::klmpPedalKlmp, 70.0 } });
        ASSERT_TRUE (locked.setReadOnly (true));
        ASSERT_TRUE (locked.createSymbolicLink (presets.getChildFile ("User/Locked.omb"), true));

        for (const auto& c : cases)
            targetTexts.set (c.target, presets.getChildFile (c.target).loadFileAsString());
        access->rebuildPresetList();
    }

    struct Case
    {
        const char* name;   // the preset as listed
        const char* target; // the file it really is, below the preset folder
        bool usersEntry;    // the link itself lies in the user folder
    };

    static constexpr Case cases[] = {
        { "User/Shortcut", "../Elsewhere/Outside.omb", true },
        { "User/Stock", "Factory/Glue Factory.omb", true },
        { "User/Sub/Hug", "Factory/Drumzilla Hug.omb", true },
        { "User/Linked/Outside", "../Elsewhere/Outside.omb", false },
        { "User/Dangling", "../Elsewhere/Gone.omb", true }, // its target is gone, the link still listed
        { "User/Locked", "../Elsewhere/Locked.omb", true }, // its target is read-only (to all but root)
    };

    juce::File entryOf (const Case& c) { return presets.getChildFile (juce::String (c.name) + ".omb"); }

    void expectTargetsUnchanged()
    {
        for (const auto& c : cases)
            EXPECT_EQ (presets.getChildFile (c.target).loadFileAsString(), targetTexts[c.target]) << c.target;
    }

    juce::StringPairArray targetTexts;
};

TEST_F (LinkedPresetEditor, DeleteRemovesTheUsersLinkAndRefusesALinkedFolder)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A link whose target is gone cannot be loaded: the slot names it as a project saved
        // before the target went does.
        if (entryOf (c).existsAsFile())
            access->loadPreset (c.name);
        else
            access->setSlotPresetName (access->activeSlot(), c.name);
        ASSERT_EQ (activeName(), c.name);
        const auto sound = realValue (id::klmpPedalKlmp);

        access->confirmDeletePreset();
        answerTopDialog (true);

        if (c.usersEntry)
        {
            EXPECT_EQ (dialogCount(), 0);
            EXPECT_EQ (activeName(), "Factory/Default");
            EXPECT_FALSE (entryOf (c).exists() || entryOf (c).isSymbolicLink());
            EXPECT_FALSE (listedNames().contains (c.name));
        }
        else
        {
            const auto view = topDialog();
            EXPECT_EQ (view.title, "Delete Preset");
            EXPECT_EQ (view.message, "We couldn't delete this preset. Please try again.");
            EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
            answerTopDialog (true);
            EXPECT_EQ (activeName(), c.name);
            EXPECT_FLOAT_EQ (realValue (id::klmpPedalKlmp), sound);
            EXPECT_TRUE (entryOf (c).existsAsFile());
            EXPECT_TRUE (listedNames().contains (c.name));
        }
        expectTargetsUnchanged();
    }
}

// A name without folders is saved through the name dialog and its overwrite question; one with
// folders cannot be typed, so it is saved as the question's answer asks the editor to.
TEST_F (LinkedPresetEditor, OverwriteReplacesTheUsersLinkAndRefusesALinkedFolder)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        access->loadPreset ("Factory/Punchy Pancakes");
        ASSERT_EQ (activeName(), "Factory/Punchy Pancakes");
        setFromOutside (id::klmpPedalKlmp, 35.0f);
        const auto userName = juce::String (c.name).fromFirstOccurrenceOf ("User/", false, false);

        if (userName.containsChar ('/'))
        {
            access->saveUserPreset (userName);
        }
        else
        {
            access->showSavePresetDialog();
            typeName (userName);
            answerTopDialog (true);
            ASSERT_EQ (topDialog().title, "Overwrite Preset");
            answerTopDialog (true);
        }

        if (c.usersEntry)
        {
            EXPECT_EQ (dialogCount(), 0);
            EXPECT_EQ (activeName(), c.name);
            EXPECT_FALSE (entryOf (c).isSymbolicLink());
            EXPECT_FLOAT_EQ (presetValue (juce::String (c.name) + ".omb", id::klmpPedalKlmp), 35.0f);
        }
        else
        {
            const auto view = topDialog();
            EXPECT_EQ (view.title, "Invalid Name");
            EXPECT_EQ (view.buttons, juce::StringArray ("OK"));
            answerTopDialog (true);
            EXPECT_EQ (dialogCount(), 0);
            EXPECT_EQ (activeName(), "Factory/Punchy Pancakes");
            EXPECT_FLOAT_EQ (realValue (id::klmpPedalKlmp), 35.0f);
        }
        EXPECT_TRUE (listedNames().contains (c.name));
        expectTargetsUnchanged();
    }
}

// Names of many-byte characters up to the longest the file system takes save and load back: the
// temporary file beside the preset does not grow with the name. When no temporary file can be
// opened there at all, the save says so and writes nothing.
TEST_F (PresetEditor, SavesTheLongestNamesAndReportsATemporaryFileThatCannotBeOpened)
{
    // 62 four-byte characters: with ".omb" the file name takes 252 of the 255 bytes allowed.
    juce::String longest;
    for (int i = 0; i < 62; ++i)
        longest += juce::String::charToString ((juce::juce_wchar) (0x1F3B8 + i % 8));
    ASSERT_EQ (juce::String (longest + ".omb").getNumBytesAsUTF8(), (size_t) 252);

    setFromOutside (id::klmpPedalKlmp, 35.0f);
    saveAs (longest);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_EQ (activeName(), "User/" + longest);
    setFromOutside (id::klmpPedalKlmp, 20.0f);
    access->loadPreset ("User/" + longest);
    EXPECT_EQ (dialogCount(), 0);
    EXPECT_EQ (activeName(), "User/" + longest);
    EXPECT_FLOAT_EQ (realValue (id::klmpPedalKlmp), 35.0f);

    // A folder in the place of every name the temporary file could take after this seed.
    constexpr juce::int64 seed = 1234;
    const auto target = presets.getChildFile ("User/Blocked.omb");
    auto occupied = 0;
    for (; occupied < 100; ++occupied)
    {
        TemporarySibling::seedNames (seed);
        const TemporarySibling sibling (target);
        if (sibling.getFile() == juce::File())
            break;
        ASSERT_TRUE (sibling.getFile().createDirectory());
    }
    ASSERT_LT (occupied, 100) << "the temporary file always finds a name";

    TemporarySibling::seedNames (seed);
    juce::String savedName;
    const auto result = manager().saveUserPreset ("Blocked", savedName);
    EXPECT_EQ (result.status, 4);
    EXPECT_EQ (result.message, "Failed to open temporary preset file.");

    TemporarySibling::seedNames (seed);
    access->saveUserPreset ("Blocked");
    const auto view = topDialog();
    EXPECT_EQ (view.title, "Preset not saved");
    EXPECT_EQ (view.message, "We couldn't save your preset. Please try again.");
    answerTopDialog (true);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (activeName(), "User/" + longest);
}

TEST_F (PresetEditor, TheOtherSlotKeepsItsNameAfterADelete)
{
    writeUserPresets ({ "Shared" });
    access->loadPreset ("User/Shared");
    click (centreOf (access->slotBButton()));
    ASSERT_EQ (access->activeSlot(), 1);
    access->loadPreset ("User/Shared");
    click (centreOf (access->slotAButton()));
    ASSERT_EQ (access->activeSlot(), 0);

    access->confirmDeletePreset();
    answerTopDialog (true);
    EXPECT_FALSE (presets.getChildFile ("User/Shared.omb").exists());
    EXPECT_EQ (access->slotPresetName (0), "Factory/Default");
    EXPECT_EQ (access->slotPresetName (1), "User/Shared");
    EXPECT_EQ (slot_test_support::names (*processor).second, "User/Shared");
}

//==============================================================================
// A host may restore its project on another thread while the window is open; the window shows
// it at its next tick. What the user does before that acts on the slot the processor has
// active and on that slot's preset, and leaves the other slot as restored.
TEST_F (PresetEditor, ActionsRightAfterAHostRestoreActOnTheRestoredSlot)
{
    const auto before = editor_tests::savedProjectState (0, "User/Before", "Factory/Glue Factory");
    const auto restored = editor_tests::savedProjectState (1, "Factory/Drumzilla Hug", "User/Restored");
    const auto clickRowLabelled = [this] (const char* label) { clickBrowserRow (browserLabels().indexOf (label)); };

    const struct
    {
        const char* action;
        bool browserOpen;
        std::function<void()> act;
        const char* nameOfB;
        const char* shown;
    } cases[] = {
        { "a preset chosen in the browser", true, [&] { clickRowLabelled ("Whisper Smasher"); },
          "Factory/Whisper Smasher", " Whisper Smasher " },
        { "\">\"", false, [&] { click (centreOf (access->nextButton())); }, // past the last preset: the first
          "Factory/Default", " Default " },
        { "a save from the browser", true, [&]
          {
              clickRowLabelled ("Save");
              EXPECT_EQ (topDialog().field, "Restored");
              answerTopDialog (true);
              EXPECT_EQ (topDialog().title, "Overwrite Preset");
              answerTopDialog (true);
          }, "User/Restored", " Restored " },
        { "the delete question", true, [&]
          {
              clickRowLabelled ("Delete");
              EXPECT_EQ (topDialog().message, juce::String ("Are you sure you want to permanently delete\n\"Restored\"?"));
              answerTopDialog (true);
          }, "Factory/Default", " Default " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        writeUserPresets ({ "Before", "Restored" });
        access->rebuildPresetList();
        processor->setStateInformation (before.getData(), (int) before.getSize());
        tick();
        ASSERT_EQ (access->presetDisplay().getButtonText(), " Before * ");
        if (c.browserOpen)
            access->openPresetBrowser();

        editor_tests::restoreOnAnotherThread (*processor, restored);
        const auto baselineOfA = processor->getSlotBaseline (0);
        c.act();

        EXPECT_EQ (processor->getActiveSlot(), 1);
        const auto [nameA, nameB] = slot_test_support::names (*processor);
        EXPECT_EQ (nameA, "Factory/Drumzilla Hug");
        EXPECT_EQ (nameB, c.nameOfB);
        EXPECT_EQ (processor->getSlotBaseline (0), baselineOfA);
        EXPECT_FALSE (processor->isSlotDirty (1));
        EXPECT_EQ (access->activeSlot(), 1);
        EXPECT_EQ (access->presetDisplay().getButtonText(), juce::String (c.shown));
        EXPECT_TRUE (presets.getChildFile ("User/Before.omb").existsAsFile());
        closeBrowserAndSettle();
    }
    EXPECT_FALSE (presets.getChildFile ("User/Restored.omb").exists());
}

// An open browser marks, and offers to delete, the preset it was opened for. A host restore that
// puts another preset on the active slot closes it at the next tick; opened again, it marks the
// restored preset and offers to delete it when that is a user preset. A restore that leaves the
// active slot on its preset leaves the browser open.
TEST_F (PresetEditor, OpenBrowserFollowsAHostRestoreAtTheNextTick)
{
    writeUserPresets ({ "Before", "Restored" });
    const auto before = editor_tests::savedProjectState (0, "User/Before", "Factory/Default");
    const auto boxesGone = [this]
    {
        return testing_support::runMessageLoopUntil ([this]
                                                     { return editor_tests::callOutBoxesLeft (editor.get()) == 0; });
    };

    const struct
    {
        int active;
        const char* nameA;
        const char* nameB;
        bool closes;
        const char* marked;
        bool canDelete;
    } restores[] = {
        { 1, "User/Before", "User/Restored", true, "* Restored", true },
        { 0, "Factory/Glue Factory", "User/Before", true, "* Glue Factory", false },
        { 0, "User/Before", "User/Restored", false, "* Before", true },
    };

    for (const auto& r : restores)
    {
        SCOPED_TRACE (r.marked);
        processor->setStateInformation (before.getData(), (int) before.getSize());
        tick();
        access->openPresetBrowser();
        ASSERT_TRUE (browserLabels().contains ("* Before"));

        editor_tests::restoreOnAnotherThread (*processor, editor_tests::savedProjectState (r.active, r.nameA, r.nameB));
        tick();
        EXPECT_EQ (access->presetBrowserBox().get() == nullptr, r.closes);

        if (r.closes)
        {
            ASSERT_TRUE (boxesGone());
            access->openPresetBrowser();
        }
        EXPECT_TRUE (browserLabels().contains (r.marked));

        // The delete row asks its question only while deleting is allowed.
        clickBrowserRow (browserLabels().indexOf ("Delete"));
        EXPECT_EQ (dialogCount(), r.canDelete ? 1 : 0);
        if (dialogCount() > 0)
            answerTopDialog (false);
        EXPECT_EQ (dialogCount(), 0);
        ASSERT_TRUE (boxesGone());
    }
}

namespace
{
using editor_tests::writeReviewPicture;

TEST_F (PresetEditor, WritesReviewPictureOfTheBrowser)
{
    writeUserPresets ({ "Bass Warmth", "Vocal Glue", "Drums/Snare Crack", u8"Бас ✓ Γειά 低音" });
    access->loadPreset ("Factory/Glue Factory");
    access->openPresetBrowser();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    testing_support::runMessageLoopFor (40);
    tick (30);

    EXPECT_TRUE (writeReviewPicture (*editor, "presets-browser.png"));

    // The picture shows the browser: where it hangs, the plain editor looks different.
    const auto picture = editor_tests::snapshotOf (*editor);
    ASSERT_NE (browser(), nullptr);
    const auto browserArea = editor->getLocalArea (browser(), browser()->getLocalBounds());
    juce::Component::SafePointer<juce::Component> box (access->presetBrowserBox().get());
    editor->closePresetBrowser();
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&box] { return box == nullptr; }));
    EXPECT_GT (editor_tests::shareOfPixelsChanged (editor_tests::snapshotOf (*editor), picture, browserArea), 0.5);
}

TEST_F (PresetEditor, WritesReviewPicturesOfThePresetDialogs)
{
    writeUserPresets ({ "Bass Warmth" });
    access->loadPreset ("User/Bass Warmth");
    tick (30); // the load flash fades out
    const auto plain = editor_tests::snapshotOf (*editor);

    access->showSavePresetDialog();
    finishTransitions();
    writeDialogReviewPicture (plain, "presets-save-dialog.png");

    answerTopDialog (true);
    finishTransitions();
    ASSERT_EQ (topDialog().title, "Overwrite Preset");
    writeDialogReviewPicture (plain, "presets-overwrite-question.png");
    answerTopDialog (false);

    access->confirmDeletePreset();
    finishTransitions();
    ASSERT_EQ (topDialog().title, "Delete Preset");
    writeDialogReviewPicture (plain, "presets-delete-question.png");
    answerTopDialog (false);
}
} // namespace
