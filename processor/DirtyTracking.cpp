#include "processor/KlomparAudioProcessor.h"

void KlomparAudioProcessor::parameterChanged (const juce::String&, float)
{
    requestDirtyRecheck();
}

void KlomparAudioProcessor::updateSlotDirtyState (int)
{
}
