/*
 * Checks the built plug-in as a VST3 host sees it: the description a scan yields, the parameter
 * list with its names, default values and default texts, the bus layouts it accepts, and its audio
 * output after preparation. Each test loads its own instance through host_support.
 */
#include "host/HostTestSupport.h"

namespace
{
TEST (HostScan, DescribesKlomparByOmbrix)
{
    const auto description = host_support::describeKlompar();
    EXPECT_EQ (description.name, "KLOMPAR");
    EXPECT_EQ (description.manufacturerName, "Ombrix");
    EXPECT_EQ (description.version, "1.5.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    // Using contains rather than equality lets the category string carry other entries besides
    // Dynamics.
    EXPECT_TRUE (description.category.contains ("Dynamics")) << description.category;
    EXPECT_FALSE (description.isInstrument);
}

// One expected row: the name a host shows, the default as a normalised 0 to 1 value, and the text
// shown at that default.
struct HostParameter
{
    const char* name;
    float defaultNormalised;
    const char* defaultText;
};

// What a host shows: the 14 parameters in host order, no wrapper-made bypass or program.
const HostParameter expectedParameters[] = {
    { "Bypass", 0.0f, "Off" },
    { "Input", 0.5f, "0.00 dB" },
    { "Output", 0.5f, "0.00 dB" },
    { "Sensitivity", 0.5f, "5.00" },
    { "Klmp", 0.5f, "50.00" },
    { "Output", 0.5f, "0.00" },
    { "Limiter Mode", 0.0f, "Off" },
    { "Channel Mode (ignored in mono)", 0.0f, "Stereo" },
    { "HPF", 0.0f, "Off" },
    { "LPF", 1.0f, "Off" },
    { "Filters Placement", 0.0f, "Pre Pedal" },
    { "Phase Flip", 0.0f, "Off" },
    { "Delay (ms)", 0.0f, "0.00 ms" },
    { "Global Mix", 1.0f, "100%" },
};

TEST (HostParameters, FourteenInOrderWithNamesDefaultsAndTexts)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "KLOMPAR");

    const auto& parameters = plugin->getParameters();
    // ASSERT, not EXPECT: the loop below indexes expectedParameters by the plug-in's parameter
    // count, so a size mismatch must stop the test.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), expected.name) << i;
        // The tolerance absorbs float rounding of the normalised default.
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultNormalised, 1.0e-4f) << expected.name;
        // Read at the current value; this matches the default text because nothing has set a
        // parameter since loading.
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), expected.defaultText) << expected.name;
    }

    // The host's bypass must be the plug-in's own first parameter, not one the wrapper adds.
    EXPECT_EQ (plugin->getBypassParameter(), parameters[0]);
}

TEST (HostParameters, TypedFilterFrequencyReadsBack)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);

    // Index 8 is HPF in expectedParameters; the typed text is turned into a normalised value and
    // then back into text.
    auto* hpf = plugin->getParameters()[8];
    hpf->setValueNotifyingHost (hpf->getValueForText ("2000 Hz"));
    EXPECT_EQ (hpf->getText (hpf->getValue(), 100), "2000 Hz");
}

TEST (HostLayouts, AcceptsMatchingMonoAndStereoOnly)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);

    const auto layoutOf = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };

    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    // Mismatched input and output channel counts are rejected.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
}

TEST (HostAudio, ProcessesStereoAfterPreparation)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);

    // A VST3 host only calls process on an active plug-in, so silence before preparation is
    // checked on the processor itself; here the host prepares, processes and releases.
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A sine of amplitude 0.25 at 0.05 radians per sample is about 126 samples per cycle, so 512
    // samples hold about four cycles.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f));

    plugin->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Above zero shows that sound came out; at most 1.0 keeps each channel's peak within full
        // scale.
        EXPECT_GT (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 0.0f);
        EXPECT_LE (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 1.0f);
    }
    plugin->releaseResources();
}
} // namespace
