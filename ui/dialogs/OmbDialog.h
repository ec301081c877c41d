#pragma once

#include "ui/dialogs/ModalTransitionHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KlomparAudioProcessorEditor;

// The plug-in's dialogs are drawn inside its own window: a host laid over the whole editor
// darkens it and shows the dialog's panel (a content) in the middle. The editor keeps the hosts
// in its dialog stack; these functions show a content there and carry its one result back.
namespace OmbDialog
{
class OmbModalContent;

// Called with the dialog's result (1 confirm, 0 cancel) from any thread; only the first call of
// all copies has an effect, and the result reaches the caller on the message thread.
using CloseCallback = std::function<void (int result)>;
using Configure = std::function<void (OmbModalContent*, juce::Component* host, CloseCallback)>;
using ResultCallback = std::function<void (OmbModalContent*, int result)>;

// Whether a dialog can be shown on editor from the calling thread: the message manager exists,
// this is its thread, and the editor exists and is not being deleted. The show functions check
// it before they build anything.
bool isShowingPossible (const KlomparAudioProcessorEditor* editor);

// Shows content as a dialog of editor, the host drawing with the content's look-and-feel.
// configure runs once, at the end, to wire the content's buttons to the close callback; onResult runs at most once, on the message thread, while the
// content is still shown, and never after the editor or the dialog is gone.
// Off the message thread, or without an editor or content, nothing is shown and neither
// callable is ever called.
void showModal (KlomparAudioProcessorEditor* editor, std::unique_ptr<OmbModalContent> content,
                Configure configure, ResultCallback onResult);

// What a content's confirming control (its confirm button, Return in its field) calls: close
// with 1, but only once host has faded in. A confirmation that comes earlier (a bounced or held
// Return, the second click of a double click that opened this dialog) was not given to a
// question the user could see, and is dropped. Cancelling controls call close directly: they
// answer at any time. The returned callable runs on the message thread, as controls' callbacks do.
std::function<void()> confirmOnceShown (juce::Component* host, CloseCallback close);

// The editor's overlay for one dialog: owns the content, keeps it centred, ticks it every 16 ms
// and turns Escape and Return into results. Clicks beside the panel land here and do nothing.
class EmbeddedDialogHost final : public Ombrix::ui::ModalTransitionHost,
                                 private juce::MultiTimer,
                                 private juce::FocusChangeListener
{
public:
    static constexpr int tickTimerId = 1;
    static constexpr int defaultContentWidth = 480, defaultContentHeight = 384;

    EmbeddedDialogHost (std::unique_ptr<OmbModalContent> content, CloseCallback closeCallback);
    ~EmbeddedDialogHost() override;

    // Posts the close callback with result, so the result always arrives a message-loop turn later.
    void dismiss (int result);

    OmbModalContent* getContent() const noexcept { return content.get(); }

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void focusGained (FocusChangeType) override;

private:
    friend void showModal (KlomparAudioProcessorEditor*, std::unique_ptr<OmbModalContent>, Configure, ResultCallback);

    void timerCallback (int timerId) override;
    using Ombrix::ui::ModalTransitionHost::timerCallback;
    void globalFocusChanged (juce::Component* focused) override;

    std::unique_ptr<OmbModalContent> content;
    CloseCallback closeCallback;
    // The field or button inside that last had the keyboard focus; it gets it back when the
    // focus returns to the dialog (the window was left, or a dialog above it has closed).
    juce::Component::SafePointer<juce::Component> lastFocusedChild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};

// A message with a confirm button and an optional cancel button. onResult gets 1 for the
// confirm button or Return, 0 for the cancel button or Escape. An empty confirmText reads "OK";
// an empty cancelText leaves a single button. Message thread only.
void showConfirmDialog (KlomparAudioProcessorEditor& editor, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (int result)> onResult);

// A single-line name prompt with SAVE and CANCEL. onResult gets 1 or 0 and the typed text,
// unchanged, for both results. Message thread only.
void showPresetNameDialog (KlomparAudioProcessorEditor& editor, const juce::String& title,
                           const juce::String& message, const juce::String& initialName,
                           std::function<void (int result, const juce::String& text)> onResult);
} // namespace OmbDialog
