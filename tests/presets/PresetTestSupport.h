#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace preset_test_support
{
// Points HOME at a fresh folder below the test run's temporary home for the life of the
// object, so each test starts from an empty user folder ("~/.config/Ombrix/KLOMPAR/Presets").
class ScopedFreshHome
{
public:
    ScopedFreshHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          home (juce::File (previous).getNonexistentChildFile ("home", {}, false))
    {
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedFreshHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File presetsFolder() const { return home.getChildFile (".config/Ombrix/KLOMPAR/Presets"); }

private:
    juce::String previous;
    juce::File home;
};

inline juce::String bytesOf (const char* data, int size) { return juce::String::fromUTF8 (data, size); }
} // namespace preset_test_support
