#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace testing_support
{
// Runs a step over and over on a thread of its own, as a host's thread does its work beside the
// message thread, until the object is destroyed.
class ScopedRepeatingThread
{
public:
    explicit ScopedRepeatingThread (std::function<void()> step)
        : thread ([this, step = std::move (step)]
          {
              while (running)
                  step();
          })
    {
    }

    ~ScopedRepeatingThread()
    {
        running = false;
        thread.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace testing_support
