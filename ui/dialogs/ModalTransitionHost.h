#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ombrix::ui
{
// A full-window overlay that darkens everything behind it and fades its one child (the
// wrapper, which holds the dialog's panel) in and out over 250 ms.
//
// At most one open host of a window draws the dark backdrop at a time: a host that opens over
// another takes the backdrop over at that host's darkness, and a closing host hands it back to
// the frontmost open host beneath it, so stacked dialogs never darken the window twice and the
// window stays dark while one dialog replaces another. Message thread only.
class ModalTransitionHost : public juce::Component,
                            private juce::Timer
{
public:
    static constexpr int transitionMs = 250;
    static constexpr int timerIntervalMs = 16;
    // Black at this alpha is the backdrop at full darkness.
    static constexpr float backdropAlpha = 0.55f;

    ModalTransitionHost();
    ~ModalTransitionHost() override;

    // Starts the opening transition from the darkness of the open host that owns the backdrop
    // among the parent's children (taking the backdrop from it), or from no darkness.
    void startOpen();

    // Starts the closing transition; onClosed runs once it has ended. A second call while closing
    // discards its callable without calling it.
    void startClose (std::function<void()> onClosed);

    // One step of the running transition at the current time; the 16 ms timer calls it. When
    // a closing transition ends, onClosed runs, and it may delete this host.
    void stepTransition();

    bool isClosing() const noexcept { return closing; }
    // Whether the opening transition is still running: the panel is not fully shown yet.
    bool isOpening() const noexcept { return isTransitionRunning() && ! closing; }
    bool isTransitionRunning() const noexcept { return isTimerRunning(); }
    bool ownsTheBackdrop() const noexcept { return ownsBackdrop; }
    float getDim() const noexcept { return dim; }
    juce::Component& getWrapper() noexcept { return *wrapper; }

    void paint (juce::Graphics&) override;

protected:
    void timerCallback() override;

private:
    std::unique_ptr<juce::Component> wrapper;
    std::function<void()> onClosed;
    double transitionStartMs = 0.0;
    float closeStartAlpha = 0.0f;
    float startDim = 0.0f;
    float dim = 0.0f;
    bool closing = false;
    bool ownsBackdrop = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Ombrix::ui
