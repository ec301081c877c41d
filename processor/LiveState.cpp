#include "processor/LiveState.h"

#include <cmath>

void replaceLiveState (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& tree)
{
    state.replaceState (tree);

    for (auto* p : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr || ! parameter->isDiscrete())
            continue;

        // The state's value as the parameter state now holds it: the tree's, made legal, or the
        // default where the tree has none.
        const auto* held = state.getRawParameterValue (parameter->getParameterID());
        if (held == nullptr || ! std::isfinite (held->load()))
            continue;

        const auto exact = parameter->convertTo0to1 (held->load());
        if (parameter->getValue() != exact)
            parameter->setValueNotifyingHost (exact);
    }
}
