#include "processor/KlomparAudioProcessor.h"

void KlomparAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (preparedBlockSize.load() <= 0 || buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }

    // Until the effect chain is in place the processor passes its input through unchanged.
}
