/*
 * Tests the confirm and preset-name dialog contents, first by building them directly and checking
 * sizes, bounds and captions, then by showing them on a fixture editor. Each fixture test follows
 * the same order. It shows a dialog, finds it with topContent, and answers by button or key. It
 * calls runPostedMessages so posted callbacks run, and finishTransitions so fades end. Only then
 * does it check the recorded results and the editor's dialog count. Callbacks arrive only after
 * posted messages run, and the dialog count drops to zero only once the closing transition has
 * finished.
 */
#include "DialogTestSupport.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/TextInputContent.h"
#include "ui/dialogs/TextMeasure.h"

#include <thread>

namespace
{
using namespace dialog_tests;
using OmbDialog::ConfirmContent;
using OmbDialog::PresetNameContent;

// The content the editor's top dialog shows, or null.
template <typename Content>
Content* topContent (KlomparAudioProcessorEditor& editor)
{
    // The top dialog may be something other than an EmbeddedDialogHost, or hold content of another
    // type; either cast then yields null, so callers either assert non-null or show a dialog of
    // the matching type first.
    auto* host = dynamic_cast<OmbDialog::EmbeddedDialogHost*> (editor.getTopDialog());
    return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
}

//==============================================================================
TEST (ConfirmContentLayout, SizesItselfToItsMessageAndNamesItsButtons)
{
    // A 38-character sentence repeated 40 times, about 1520 characters, far more than the dialog
    // can show at once.
    const juce::String longMessage = juce::String::repeatedString ("Every word of this notice takes room. ", 40);

    // Short messages give the 180 px height and the long one 360 px, where it scrolls instead of
    // growing further (checked at the end). The cancel button is shown only when its caption is
    // non-empty, and an empty confirm caption falls back to "OK".
    const struct { const char* name; juce::String message, confirm, cancel; int height; bool cancelShown; } cases[] = {
        { "empty message", {}, "OK", "CANCEL", 180, true },
        { "very long message", longMessage, "overwrite", "cancel", 360, true },
        { "one-button notice", "We couldn't load this preset. Please try again.", "OK", {}, 180, false },
        { "empty captions", "Sure?", {}, {}, 180, false },
    };

    for (const auto& c : cases)
    {
        ConfirmContent content ("Title", c.message, c.confirm, c.cancel);
        EXPECT_EQ (content.getWidth(), 480) << c.name;
        EXPECT_EQ (content.getHeight(), c.height) << c.name;
        EXPECT_EQ (content.cancelButton.isVisible(), c.cancelShown) << c.name;
        // The caption is shown upper-cased but kept as given in the button name, e.g. "overwrite"
        // shows as "OVERWRITE" and is named "overwrite".
        EXPECT_EQ (content.confirmButton.getButtonText(), c.confirm.isEmpty() ? "OK" : c.confirm.toUpperCase()) << c.name;
        EXPECT_EQ (content.confirmButton.getName(), c.confirm.isEmpty() ? "OK" : c.confirm) << c.name;
        EXPECT_EQ (content.makerLabel.getText(), "Ombrix  |");
    }

    ConfirmContent notice ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {});
    // A lone 128 px button is centred in the 480 px dialog: (480 - 128) / 2 = 176.
    EXPECT_EQ (notice.confirmButton.getBounds(), juce::Rectangle<int> (176, 126, 128, 32));

    ConfirmContent question ("Overwrite", "Replace it?", "overwrite", "cancel");
    // Two 128 px buttons with a 20 px gap span 276 px, so they start at (480 - 276) / 2 = 102, and
    // cancel follows at 102 + 128 + 20 = 250.
    EXPECT_EQ (question.confirmButton.getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
    EXPECT_EQ (question.cancelButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
    // The message is inset 14 px on each side, 480 - 28 = 452, the same wrap width the label tests
    // below measure with.
    EXPECT_EQ (question.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, 68));
    // The maker label ends exactly where the title begins, so the two read as one heading line.
    EXPECT_EQ (question.makerLabel.getX() + question.makerLabel.getWidth(), question.titleLabel.getX());

    ConfirmContent overflowing ("Long", longMessage, "OK", "CANCEL");
    EXPECT_TRUE (overflowing.messageLabel.isScrollable());
}

TEST (ModalMessageLabel, WrapsAWordLongerThanTheLineInsideIt)
{
    Ombrix::ui::ModalMessageLabel label;
    label.setFont (makeMediumFont (16.0f));

    label.setText ("short", juce::dontSendNotification);
    const auto oneLine = label.getTextHeight (452);

    // About 50 characters of path followed by 120 letters with no space or slash to break at.
    const auto path = juce::String ("/home/someone/.config/Ombrix/KLOMPAR/Presets/User/") + juce::String::repeatedString ("a", 120);
    label.setText (path, juce::dontSendNotification);
    // oneLine minus 4 is one bare line height; being taller than two of them shows the unbroken
    // run was split across lines rather than left running past the width.
    EXPECT_GT (label.getTextHeight (452), 2 * (oneLine - 4)) << "the path is broken over lines";

    label.setText ({}, juce::dontSendNotification);
    // Empty text still measures 4, the padding the check above subtracts.
    EXPECT_EQ (label.getTextHeight (452), 4);
}

TEST (ModalMessageLabel, ScrollsOnlyWhenTheTextDoesNotFit)
{
    Ombrix::ui::ModalMessageLabel label;
    label.setFont (makeMediumFont (16.0f));
    label.setText (juce::String::repeatedString ("Line after line of text. ", 60), juce::dontSendNotification);
    label.setBounds (0, 0, 452, 100);
    ASSERT_TRUE (label.isScrollable());
    // The scroll bar takes the right 10 px over the full height: 452 - 10 = 442.
    EXPECT_EQ (label.getScrollBar().getBounds(), juce::Rectangle<int> (442, 0, 10, 100));

    const auto wheel = [&] (float deltaY, bool smooth)
    {
        // Fields in order: deltaX, deltaY, isReversed, isSmooth, isInertial.
        juce::MouseWheelDetails details { 0.0f, deltaY, false, smooth, false };
        const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                             &label, &label, juce::Time(), {}, juce::Time(), 1, false);
        label.mouseWheelMove (event, details);
        return label.getScrollBar().getCurrentRangeStart();
    };

    // From the top, one full notch down scrolls 140 px. A smooth delta of 0.1 adds 51.2 px, that
    // is 512 px per unit. A large upward notch then clamps at the start, 0.
    EXPECT_DOUBLE_EQ (wheel (-1.0f, false), 140.0);
    EXPECT_NEAR (wheel (-0.1f, true), 140.0 + 51.2, 1.0e-4);
    EXPECT_DOUBLE_EQ (wheel (10.0f, false), 0.0);

    label.setText ("Fits.", juce::dontSendNotification);
    EXPECT_FALSE (label.isScrollable());
    // Once the text fits, the label is not scrollable and the wheel leaves the position at 0.
    EXPECT_DOUBLE_EQ (wheel (-1.0f, false), 0.0);
}

TEST (TextMeasure, MeasuresOneLineWithoutTrailingSpaces)
{
    const auto font = makeBoldFont (16.0f);
    // Empty text is 0 wide; spaces inside the text add width, trailing spaces add none.
    EXPECT_EQ (OmbDialog::measureTextWidth ({}, font), 0);
    EXPECT_GT (OmbDialog::measureTextWidth ("Ombrix  |", font), OmbDialog::measureTextWidth ("Ombrix", font));
    EXPECT_EQ (OmbDialog::measureTextWidth ("Ombrix   ", font), OmbDialog::measureTextWidth ("Ombrix", font));
}

TEST (PresetNameContentLayout, PlacesMessageFieldAndButtons)
{
    PresetNameContent content ("Save preset", "Name your preset.", "My Preset");
    // 12 px taller than the two-button confirm dialog to make room for the field; the buttons keep
    // the same x positions, 12 px lower at 138.
    ASSERT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 480, 192));
    // Message inset 12 px each side (480 - 24 = 456), field inset 24 px (480 - 48 = 432).
    EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (12, 65, 456, 24));
    EXPECT_EQ (content.textEditor.getBounds(), juce::Rectangle<int> (24, 95, 432, 32));
    EXPECT_EQ (content.confirmButton.getBounds(), juce::Rectangle<int> (102, 138, 128, 32));
    EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (250, 138, 128, 32));
    EXPECT_EQ (content.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ (content.textEditor.getText(), "My Preset");
    // The field is single-line, and Return in it saves the name (shown in the tests below).
    EXPECT_FALSE (content.textEditor.isMultiLine());
}

//==============================================================================
using ConfirmDialog = DialogFixture;

TEST_F (ConfirmDialog, AnswersWithTheButtonsAndKeys)
{
    // Confirming answers 1 and cancelling 0. Key cases call the host's keyPressed directly instead
    // of going through keyboard focus.
    const struct { const char* name; std::function<void (ConfirmContent&, Host&)> answer; int expected; } cases[] = {
        { "confirm button", [] (ConfirmContent& c, Host&) { c.confirmButton.triggerClick(); }, 1 },
        { "cancel button", [] (ConfirmContent& c, Host&) { c.cancelButton.triggerClick(); }, 0 },
        { "Return", [] (ConfirmContent&, Host& h) { h.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
        { "Escape", [] (ConfirmContent&, Host& h) { h.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<int> results;
        OmbDialog::showConfirmDialog (*editor, "Delete preset", "Delete \"Mine\"?", "delete", "cancel",
                                      [&] (int result) { results.push_back (result); });
        auto* content = topContent<ConfirmContent> (*editor);
        ASSERT_NE (content, nullptr) << c.name;
        auto* host = dynamic_cast<Host*> (editor->getTopDialog());
        // The host paints with the content's own dialog look-and-feel.
        EXPECT_EQ (&host->getLookAndFeel(), &content->getDialogLookAndFeel());
        // The fade-in must finish before answering, because a confirming answer that comes earlier
        // is ignored (see the next test).
        finishTransitions();

        c.answer (*content, *host);
        // The result is only recorded once posted messages run.
        runPostedMessages();
        EXPECT_EQ (results, std::vector<int> { c.expected }) << c.name;
        finishTransitions();
        // Finishing the fade-out removes the dialog, so the next case's topContent finds the newly
        // shown one.
        EXPECT_EQ (editor->getDialogCount(), 0) << c.name;
    }

    // An empty callable is allowed.
    OmbDialog::showConfirmDialog (*editor, "Notice", "Done.", "OK", {}, {});
    // With an empty callback, confirming must still close the dialog.
    finishTransitions();
    topContent<ConfirmContent> (*editor)->confirmButton.triggerClick();
    runPostedMessages();
    finishTransitions();
    EXPECT_EQ (editor->getDialogCount(), 0);
}

// A dialog fades in over 250 ms. A confirming answer that comes before it has (a bounced or
// held Return, the second click of a double click) answers nothing, and the same answer once the
// dialog shows confirms it; cancelling answers at any time.
TEST_F (ConfirmDialog, ConfirmsOnlyOnceShownAndCancelsAtAnyTime)
{
    const auto returnKey = [this] { pressKey (juce::KeyPress (juce::KeyPress::returnKey)); };
    const auto escapeKey = [this] { pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); };
    const auto question = [this] { return topContent<ConfirmContent> (*editor); };
    const auto namePrompt = [this] { return topContent<PresetNameContent> (*editor); };

    const struct { const char* name; bool namePromptShown; std::function<void()> answer; bool confirms; } cases[] = {
        { "confirm button", false, [&] { question()->confirmButton.triggerClick(); }, true },
        { "Return", false, returnKey, true },
        { "cancel button", false, [&] { question()->cancelButton.triggerClick(); }, false },
        { "Escape", false, escapeKey, false },
        { "SAVE", true, [&] { namePrompt()->confirmButton.triggerClick(); }, true },
        { "Return in the name field", true, returnKey, true },
        { "CANCEL", true, [&] { namePrompt()->cancelButton.triggerClick(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> results;
        const auto record = [&results] (int result) { results.push_back (result); };
        if (c.namePromptShown)
            OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Mine",
                                             [record] (int result, const juce::String&) { record (result); });
        else
            OmbDialog::showConfirmDialog (*editor, "Overwrite preset", "Replace it?", "overwrite", "cancel", record);
        // SafePointer, since the host is deleted once its closing transition completes.
        juce::Component::SafePointer<Host> host (dynamic_cast<Host*> (editor->getTopDialog()));
        ASSERT_NE (host, nullptr);
        runPostedMessages(); // the name field takes the focus

        // 40 ms into the 250 ms fade-in, so the dialog counts as not yet shown.
        advance (40);
        c.answer();
        runPostedMessages();
        // At this point a confirming answer records nothing and leaves the host open, while a
        // cancelling one records 0 and starts closing.
        EXPECT_EQ (results, c.confirms ? std::vector<int>() : std::vector<int> { 0 });
        EXPECT_EQ (host->isClosing(), ! c.confirms);

        if (c.confirms)
        {
            // After the fade-in completes, the same dialog is still the only one, and repeating
            // the answer now records 1.
            finishTransitions();
            ASSERT_EQ (editor->getDialogCount(), 1);
            c.answer();
            runPostedMessages();
            EXPECT_EQ (results, std::vector<int> { 1 });
        }

        finishTransitions();
        EXPECT_EQ (editor->getDialogCount(), 0);
    }
}

TEST_F (ConfirmDialog, BothShowFunctionsDoNothingOffTheMessageThread)
{
    std::atomic<int> calls { 0 };
    // Both calls come from a thread other than the message thread.
    std::thread other ([&]
    {
        OmbDialog::showConfirmDialog (*editor, "Title", "Message", "OK", "CANCEL", [&] (int) { ++calls; });
        OmbDialog::showPresetNameDialog (*editor, "Title", "Message", "Name", [&] (int, const juce::String&) { ++calls; });
    });
    other.join();
    // Running posted messages afterwards shows that nothing was queued for later either: no dialog
    // appears and no callback runs.
    runPostedMessages();

    EXPECT_EQ (editor->getDialogCount(), 0);
    EXPECT_EQ (calls.load(), 0);
}

//==============================================================================
using PresetNameDialog = DialogFixture;

TEST_F (PresetNameDialog, OpensWithTheNameSelectedAndDeliversTheTypedText)
{
    std::vector<std::pair<int, juce::String>> results;
    const auto record = [&] (int result, const juce::String& text) { results.emplace_back (result, text); };

    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Old name", record);
    auto* content = topContent<PresetNameContent> (*editor);
    ASSERT_NE (content, nullptr);
    runPostedMessages(); // the field's own notifications of its initial text
    auto& field = content->textEditor;
    // The whole initial text "Old name" (8 characters) is selected, so the first typed character
    // replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 8));
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    // Typing replaces the selection; "b" is text here, not the bypass shortcut.
    const auto bypass = realValue ("bypassOn");
    for (auto c : juce::String ("b new"))
        EXPECT_TRUE (pressKey (juce::KeyPress (c, {}, c)));
    EXPECT_EQ (field.getText(), "b new");
    tick (2);
    // Two ticks later the parameter is unchanged, so the "b" reached only the field.
    EXPECT_EQ (realValue ("bypassOn"), bypass);

    // Escape stays with the field; Return in the field saves at once.
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPostedMessages();
    // Escape in the field produced no result and did not close the dialog.
    EXPECT_TRUE (results.empty());
    // The dialog must be fully shown before Return, or Return would be ignored as too early.
    finishTransitions();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_EQ (results.size(), 1u);
    // Saving answers 1 together with the field's current text.
    EXPECT_EQ (results[0], std::make_pair (1, juce::String ("b new")));
    finishTransitions();

    // CANCEL still hands over what was typed.
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Kept", record);
    topContent<PresetNameContent> (*editor)->cancelButton.triggerClick();
    runPostedMessages();
    ASSERT_EQ (results.size(), 2u);
    // Cancelling answers 0, with the text still "Kept".
    EXPECT_EQ (results[1], std::make_pair (0, juce::String ("Kept")));
    finishTransitions();

    // With the focus on a button instead of the field, Escape cancels through the host.
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Away", record);
    runPostedMessages();
    // With the focus moved to a button, Escape is no longer consumed by the field and reaches the
    // host, which cancels with 0 and the text "Away".
    topContent<PresetNameContent> (*editor)->confirmButton.grabKeyboardFocus();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPostedMessages();
    ASSERT_EQ (results.size(), 3u);
    EXPECT_EQ (results[2], std::make_pair (0, juce::String ("Away")));
    finishTransitions();
}

// Tab moves between the dialog's field and buttons and never to the editor's controls behind.
TEST_F (PresetNameDialog, TabStaysInsideTheDialog)
{
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Name", {});
    runPostedMessages();
    auto* host = editor->getTopDialog();

    // Six presses are more than the field and the two buttons, so focus must wrap around and still
    // stay inside the host.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::tabKey)));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (host->isParentOf (focused)) << i;
    }
}

TEST_F (PresetNameDialog, DrawsTheFieldOutlineOnlyWithFocus)
{
    OmbDialog::showPresetNameDialog (*editor, "Save preset", "Name your preset.", "Name", {});
    auto* content = topContent<PresetNameContent> (*editor);
    ASSERT_NE (content, nullptr);
    auto& field = content->textEditor;

    // Draws only the outline into a transparent image of the field's size and samples the middle
    // of its top edge; nonzero alpha there means the outline was drawn.
    const auto outlinePixel = [&]
    {
        juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true);
        juce::Graphics g (image);
        content->getDialogLookAndFeel().drawTextEditorOutline (g, field.getWidth(), field.getHeight(), field);
        return image.getPixelAt (field.getWidth() / 2, 0);
    };

    // The field holds the focus as soon as the dialog is shown.
    ASSERT_TRUE (field.hasKeyboardFocus (true));
    EXPECT_GT (outlinePixel().getAlpha(), 0);
    content->cancelButton.grabKeyboardFocus();
    // After the focus moves to a button, nothing is drawn at that pixel.
    EXPECT_EQ (outlinePixel().getAlpha(), 0);
}
} // namespace
