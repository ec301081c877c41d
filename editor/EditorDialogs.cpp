#include "editor/KlomparAudioProcessorEditor.h"

#include "ui/controls/AnimationClock.h"
#include "ui/dialogs/ModalTransitionHost.h"

namespace
{
constexpr int stateMenuFadeMs = 250;
} // namespace

//==============================================================================
void KlomparAudioProcessorEditor::appendDialog (std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr)
        return;

    dialogStack.push_back (std::move (dialog));
    updateDialogStack();
}

void KlomparAudioProcessorEditor::updateDialogStack()
{
    dialogCount = (int) dialogStack.size();
    topDialog = dialogStack.empty() ? nullptr : dialogStack.back().get();

    if (hasOpenDialog())
        dimOverlay.setVisible (false);
    else
        restoreBypassDim();

    raiseTopDialog();
}

// The top dialog covers the window above everything else. Only a dialog on screen can take the
// keyboard focus; a hidden editor's dialog gets it when the window shows again (focusGained).
void KlomparAudioProcessorEditor::raiseTopDialog()
{
    auto* top = topDialog.get();
    if (top == nullptr || dialogCount == 0)
        return;

    top->setBounds (getLocalBounds());
    const auto canFocus = top->isShowing();
    top->toFront (canFocus);
    if (canFocus)
        top->grabKeyboardFocus();
}

// When the window gets the focus back (the user clicked elsewhere and returns), the framework
// gives it to the editor itself; with a dialog up it belongs to the dialog, or keys would reach
// the editor's shortcuts behind it and Escape and Return would not answer it.
void KlomparAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (closing)
        return;

    // A dialog being removed hands the focus to the editor before the stack has moved on.
    if (auto* top = topDialog.get(); top != nullptr && top->getParentComponent() == this && top->isShowing())
        top->grabKeyboardFocus();
}

bool KlomparAudioProcessorEditor::hasOpenDialog() const
{
    for (const auto& dialog : dialogStack)
    {
        auto* host = dynamic_cast<const Ombrix::ui::ModalTransitionHost*> (dialog.get());
        if (host == nullptr || ! host->isClosing())
            return true;
    }
    return false;
}

// A dialog hides the bypass dim under its own backdrop. Once the last one starts to fade out,
// a bypassed editor fades its dim back in beneath it, so it never looks active while bypassed.
void KlomparAudioProcessorEditor::restoreBypassDim()
{
    if (closing || ! dimOverlayShown || dimOverlay.isVisible())
        return;

    dimOverlay.show (dimOverlayAlpha);
    updateLayering();
}

void KlomparAudioProcessorEditor::dismissDialog (juce::Component* editorComponent, juce::Component* dialog)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (dialog == nullptr || messageManager == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> editorRef (editorComponent), dialogRef (dialog);

    if (! messageManager->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([editorRef, dialogRef]
        {
            if (editorRef != nullptr && dialogRef != nullptr)
                dismissDialog (editorRef.getComponent(), dialogRef.getComponent());
        });
        return;
    }

    // Without its editor nothing could remove the dialog after a transition: leave it alone.
    auto* editor = dynamic_cast<KlomparAudioProcessorEditor*> (editorComponent);
    if (editor == nullptr)
        return;

    // A closing editor takes its dialogs down at once: nothing of them may outlive it.
    auto* host = dynamic_cast<Ombrix::ui::ModalTransitionHost*> (dialog);
    if (host == nullptr || editor->closing)
    {
        editor->removeDialog (dialog);
        return;
    }

    host->startClose ([editorRef, dialogRef]
    {
        auto* e = dynamic_cast<KlomparAudioProcessorEditor*> (editorRef.getComponent());
        if (e != nullptr && dialogRef != nullptr)
            e->removeDialog (dialogRef.getComponent());
    });

    if (! editor->hasOpenDialog())
        editor->restoreBypassDim();
}

void KlomparAudioProcessorEditor::removeDialog (juce::Component* dialog)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (dialog == nullptr || messageManager == nullptr)
        return;

    // Asked for on another thread, the removal comes back as a dismissal, with the transition.
    if (! messageManager->isThisTheMessageThread())
    {
        dismissDialog (this, dialog);
        return;
    }

    const auto entry = std::find_if (dialogStack.begin(), dialogStack.end(),
                                     [dialog] (const auto& d) { return d.get() == dialog; });
    if (entry == dialogStack.end())
        return;

    dialog->setLookAndFeel (nullptr);
    removeChildComponent (dialog);
    dialogStack.erase (entry);
    updateDialogStack();
}

//==============================================================================
// The popups are touched on the message thread, or on a thread that holds its lock (the
// destructor's, when the wrapper deletes the editor elsewhere). Called from any other thread, the
// call is posted to the message thread unless the editor is going, and the caller returns.
bool KlomparAudioProcessorEditor::isOnMessageThreadElsePost (void (KlomparAudioProcessorEditor::*popupCall)())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return false;

    if (messageManager->currentThreadHasLockedMessageManager())
        return true;

    if (! closing)
    {
        juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
        juce::MessageManager::callAsync ([editor, popupCall]
        {
            if (auto* e = editor.getComponent())
                (e->*popupCall)();
        });
    }
    return false;
}

void KlomparAudioProcessorEditor::closePresetBrowser()
{
    if (! isOnMessageThreadElsePost (&KlomparAudioProcessorEditor::closePresetBrowser))
        return;

    if (auto* box = presetBrowserBox.get())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (box))
            callOut->dismiss();
    }

    presetBrowserBox = nullptr;
    releaseMenuHoverLock();
}

void KlomparAudioProcessorEditor::closeStateMenu()
{
    if (! isOnMessageThreadElsePost (&KlomparAudioProcessorEditor::closeStateMenu))
        return;

    if (auto* box = slotMenuBox.get())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        auto* callOut = dynamic_cast<juce::CallOutBox*> (box);
        if (closing)
        {
            box->setLookAndFeel (nullptr);
            if (callOut != nullptr)
                callOut->dismiss();
        }
        else
        {
            // The animator fades a proxy image; the box itself goes at once and is dismissed
            // once the fade has ended. Only the box is captured: the editor may be gone by then.
            if (box->isShowing())
                animator.animateComponent (box, box->getBounds(), 0.0f, stateMenuFadeMs, true, 1.0, 1.0);
            box->setVisible (false);

            juce::Component::SafePointer<juce::Component> boxRef (box);
            juce::Timer::callAfterDelay (stateMenuFadeMs, [boxRef]
            {
                if (auto* fading = boxRef.getComponent())
                {
                    fading->setLookAndFeel (nullptr);
                    if (auto* fadingCallOut = dynamic_cast<juce::CallOutBox*> (fading))
                        fadingCallOut->dismiss();
                }
            });
        }
    }

    slotMenuBox = nullptr;
}

//==============================================================================
void KlomparAudioProcessorEditor::blockPresetBrowserReopen()
{
    presetBrowserReopenGuardMs = Ombrix::ui::animationNow() + (juce::uint32) presetBrowserReopenBlockMs;
}

// Blocked while the guard time lies ahead by at most the block length; taken in unsigned
// milliseconds, so neither a wrap of the counter nor the initial guard of 0 blocks by mistake.
bool KlomparAudioProcessorEditor::isPresetBrowserReopenBlocked() const
{
    const auto ahead = presetBrowserReopenGuardMs - Ombrix::ui::animationNow();
    return ahead > 0 && ahead <= (juce::uint32) presetBrowserReopenBlockMs;
}
