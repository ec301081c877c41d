#include "ui/dialogs/OmbDialog.h"

#include "editor/KlomparAudioProcessorEditor.h"
#include "ui/controls/AnimationClock.h"
#include "ui/dialogs/OmbModalContent.h"

#include <atomic>

namespace OmbDialog
{
namespace
{
// What one shown dialog needs to deliver its result: weak references, so that a result arriving
// after the editor or the host has gone does nothing.
struct CloseRecord
{
    juce::WeakReference<juce::Component> editor, host;
    OmbModalContent* content = nullptr; // owned by the host; valid while the host lives
    ResultCallback onResult;

    // Message thread only.
    void closeModal (int result) const
    {
        // An editor that is being deleted (perhaps on another thread, waiting for this one) gets
        // no more results.
        auto* editorComponent = KlomparAudioProcessorEditor::toKlomparEditor (editor);
        if (editorComponent == nullptr || editorComponent->isClosing() || host.get() == nullptr)
            return;

        if (onResult && content != nullptr)
            onResult (content, result);

        // onResult may have closed the editor or removed the dialog.
        if (editor.get() != nullptr && host.get() != nullptr)
            KlomparAudioProcessorEditor::dismissDialog (editor.get(), host.get());
    }
};

// The body of every copy of a dialog's close callback: the first call of all of them, from
// whichever thread, closes the dialog on the message thread; later calls do nothing.
void finishModal (const std::shared_ptr<std::atomic<bool>>& done, const std::shared_ptr<const CloseRecord>& record,
                  int result)
{
    if (done->exchange (true))
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    // The result callable may delete the dialog, and with it the copy that called us.
    if (messageManager->isThisTheMessageThread())
        std::shared_ptr<const CloseRecord> (record)->closeModal (result);
    else
        juce::MessageManager::callAsync ([record, result] { record->closeModal (result); });
}
} // namespace

bool isShowingPossible (const KlomparAudioProcessorEditor* editor)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread() && editor != nullptr
        && ! editor->isClosing();
}

//==============================================================================
void showModal (KlomparAudioProcessorEditor* editor, std::unique_ptr<OmbModalContent> content,
                Configure configure, ResultCallback onResult)
{
    if (content == nullptr || ! isShowingPossible (editor))
        return;

    auto* contentPointer = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), CloseCallback {});

    auto record = std::make_shared<CloseRecord>();
    record->editor = editor;
    record->host = host.get();
    record->content = contentPointer;
    record->onResult = std::move (onResult);

    const CloseCallback closeCallback = [done = std::make_shared<std::atomic<bool>> (false),
                                         record = std::shared_ptr<const CloseRecord> (std::move (record))] (int result)
    {
        finishModal (done, record, result);
    };
    host->closeCallback = closeCallback;

    // appendDialog brings it to the front and gives it the keyboard focus.
    auto& shown = *host;
    editor->addAndMakeVisible (shown);
    shown.setBounds (editor->getLocalBounds());
    editor->appendDialog (std::move (host));

    shown.startOpen();

    // The host, the content and all its children draw with the content's look-and-feel.
    shown.setLookAndFeel (&contentPointer->getDialogLookAndFeel());

    if (configure)
        configure (contentPointer, &shown, closeCallback);
}

std::function<void()> confirmOnceShown (juce::Component* host, CloseCallback close)
{
    return [host = juce::Component::SafePointer<Ombrix::ui::ModalTransitionHost> (
                dynamic_cast<Ombrix::ui::ModalTransitionHost*> (host)),
            close = std::move (close)]
    {
        if (host != nullptr && host->isOpening())
            return;

        close (1);
    };
}

//==============================================================================
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<OmbModalContent> ownedContent, CloseCallback callback)
    : content (std::move (ownedContent)),
      closeCallback (std::move (callback))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);
    if (content != nullptr)
        getWrapper().addAndMakeVisible (*content);
    setWantsKeyboardFocus (true);
    // Tab moves the focus between the dialog's own fields and buttons, never to the controls
    // behind it.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    juce::MultiTimer::startTimer (tickTimerId, timerIntervalMs);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // After the framework has shut down (an editor deleted late by its host) the desktop is gone
    // too, and asking for it would build a new one that nothing deletes.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    juce::MultiTimer::stopTimer (tickTimerId);
    setLookAndFeel (nullptr);
    closeCallback = nullptr;
    content = nullptr;
}

void EmbeddedDialogHost::dismiss (int result)
{
    auto callback = closeCallback;
    if (! callback || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([callback, result] { callback (result); });
}

// Escape answers the dialog at any time, and so does Return where it confirms, but only once
// the dialog has faded in (an earlier Return is swallowed, see confirmOnceShown); every other
// key goes on, through the editor (whose shortcuts stand still while a dialog is hosted) to the
// host, so that a DAW's own keys (Space for play and stop) keep working while the dialog is up.
bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    if (isClosing())
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        dismiss (0);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (content != nullptr && (content->returnKeyConfirms() || key.getModifiers().isCtrlDown()))
        {
            if (! isOpening())
                dismiss (1);
            return true;
        }
    }

    return false;
}

void EmbeddedDialogHost::resized()
{
    getWrapper().setBounds (getLocalBounds());

    if (content == nullptr)
        return;

    const auto w = content->getWidth() > 0 ? content->getWidth() : defaultContentWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : defaultContentHeight;
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

// The focus coming back to the dialog goes on to the field or button that had it last, else to
// the content's first one (the name field), so typing continues where it was.
void EmbeddedDialogHost::focusGained (FocusChangeType)
{
    if (auto* child = lastFocusedChild.getComponent(); child != nullptr && child->isShowing())
    {
        child->grabKeyboardFocus();
        return;
    }

    if (content != nullptr)
        if (auto traverser = content->createKeyboardFocusTraverser())
            if (auto* first = traverser->getDefaultComponent (content.get()))
                first->grabKeyboardFocus();
}

void EmbeddedDialogHost::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && isParentOf (focused))
        lastFocusedChild = focused;
}

void EmbeddedDialogHost::timerCallback (int)
{
    if (content != nullptr)
        content->tick (Ombrix::ui::animationNow());
}
} // namespace OmbDialog
