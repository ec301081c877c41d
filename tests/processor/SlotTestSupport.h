#pragma once

#include "processor/KlomparAudioProcessor.h"

#include <gtest/gtest.h>

namespace slot_test_support
{
inline juce::RangedAudioParameter& parameter (KlomparAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameters.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *p;
}

// Sets a parameter to a real value the way a host or an attachment does (listeners run now).
inline void setReal (KlomparAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// The real value to 1/10000 of its unit, as the normalised round trip is not exact.
inline float realValue (KlomparAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return std::round (p.convertFrom0to1 (p.getValue()) * 10000.0f) / 10000.0f;
}

inline std::unique_ptr<juce::XmlElement> savedStateXml (KlomparAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline void restore (KlomparAudioProcessor& processor, const juce::XmlElement& xml)
{
    const auto block = binaryOf (xml);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A slot's stored value of a parameter (to 1/10000), or NaN when the slot holds no state.
inline double slotValue (KlomparAudioProcessor& processor, int slot, const juce::String& id)
{
    juce::ValueTree tree;
    if (! processor.getSlotStateTree (slot, tree))
        return std::numeric_limits<double>::quiet_NaN();
    return std::round ((double) tree.getChildWithProperty ("id", id)["value"] * 10000.0) / 10000.0;
}

inline std::pair<juce::String, juce::String> names (KlomparAudioProcessor& processor)
{
    juce::String a, b;
    processor.getSlotPresetNames (a, b);
    return { a, b };
}
} // namespace slot_test_support
