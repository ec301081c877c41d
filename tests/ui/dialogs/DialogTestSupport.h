#pragma once

#include "../../editor/EditorTestSupport.h"
#include "ui/dialogs/OmbDialog.h"
#include "ui/dialogs/OmbModalContent.h"

#include <atomic>
#include <vector>

namespace dialog_tests
{
// A bare dialog panel that reports its own deletion and chooses whether Return confirms it.
struct ProbeContent final : OmbDialog::OmbModalContent
{
    explicit ProbeContent (bool confirmsOnReturn = true, int width = 300, int height = 200)
        : confirms (confirmsOnReturn)
    {
        setSize (width, height);
    }

    ~ProbeContent() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    bool returnKeyConfirms() override { return confirms; }

    bool confirms;
    std::shared_ptr<std::atomic<bool>> deleted = std::make_shared<std::atomic<bool>> (false);
};

// The editor fixture with helpers to show dialogs, step their transitions on the synthetic
// clock and send keys through the window, as a user's keyboard does.
class DialogFixture : public editor_tests::EditorFixture
{
protected:
    using Host = OmbDialog::EmbeddedDialogHost;

    struct Shown
    {
        juce::Component::SafePointer<Host> host;
        OmbDialog::CloseCallback close;
        std::shared_ptr<std::vector<int>> results = std::make_shared<std::vector<int>>();
        std::shared_ptr<std::atomic<bool>> deleted;
    };

    Shown show (std::unique_ptr<ProbeContent> content, std::function<void (int)> alsoOnResult = {})
    {
        Shown shown;
        shown.deleted = content->deleted;
        auto closeSlot = std::make_shared<OmbDialog::CloseCallback>();
        OmbDialog::showModal (editor.get(), std::move (content),
                              [closeSlot] (OmbDialog::OmbModalContent*, juce::Component*, OmbDialog::CloseCallback c)
                              { *closeSlot = std::move (c); },
                              [results = shown.results, alsoOnResult] (OmbDialog::OmbModalContent*, int result)
                              {
                                  results->push_back (result);
                                  if (alsoOnResult)
                                      alsoOnResult (result);
                              });
        shown.host = dynamic_cast<Host*> (editor->getTopDialog());
        shown.close = *closeSlot;
        return shown;
    }

    Shown show (bool confirmsOnReturn = true) { return show (std::make_unique<ProbeContent> (confirmsOnReturn)); }

    std::vector<Ombrix::ui::ModalTransitionHost*> hostsOfEditor() const
    {
        std::vector<Ombrix::ui::ModalTransitionHost*> hosts;
        for (auto* child : editor->getChildren())
            if (auto* host = dynamic_cast<Ombrix::ui::ModalTransitionHost*> (child))
                hosts.push_back (host);
        return hosts;
    }

    // Moves the clock on by ms and steps every transition once, as their timers would.
    void advance (int ms)
    {
        clock += (juce::uint32) ms;
        std::vector<juce::Component::SafePointer<Ombrix::ui::ModalTransitionHost>> hosts;
        for (auto* host : hostsOfEditor())
            hosts.emplace_back (host);
        for (auto& host : hosts)
            if (host != nullptr)
                host->stepTransition();
    }

    void finishTransitions() { advance (Ombrix::ui::ModalTransitionHost::transitionMs); }

    // Runs the posted messages that are due now (one message-loop turn, and a little more).
    static void runPostedMessages() { testing_support::runMessageLoopFor (20); }

    // Writes a review picture of the window with a dialog on top and checks that it shows one:
    // compared with the plain editor, the top dialog's panel is drawn over the editor, which its
    // backdrop has darkened.
    void writeDialogReviewPicture (const juce::Image& plainEditor, const char* fileName)
    {
        SCOPED_TRACE (fileName);
        EXPECT_TRUE (editor_tests::writeReviewPicture (*editor, fileName));

        const auto picture = editor_tests::snapshotOf (*editor);
        auto* host = dynamic_cast<Host*> (editor->getTopDialog());
        ASSERT_NE (host, nullptr);
        ASSERT_NE (host->getContent(), nullptr);
        const auto panel = editor->getLocalArea (host->getContent(), host->getContent()->getLocalBounds());
        EXPECT_GT (editor_tests::shareOfPixelsChanged (plainEditor, picture, panel), 0.5);

        const auto strip = editor_tests::stripAboveDialogs (*editor);
        EXPECT_LT (editor_tests::meanBrightness (picture, strip), 0.6 * editor_tests::meanBrightness (plainEditor, strip));
    }

    // Without a window manager the test window can lose the X focus while the message loop runs;
    // a user typing into the plug-in has it, so it is given back first as a click would.
    bool pressKey (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
            peer->handleFocusGain();
        return peer->handleKeyPress (key);
    }
};
} // namespace dialog_tests
