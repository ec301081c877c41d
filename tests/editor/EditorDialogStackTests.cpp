#include "../ui/dialogs/DialogTestSupport.h"

#include "processor/ParameterIds.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/TextInputContent.h"

#include <thread>

namespace
{
using namespace dialog_tests;
class EditorDialogs : public DialogFixture
{
protected:
    // Deletes the editor on a thread of its own, as a host's wrapper may, while this (message)
    // thread keeps running the loop that the destructor waits for. Returns once the editor is
    // gone; whatever it posted before it began closing is still queued.
    void deleteEditorOnAnotherThread()
    {
        auto* raw = editor.get();
        access = nullptr;
        std::atomic<bool> deleted { false };
        std::thread closer ([&deleted, owned = std::move (editor)]() mutable
        {
            owned = nullptr;
            deleted = true;
        });

        while (! raw->isClosing())
            std::this_thread::yield();

        EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return deleted.load(); }));
        closer.join();
    }
};

// Behind a dialog the editor's shortcuts stand still, and every key the dialog does not use
// goes on to the host (Space is a DAW's play and stop); Escape and Return still answer it.
TEST_F (EditorDialogs, KeysTheDialogDoesNotUseGoOnToTheHost)
{
    const juce::KeyPress bypassKey ('b', {}, 'b');
    editor->grabKeyboardFocus();
    const auto bypass = realValue (ParameterIds::bypassOn);
    ASSERT_TRUE (pressKey (bypassKey)) << "without a dialog the shortcuts act";
    ASSERT_NE (realValue (ParameterIds::bypassOn), bypass);
    ASSERT_TRUE (pressKey (bypassKey));

    // Slot A differs from B, so that a copy would show.
    setFromOutside (ParameterIds::klmpPedalKlmp, 70.0f);
    const auto slotBState = [this]
    {
        juce::MemoryBlock block;
        const auto valid = processor->getSlotStateBlob (1, block);
        return std::pair { valid, block };
    };
    const auto slotB = slotBState();
    const auto presetName = access->mirroredName (0);

    std::vector<int> results;
    const auto showQuestion = [&]
    {
        OmbDialog::showConfirmDialog (*editor, "Delete preset", "Delete it?", "delete", "cancel",
                                      [&results] (int result) { results.push_back (result); });
        runPostedMessages();
        finishTransitions();
    };
    showQuestion();

    const struct { const char* what; juce::KeyPress key; } passedOn[] = {
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') },
        { "F5", juce::KeyPress (juce::KeyPress::F5Key) },
        { "b", bypassKey },
        { "c", juce::KeyPress ('c', {}, 'c') },
        { "p", juce::KeyPress ('p', {}, 'p') },
        { "Shift+Right", juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0) },
    };
    for (const auto& k : passedOn)
        EXPECT_FALSE (pressKey (k.key)) << k.what << " is not the dialog's";

    runPostedMessages();
    EXPECT_EQ (realValue (ParameterIds::bypassOn), bypass);
    EXPECT_TRUE (slotBState() == slotB);
    EXPECT_EQ (access->presetBrowserBox().get(), nullptr);
    EXPECT_EQ (access->mirroredName (0), presetName);
    EXPECT_TRUE (results.empty());

    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    runPostedMessages();
    finishTransitions();
    showQuestion();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPostedMessages();
    finishTransitions();
    EXPECT_EQ (results, (std::vector<int> { 1, 0 }));
    EXPECT_EQ (editor->getDialogCount(), 0);
}

// A dialog hides the bypass dim under its backdrop; once the last dialog goes, a bypassed
// editor looks bypassed again.
TEST_F (EditorDialogs, BypassDimReturnsWhenTheLastDialogCloses)
{
    setFromOutside (ParameterIds::bypassOn, 1.0f);
    tick (20);
    auto& dim = access->dimOverlay();
    ASSERT_TRUE (dim.isVisible());

    auto lower = show();
    auto upper = show();
    EXPECT_FALSE (dim.isVisible());
    finishTransitions();

    upper.close (1);
    EXPECT_FALSE (dim.isVisible()) << "the lower dialog is still open";
    finishTransitions();
    EXPECT_FALSE (dim.isVisible());

    lower.close (0);
    EXPECT_TRUE (dim.isVisible());
    finishTransitions();
    tick (20);
    EXPECT_EQ (editor->getDialogCount(), 0);
    EXPECT_TRUE (dim.isVisible());
    EXPECT_NEAR (dim.getAlpha(), 0.72f, 0.01f);

    // Not bypassed: the dim stays away.
    setFromOutside (ParameterIds::bypassOn, 0.0f);
    tick (20);
    auto again = show();
    again.close (1);
    finishTransitions();
    tick (20);
    EXPECT_FALSE (dim.isVisible());
}

// A dialog opened while the window is hidden (a failed load reported from the host) takes the
// keyboard focus once the window shows and has it: typing goes into the name field.
TEST_F (EditorDialogs, DialogOpenedWhileHiddenGetsTheFocusWhenShown)
{
    editor->setVisible (false);
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Hidden", {});
    ASSERT_EQ (editor->getDialogCount(), 1);
    runPostedMessages();

    editor->setVisible (true);
    editor->grabKeyboardFocus();
    auto* host = dynamic_cast<Host*> (editor->getTopDialog());
    auto* content = dynamic_cast<OmbDialog::PresetNameContent*> (host->getContent());
    ASSERT_NE (content, nullptr);
    EXPECT_TRUE (content->textEditor.hasKeyboardFocus (false));
}

// A question over the name prompt: once it has faded out and gone, typing goes on in the name
// field where it left off.
TEST_F (EditorDialogs, FocusReturnsToTheNameFieldWhenAQuestionAboveCloses)
{
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Name", {});
    runPostedMessages();
    auto* nameHost = dynamic_cast<Host*> (editor->getTopDialog());
    auto& field = dynamic_cast<OmbDialog::PresetNameContent*> (nameHost->getContent())->textEditor;
    finishTransitions();

    int answer = -1;
    OmbDialog::showConfirmDialog (*editor, "Invalid name", "Please use letters and digits.", "OK", {},
                                  [&] (int result) { answer = result; });
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    finishTransitions();
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    runPostedMessages();
    EXPECT_EQ (answer, 1);

    advance (125);
    EXPECT_EQ (editor->getDialogCount(), 2) << "the question is still fading out";
    advance (125);
    EXPECT_EQ (editor->getDialogCount(), 1);
    EXPECT_EQ (editor->getTopDialog(), nameHost);
    EXPECT_TRUE (field.hasKeyboardFocus (false));
}

TEST_F (EditorDialogs, RemovesDialogsFromAnyPlaceInTheStack)
{
    auto lower = show();
    auto upper = show();
    ASSERT_EQ (editor->getDialogCount(), 2);
    EXPECT_EQ (editor->getTopDialog(), upper.host.getComponent());

    editor->removeDialog (lower.host.getComponent());
    EXPECT_EQ (lower.host, nullptr);
    EXPECT_EQ (editor->getDialogCount(), 1);
    EXPECT_EQ (editor->getTopDialog(), upper.host.getComponent());
    EXPECT_EQ (editor->getChildren().getLast(), upper.host.getComponent());
    EXPECT_TRUE (lower.results->empty());

    juce::Component stranger;
    editor->removeDialog (&stranger);
    editor->removeDialog (nullptr);
    EXPECT_EQ (editor->getDialogCount(), 1);

    // A dialog without a transition goes at once.
    auto plain = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> plainRef (plain.get());
    editor->addAndMakeVisible (*plain);
    editor->appendDialog (std::move (plain));
    EXPECT_EQ (editor->getTopDialog(), plainRef.getComponent());
    KlomparAudioProcessorEditor::dismissDialog (editor.get(), plainRef.getComponent());
    EXPECT_EQ (plainRef, nullptr);
    EXPECT_EQ (editor->getTopDialog(), upper.host.getComponent());
}

// Dismissals and removals asked for on another thread come back to the message thread and run
// there with the usual transition.
TEST_F (EditorDialogs, RepostsDismissalsFromOtherThreads)
{
    auto first = show();
    auto second = show();
    finishTransitions();

    std::thread other ([&]
    {
        KlomparAudioProcessorEditor::dismissDialog (editor.get(), second.host.getComponent());
        editor->removeDialog (first.host.getComponent());
    });
    other.join();
    EXPECT_FALSE (first.host->isClosing());
    EXPECT_FALSE (second.host->isClosing());

    runPostedMessages();
    EXPECT_TRUE (first.host->isClosing());
    EXPECT_TRUE (second.host->isClosing());
    finishTransitions();
    EXPECT_EQ (editor->getDialogCount(), 0);
    EXPECT_TRUE (first.results->empty());
}

TEST_F (EditorDialogs, BlocksReopeningTheBrowserFor220Ms)
{
    EXPECT_FALSE (editor->isPresetBrowserReopenBlocked());
    editor->blockPresetBrowserReopen();

    const struct { int afterMs; bool blocked; } cases[] = { { 0, true }, { 219, true }, { 220, false }, { 5000, false } };
    const auto start = clock;
    for (const auto& c : cases)
    {
        clock = start + (juce::uint32) c.afterMs;
        EXPECT_EQ (editor->isPresetBrowserReopenBlocked(), c.blocked) << c.afterMs;
    }

    // Across a wrap of the millisecond counter.
    clock = 0xffffff00u;
    editor->blockPresetBrowserReopen();
    clock += 200;
    EXPECT_TRUE (editor->isPresetBrowserReopenBlocked());
    clock += 20;
    EXPECT_FALSE (editor->isPresetBrowserReopenBlocked());
}

//==============================================================================
juce::CallOutBox& launchBox (KlomparAudioProcessorEditor& editor)
{
    auto content = std::make_unique<juce::Component>();
    content->setSize (120, 80);
    return juce::CallOutBox::launchAsynchronously (std::move (content), { 200, 20, 40, 30 }, &editor);
}

// The hidden box goes as soon as it is no longer modal; the delayed dismissal after the fade
// still runs on its timer and must have run before the test ends.
void runUntilTheMenuFadeHasEnded()
{
    constexpr int fadeMs = 250, marginMs = 100;
    testing_support::runMessageLoopFor (fadeMs + marginMs);
}

// Once closed, a box is no longer the editor's business: its fading and deletion reach the
// editor no more (a hover lock that the next popup holds meanwhile stays), and none is left.
TEST_F (EditorDialogs, ClosesThePresetBrowserAndTheSlotMenu)
{
    // A box as the editor opens one: the editor listens to it while the preset bar holds its hover.
    const auto open = [this] (juce::WeakReference<juce::Component>& boxOfEditor)
    {
        auto& box = launchBox (*editor);
        box.addComponentListener (editor.get());
        boxOfEditor = &box;
        access->presetDisplay().getProperties().set ("menuHoverLock", true);
        return juce::Component::SafePointer<juce::Component> (&box);
    };
    const auto hoverHeld = [this] { return (bool) access->presetDisplay().getProperties()["menuHoverLock"]; };
    const auto holdHover = [this] { access->presetDisplay().getProperties().set ("menuHoverLock", true); };

    auto browserRef = open (access->presetBrowserBox());
    editor->closePresetBrowser();
    EXPECT_EQ (access->presetBrowserBox().get(), nullptr);
    EXPECT_FALSE (hoverHeld());
    holdHover();
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return browserRef == nullptr; }));
    runUntilTheMenuFadeHasEnded();
    EXPECT_TRUE (hoverHeld());

    auto menuRef = open (access->slotMenuBox());
    editor->closeStateMenu();
    EXPECT_EQ (access->slotMenuBox().get(), nullptr);
    ASSERT_NE (menuRef, nullptr) << "it fades out first";
    EXPECT_FALSE (menuRef->isVisible());
    bool clicks = true, childClicks = true;
    menuRef->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return menuRef == nullptr; }));
    runUntilTheMenuFadeHasEnded();
    EXPECT_TRUE (hoverHeld());
    EXPECT_EQ (editor_tests::callOutBoxesLeft (editor.get()), 0);

    // Without a box both do nothing.
    const auto children = editor->getNumChildComponents();
    editor->closePresetBrowser();
    editor->closeStateMenu();
    runPostedMessages();
    EXPECT_EQ (editor->getNumChildComponents(), children);
    EXPECT_EQ (editor_tests::callOutBoxesLeft (editor.get()), 0);
}

// Closing the window while the slot menu fades out: the delayed dismissal finds the box and
// never the editor.
TEST_F (EditorDialogs, SlotMenuFadingOutlivesTheEditorSafely)
{
    auto& menu = launchBox (*editor);
    juce::Component::SafePointer<juce::Component> menuRef (&menu);
    access->slotMenuBox() = &menu;
    editor->closeStateMenu();

    closeEditor();
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return menuRef == nullptr; }));
    runUntilTheMenuFadeHasEnded();
    openEditor();
}

// The editor open with a browser and a dialog: closing it takes everything down at once.
TEST_F (EditorDialogs, ClosingTheEditorTakesPopupsAndDialogsDown)
{
    auto& browser = launchBox (*editor);
    juce::Component::SafePointer<juce::Component> browserRef (&browser);
    access->presetBrowserBox() = &browser;
    auto shown = show();
    shown.close (1); // closing: its transition is still running when the window goes

    closeEditor();
    EXPECT_TRUE (*shown.deleted);
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return browserRef == nullptr; }));
    openEditor();
}

// The wrapper may delete the editor on another thread. With dialogs open and dismissals on their
// way from a third thread, that neither deadlocks nor leaves anything that touches the editor.
TEST_F (EditorDialogs, DeletingTheEditorOnAnotherThreadLeavesNothingBehind)
{
    std::vector<Shown> dialogs;
    dialogs.push_back (show());
    dialogs.push_back (show());
    finishTransitions();
    dialogs.back().host->dismiss (1);

    auto* raw = editor.get();
    juce::Component::SafePointer<juce::Component> lowerHost (dialogs.front().host.getComponent());
    std::thread poster ([raw, lowerHost]
    {
        KlomparAudioProcessorEditor::dismissDialog (raw, lowerHost.getComponent());
    });
    poster.join();

    deleteEditorOnAnotherThread();

    clock += 1000;
    testing_support::runMessageLoopFor (300);
    for (auto& d : dialogs)
    {
        EXPECT_TRUE (*d.deleted);
        EXPECT_TRUE (d.results->empty());
    }

    openEditor();
}

// Deleted on another thread with the preset browser open, the editor still takes it down: a box
// left behind would stay modal with no way to close it, and would tell the gone editor of its
// deletion.
TEST_F (EditorDialogs, DeletingTheEditorOnAnotherThreadClosesThePresetBrowser)
{
    access->run (KlomparEditorTestAccess::Command::presetBrowser);
    juce::Component::SafePointer<juce::Component> browserRef (access->presetBrowserBox().get());
    ASSERT_NE (browserRef, nullptr);

    deleteEditorOnAnotherThread();
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return browserRef == nullptr; }));

    openEditor();
}

//==============================================================================
// Pictures for a person to review: the confirm dialog over the editor, the name prompt with a
// typed name, and the overwrite question halfway in while the answered name prompt fades out
// beneath it (the window stays as dark as under one dialog).
TEST_F (EditorDialogs, WritesReviewPictures)
{
    const auto plain = editor_tests::snapshotOf (*editor);
    OmbDialog::showConfirmDialog (*editor, "Delete preset",
                                  "Delete the user preset \"Warm Bus Glue\"? This cannot be undone.", "delete",
                                  "cancel", {});
    finishTransitions();
    writeDialogReviewPicture (plain, "dialog-confirm.png");
    editor->removeDialog (editor->getTopDialog());

    // Saving under a taken name asks whether to overwrite, from the name prompt's answer.
    KlomparAudioProcessorEditor& e = *editor;
    OmbDialog::showPresetNameDialog (e, "Save preset", "Enter a name for your preset.", "", [&e] (int, const juce::String& name)
    {
        OmbDialog::showConfirmDialog (e, "Overwrite preset",
                                      "A preset named \"" + name + "\" already exists. Replace it?", "overwrite",
                                      "cancel", {});
    });
    runPostedMessages();
    for (auto c : juce::String ("Warm Bus Glue"))
        pressKey (juce::KeyPress (c, {}, c));
    finishTransitions();
    writeDialogReviewPicture (plain, "dialog-preset-name.png");

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (editor->getDialogCount(), 2);
    advance (125);
    writeDialogReviewPicture (plain, "dialog-stacked.png");
    finishTransitions();
    EXPECT_EQ (editor->getDialogCount(), 1);
}
} // namespace
