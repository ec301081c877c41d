#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/RepeatingThread.h"

#include <chrono>
#include <thread>

namespace testing_support
{
// Calls processBlock on a thread of its own, as a host's audio thread does, with one impulse per
// stereo block of 512 samples, until the object is destroyed.
class ScopedAudioThread
{
public:
    ScopedAudioThread (juce::AudioProcessor& processorToRun, float impulse)
        : thread ([&processorToRun, impulse, buffer = juce::AudioBuffer<float> (2, 512), midi = juce::MidiBuffer()]() mutable
          {
              buffer.clear();
              buffer.setSample (0, 0, impulse);
              processorToRun.processBlock (buffer, midi);
              std::this_thread::sleep_for (std::chrono::milliseconds (2));
          })
    {
    }

private:
    ScopedRepeatingThread thread;
};
} // namespace testing_support
