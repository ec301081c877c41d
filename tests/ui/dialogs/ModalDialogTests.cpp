#include "DialogTestSupport.h"

#include <thread>

namespace
{
using namespace dialog_tests;
using ModalDialog = DialogFixture;
using Ombrix::ui::ModalTransitionHost;

int backdropAlphaOf (ModalTransitionHost& host)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    host.paint (g);
    return image.getPixelAt (1, 1).getAlpha();
}

// The backdrop rises to black at 0.55 alpha along a smoothstep over 250 ms while the panel fades
// in with it, and both fall back to nothing over 250 ms once the dialog has its answer.
TEST_F (ModalDialog, BackdropAndPanelFollowTheTransitions)
{
    auto shown = show();
    ASSERT_NE (shown.host, nullptr);
    auto& host = *shown.host;
    auto& wrapper = host.getWrapper();

    const struct { int atMs; float dim; } opening[] = { { 0, 0.0f }, { 50, 0.104f }, { 125, 0.5f }, { 200, 0.896f }, { 250, 1.0f } };
    int elapsed = 0;
    for (const auto& step : opening)
    {
        advance (step.atMs - elapsed);
        elapsed = step.atMs;
        EXPECT_NEAR (host.getDim(), step.dim, 1.0e-3f) << step.atMs;
        EXPECT_NEAR (wrapper.getAlpha(), step.dim, 1.0f / 255.0f) << step.atMs;
    }
    EXPECT_FALSE (host.isTransitionRunning());
    EXPECT_EQ (backdropAlphaOf (host), juce::roundToInt (0.55f * 255.0f));

    shown.close (1);
    EXPECT_EQ (*shown.results, std::vector<int> { 1 });
    EXPECT_TRUE (host.isClosing());
    EXPECT_FALSE (wrapper.isEnabled());

    bool secondCloseCalled = false;
    host.startClose ([&] { secondCloseCalled = true; });

    advance (125);
    EXPECT_NEAR (host.getDim(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (wrapper.getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_EQ (editor->getDialogCount(), 1); // still fading out

    advance (125);
    EXPECT_EQ (shown.host, nullptr);
    EXPECT_TRUE (*shown.deleted);
    EXPECT_FALSE (secondCloseCalled) << "a second close while closing is discarded";
    EXPECT_EQ (editor->getDialogCount(), 0);
    EXPECT_EQ (editor->getTopDialog(), nullptr);
}

// A dialog opened from another's answer starts fully dark and takes the backdrop; the first one
// fades out beneath it without one. Closing the newer one hands the backdrop back to the older
// one at the same darkness, so the window never flickers light in between.
TEST_F (ModalDialog, BackdropPassesBetweenStackedDialogsBothWays)
{
    Shown second;
    auto first = show (std::make_unique<ProbeContent>(), [&] (int) { second = show(); });
    finishTransitions();

    first.close (1);
    ASSERT_NE (second.host, nullptr);
    EXPECT_FALSE (first.host->ownsTheBackdrop());
    EXPECT_TRUE (second.host->ownsTheBackdrop());
    EXPECT_FLOAT_EQ (second.host->getDim(), 1.0f);
    EXPECT_EQ (backdropAlphaOf (*first.host), 0);

    advance (125);
    EXPECT_FLOAT_EQ (second.host->getDim(), 1.0f);
    advance (125);
    EXPECT_EQ (first.host, nullptr);
    EXPECT_EQ (editor->getDialogCount(), 1);
    EXPECT_EQ (editor->getTopDialog(), second.host.getComponent());

    // Now the other way: a third over the second, and the third closes first.
    auto third = show();
    EXPECT_FALSE (second.host->ownsTheBackdrop());
    finishTransitions();
    third.close (0);
    EXPECT_TRUE (second.host->ownsTheBackdrop());
    EXPECT_FALSE (third.host->ownsTheBackdrop());
    EXPECT_FLOAT_EQ (second.host->getDim(), 1.0f);

    finishTransitions();
    EXPECT_EQ (third.host, nullptr);
    EXPECT_EQ (editor->getTopDialog(), second.host.getComponent());
    EXPECT_TRUE (second.host->hasKeyboardFocus (true) || juce::Component::getCurrentlyFocusedComponent() == nullptr);
    EXPECT_EQ (backdropAlphaOf (*second.host), juce::roundToInt (0.55f * 255.0f));
}

// However the answer comes (a double click, Escape after a button, a second thread), the
// caller hears exactly one result.
TEST_F (ModalDialog, DeliversOneResultWhateverTheClicks)
{
    {
        auto shown = show();
        shown.close (1);
        shown.close (1);
        runPostedMessages();
        EXPECT_EQ (*shown.results, std::vector<int> { 1 }) << "double click";
        finishTransitions();
    }
    {
        auto shown = show();
        shown.close (0);
        shown.host->dismiss (1); // Escape or Return right after the click
        runPostedMessages();
        EXPECT_EQ (*shown.results, std::vector<int> { 0 }) << "key after a button";
        finishTransitions();
    }
    {
        auto shown = show();
        std::thread other ([close = shown.close] { close (0); });
        other.join();
        shown.close (1);
        EXPECT_TRUE (shown.results->empty()) << "the other thread's answer comes by the message loop";
        runPostedMessages();
        EXPECT_EQ (*shown.results, std::vector<int> { 0 }) << "second thread";
        finishTransitions();
    }
}

TEST_F (ModalDialog, EscapeAndReturnAnswerOneMessageLoopTurnLater)
{
    const struct { const char* name; bool confirmsOnReturn; juce::KeyPress key; bool used; std::vector<int> results; } cases[] = {
        { "Escape", true, juce::KeyPress (juce::KeyPress::escapeKey), true, { 0 } },
        { "Return", true, juce::KeyPress (juce::KeyPress::returnKey), true, { 1 } },
        { "Ctrl+Return", false, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), true, { 1 } },
        { "Return, not confirming", false, juce::KeyPress (juce::KeyPress::returnKey), false, {} },
    };

    for (const auto& c : cases)
    {
        auto shown = show (c.confirmsOnReturn);
        finishTransitions();
        EXPECT_EQ (shown.host->keyPressed (c.key), c.used) << c.name;
        EXPECT_TRUE (shown.results->empty()) << c.name;
        runPostedMessages();
        EXPECT_EQ (*shown.results, c.results) << c.name;

        if (shown.results->empty())
            shown.close (0);
        finishTransitions();
        EXPECT_EQ (editor->getDialogCount(), 0) << c.name;
    }
}

TEST_F (ModalDialog, SwallowsEveryKeyWhileClosing)
{
    auto shown = show();
    shown.close (1);
    for (auto key : { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey),
                      juce::KeyPress (juce::KeyPress::tabKey), juce::KeyPress ('b') })
        EXPECT_TRUE (shown.host->keyPressed (key));
    runPostedMessages();
    EXPECT_EQ (*shown.results, std::vector<int> { 1 });
}

TEST_F (ModalDialog, CentresItsPanelAndCatchesClicksBesideIt)
{
    const struct { int w, h; juce::Rectangle<int> expected; } cases[] = {
        { 0, 0, { 16, 72, 480, 384 } },
        { 300, 200, { 106, 164, 300, 200 } },
        { 600, 700, { -44, -86, 600, 700 } },
    };

    for (const auto& c : cases)
    {
        auto shown = show (std::make_unique<ProbeContent> (true, c.w, c.h));
        ASSERT_NE (shown.host, nullptr);
        EXPECT_EQ (shown.host->getBounds(), editor->getLocalBounds());
        EXPECT_EQ (shown.host->getContent()->getBounds(), c.expected) << c.w << " x " << c.h;
        shown.close (0);
        finishTransitions();
    }

    // A click beside the panel lands on the host and changes nothing behind it.
    auto shown = show();
    finishTransitions();
    const auto bypass = realValue ("bypassOn");
    click (centreOf (access->footSwitch()));
    EXPECT_EQ (realValue ("bypassOn"), bypass);
    EXPECT_TRUE (shown.results->empty());
    auto* hit = editor->getComponentAt (centreOf (access->footSwitch()));
    EXPECT_TRUE (hit == shown.host.getComponent() || shown.host->isParentOf (hit));
}

TEST_F (ModalDialog, ShowsNothingOffTheMessageThreadOrWithoutAnEditor)
{
    std::atomic<bool> called { false };
    auto content = std::make_unique<ProbeContent>();
    const auto deleted = content->deleted;

    std::thread other ([&]
    {
        OmbDialog::showModal (editor.get(), std::move (content),
                              [&] (auto*, auto*, auto) { called = true; },
                              [&] (auto*, int) { called = true; });
    });
    other.join();
    runPostedMessages();

    EXPECT_TRUE (*deleted);
    EXPECT_FALSE (called);
    EXPECT_EQ (editor->getDialogCount(), 0);

    auto orphan = std::make_unique<ProbeContent>();
    const auto orphanDeleted = orphan->deleted;
    OmbDialog::showModal (nullptr, std::move (orphan), [&] (auto*, auto*, auto) { called = true; }, {});
    EXPECT_TRUE (*orphanDeleted);
    EXPECT_FALSE (called);
}

// Closing the plug-in window with dialogs up delivers no result, then or later, even for an
// answer already on its way; nothing of the dialogs survives the editor.
TEST_F (ModalDialog, ClosingTheEditorDropsEveryResult)
{
    for (const int open : { 1, 2 })
    {
        openEditor();
        std::vector<Shown> dialogs;
        for (int i = 0; i < open; ++i)
            dialogs.push_back (show());
        finishTransitions();

        dialogs.front().host->dismiss (1);                             // posted Escape/Return
        std::thread other ([close = dialogs.back().close] { close (1); }); // posted from another thread
        other.join();

        closeEditor();
        clock += 300;
        runPostedMessages();

        for (auto& d : dialogs)
        {
            EXPECT_TRUE (d.results->empty()) << open;
            EXPECT_TRUE (*d.deleted) << open;
            d.close (0);
        }
        runPostedMessages();
        for (auto& d : dialogs)
            EXPECT_TRUE (d.results->empty()) << open;
    }
}

// An answer that closes the editor: the close transition that would follow finds it gone.
TEST_F (ModalDialog, ResultThatClosesTheEditorEndsCleanly)
{
    auto shown = show (std::make_unique<ProbeContent>(), [this] (int) { closeEditor(); });
    finishTransitions();
    shown.close (1);
    EXPECT_EQ (*shown.results, std::vector<int> { 1 });
    EXPECT_TRUE (*shown.deleted);
    runPostedMessages();
    openEditor();
}
} // namespace
