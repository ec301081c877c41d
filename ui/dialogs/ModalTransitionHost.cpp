/*
 * Runs a host's opening and closing fades on a 16 ms timer. Each step eases the wrapper's alpha
 * and the backdrop darkness through smoothstep over transitionMs. It also passes backdrop
 * ownership between sibling hosts. startOpen takes the darkness from the sibling that owns the
 * backdrop, and startClose hands it to the frontmost sibling that is not closing. Both restart the
 * timer, whose callback steps the transition until it ends.
 */
#include "ui/dialogs/ModalTransitionHost.h"

#include "ui/controls/AnimationClock.h"

namespace Ombrix::ui
{
namespace
{
juce::uint8 backdropAlphaByte (float dim) noexcept
{
    // dim 1 gives 0.55 × 255 ≈ 140; products outside 0 to 1 are clamped.
    const auto a = dim * ModalTransitionHost::backdropAlpha;
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (a * 255.0f);
}
} // namespace

ModalTransitionHost::ModalTransitionHost()
    : wrapper (std::make_unique<juce::Component>())
{
    setOpaque (false);
    addAndMakeVisible (*wrapper);
    wrapper->setAlpha (0.0f);
}

ModalTransitionHost::~ModalTransitionHost()
{
    // Stopping the timer and dropping onClosed first means no step or callback runs while the
    // wrapper is destroyed.
    stopTimer();
    onClosed = nullptr;
    wrapper = nullptr;
}

void ModalTransitionHost::startOpen()
{
    if (auto* parent = getParentComponent())
    {
        for (auto* child : parent->getChildren())
        {
            auto* other = dynamic_cast<ModalTransitionHost*> (child);
            // Siblings that do not hold the backdrop are skipped. The one that does gives it up,
            // and this host starts from its darkness.
            if (other == nullptr || other == this || ! other->ownsBackdrop)
                continue;

            startDim = other->dim;
            other->ownsBackdrop = false;
            other->repaint();
        }
    }

    // With no owner among the siblings, startDim stays 0 on a first open.
    dim = startDim;
    transitionStartMs = animationNowHiRes();
    startTimer (timerIntervalMs);
}

void ModalTransitionHost::startClose (std::function<void()> callback)
{
    if (closing)
        return;

    closing = true;
    onClosed = std::move (callback);
    closeStartAlpha = wrapper != nullptr ? wrapper->getAlpha() : 0.0f;
    startDim = dim;

    // The frontmost open host beneath takes the backdrop at the current darkness, so the window
    // stays dark while this one fades out.
    if (auto* parent = getParentComponent(); parent != nullptr && ownsBackdrop)
    {
        const auto& children = parent->getChildren();
        // Children are scanned from the back, so the frontmost other open host takes the backdrop.
        for (int i = children.size(); --i >= 0;)
        {
            auto* taker = dynamic_cast<ModalTransitionHost*> (children.getUnchecked (i));
            if (taker == nullptr || taker == this || taker->closing)
                continue;

            taker->ownsBackdrop = true;
            taker->dim = dim;
            taker->startDim = dim;
            ownsBackdrop = false;
            taker->repaint();
            break;
        }
    }

    if (wrapper != nullptr)
        wrapper->setEnabled (false);

    transitionStartMs = animationNowHiRes();
    startTimer (timerIntervalMs);
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! ownsBackdrop)
        return;

    g.fillAll (juce::Colours::black.withAlpha (backdropAlphaByte (dim)));
}

void ModalTransitionHost::timerCallback()
{
    stepTransition();
}

void ModalTransitionHost::stepTransition()
{
    // t runs from 0 to 1 over transitionMs, e.g. 125 ms in gives 0.5.
    const auto t = juce::jlimit (0.0, 1.0, (animationNowHiRes() - transitionStartMs) / (double) transitionMs);
    const auto f = smoothstep ((float) t);

    if (wrapper != nullptr)
        wrapper->setAlpha (closing ? (1.0f - f) * closeStartAlpha : f);

    // Opening eases dim from startDim up to 1, and closing eases it from startDim down to 0.
    // Opening over a host at 0.4 gives 0.7 at f 0.5.
    dim = closing ? (1.0f - f) * startDim : startDim + (1.0f - startDim) * f;
    repaint();

    if (t < 1.0)
        return;

    stopTimer();
    // The callback is taken out before it runs, so it runs once. Nothing touches this host
    // afterwards, since the callback may delete it.
    if (closing)
        if (auto callback = std::exchange (onClosed, nullptr))
            callback();
}
} // namespace Ombrix::ui
