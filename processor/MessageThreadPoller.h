#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Ombrix::rt
{
// Carries requests from any thread (including the audio thread) to the message thread
// without posting a message: producers store true into `pending`, and each timer tick takes
// the flag and runs the callback once, however many requests arrived since the last tick.
// The owner installs the callback, starts and stops the timer.
class MessageThreadPoller final : public juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse)) {}

    ~MessageThreadPoller() override
    {
        stopTimer();
        pending.store (false);
    }

    void timerCallback() override
    {
        if (pending.exchange (false))
            callback();
    }

    std::function<void()> callback;
    std::atomic<bool> pending { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
} // namespace Ombrix::rt
