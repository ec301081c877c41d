#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace host_support
{
// Loads the built KLOMPAR.vst3 as a DAW does: scans the bundle for its plug-in types and
// instantiates the one it finds.
inline std::unique_ptr<juce::AudioPluginInstance> loadKlompar (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KLOMPAR_VST3_PATH);
    EXPECT_EQ (types.size(), 1);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

inline juce::PluginDescription describeKlompar()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KLOMPAR_VST3_PATH);
    return types.isEmpty() ? juce::PluginDescription {} : *types[0];
}
} // namespace host_support
