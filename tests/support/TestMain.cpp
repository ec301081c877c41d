// Test entry point: points HOME and XDG_CONFIG_HOME at a fresh temporary folder before JUCE
// starts, so no test ever reads or writes the real user's presets, then runs GoogleTest with
// JUCE's message manager alive on this thread.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    std::string home = "/tmp/klompar-test-home-XXXXXX";
    if (::mkdtemp (home.data()) == nullptr)
        return 2;

    const auto config = home + "/.config";
    ::setenv ("HOME", home.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
