#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
// Counts what a host hears from a processor: state changes that no parameter shows (the kind
// that makes a host offer to save the project), and parameter changes.
struct HostListener final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++parameterChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    int stateChanges = 0, parameterChanges = 0;
};
} // namespace testing_support
