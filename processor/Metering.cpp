#include "processor/KlomparAudioProcessor.h"

void KlomparAudioProcessor::timerCallback()
{
}
