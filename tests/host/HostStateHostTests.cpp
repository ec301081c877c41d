#include "host/HostTestSupport.h"

namespace
{
// The host wraps each VST3 state in its own XML ("VST3PluginState", the component's bytes in
// base 64 under "IComponent"); the plug-in's own block sits at the start of those bytes,
// followed by the wrapper's private data.
std::unique_ptr<juce::XmlElement> klomparStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    if (hostXml == nullptr || hostXml->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    component.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// Hands the plug-in a state block of its own format, as a host restoring a project does.
void restoreKlomparState (juce::AudioPluginInstance& plugin, const juce::XmlElement& state)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (state, component);

    juce::XmlElement hostXml ("VST3PluginState");
    hostXml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hostXml, wrapped);
    plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

juce::String text (juce::AudioPluginInstance& plugin, int index)
{
    auto* parameter = plugin.getParameters()[index];
    return parameter->getText (parameter->getValue(), 100);
}

juce::String withoutBaselines (juce::XmlElement state)
{
    for (auto* name : { "slotHasBaselineA", "slotHasBaselineB", "slotBaselineA01", "slotBaselineB01" })
        state.removeAttribute (name);
    return state.toString();
}

constexpr int inputGainIndex = 1, outputGainIndex = 2, bypassIndex = 0;

TEST (HostState, BothSlotsSurviveAProjectReloadThroughTheVst3)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    // Slot A: input +6 dB. Then the project switches to slot B (untouched since preparation),
    // with both slots named.
    auto* inputGain = plugin->getParameters()[inputGainIndex];
    inputGain->setValueNotifyingHost (inputGain->getValueForText ("6"));
    auto state = klomparStateOf (*plugin);
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getTagName(), "KLOMPARStateV1");
    state->setAttribute ("isStateA", "0");
    state->setAttribute ("slotPresetA", "User/Alpha");
    state->setAttribute ("slotPresetB", "User/Beta");
    restoreKlomparState (*plugin, *state);
    EXPECT_EQ (text (*plugin, inputGainIndex), "0.00 dB") << "slot B is live";

    // Editing slot B marks it dirty.
    auto* outputGain = plugin->getParameters()[outputGainIndex];
    outputGain->setValueNotifyingHost (outputGain->getValueForText ("-3"));
    plugin->getParameters()[bypassIndex]->setValueNotifyingHost (1.0f);
    const auto saved = klomparStateOf (*plugin);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("isStateA"), "0");
    // Slot A was edited away from "Factory/Default", which the instance loaded at creation.
    EXPECT_EQ (saved->getStringAttribute ("slotDirtyA"), "1");
    EXPECT_EQ (saved->getStringAttribute ("slotDirtyB"), "1");
    EXPECT_EQ (saved->getStringAttribute ("globalBypassOn"), "1");
    plugin->releaseResources();
    plugin.reset();

    // A fresh instance given the project's state answers with the same state, byte for byte.
    auto reloaded = host_support::loadKlompar();
    ASSERT_NE (reloaded, nullptr);
    restoreKlomparState (*reloaded, *saved);
    EXPECT_EQ (text (*reloaded, inputGainIndex), "0.00 dB");
    EXPECT_EQ (text (*reloaded, outputGainIndex), "-3.00 dB");
    EXPECT_EQ (text (*reloaded, bypassIndex), "On");

    const auto again = klomparStateOf (*reloaded);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->toString(), saved->toString());
    EXPECT_EQ (again->getStringAttribute ("slotPresetA"), "User/Alpha");
    EXPECT_EQ (again->getStringAttribute ("slotPresetB"), "User/Beta");

    // Switching back to slot A through the state brings its +6 dB back.
    again->setAttribute ("isStateA", "1");
    restoreKlomparState (*reloaded, *again);
    EXPECT_EQ (text (*reloaded, inputGainIndex), "6.00 dB");
    EXPECT_EQ (text (*reloaded, outputGainIndex), "0.00 dB");
}

// A host's generic slider or a randomising validator leaves a switch between its two positions;
// a restored state then gives it back exactly the position the state holds.
TEST (HostState, RestoredSwitchReadsBackExactlyWhatTheStateHolds)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    constexpr int phaseFlipIndex = 11;
    auto* phaseFlip = plugin->getParameters()[phaseFlipIndex];
    ASSERT_EQ (phaseFlip->getName (100), "Phase Flip");

    const struct { float held, hostValue; } cases[] = { { 1.0f, 0.76f }, { 0.0f, 0.24f }, { 0.0f, 0.76f } };
    for (const auto& c : cases)
    {
        phaseFlip->setValueNotifyingHost (c.held);
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);

        phaseFlip->setValueNotifyingHost (c.hostValue);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (phaseFlip->getValue(), c.held) << "host left it at " << c.hostValue;
    }
}

TEST (HostState, AFreshInstancesStateComesBackUnchanged)
{
    // Prepared, as hosts do before a project is saved: before that slot B holds no state yet,
    // and a restore fills it from slot A.
    auto fresh = host_support::loadKlompar();
    ASSERT_NE (fresh, nullptr);
    fresh->prepareToPlay (44100.0, 256);
    const auto saved = klomparStateOf (*fresh);
    ASSERT_NE (saved, nullptr);

    auto other = host_support::loadKlompar();
    ASSERT_NE (other, nullptr);
    restoreKlomparState (*other, *saved);
    const auto restored = klomparStateOf (*other);
    ASSERT_NE (restored, nullptr);

    // A restore gives a slot without baseline its own values as baseline; everything else
    // comes back byte for byte, and from then on the state is a fixed point.
    EXPECT_EQ (withoutBaselines (*restored), withoutBaselines (*saved));
    auto third = host_support::loadKlompar();
    ASSERT_NE (third, nullptr);
    restoreKlomparState (*third, *restored);
    EXPECT_EQ (klomparStateOf (*third)->toString(), restored->toString());
}
} // namespace
