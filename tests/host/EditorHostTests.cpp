#include "host/HostTestSupport.h"
#include "host/XTestPointer.h"
#include "support/AudioThread.h"
#include "support/HostListener.h"
#include "support/MessageLoop.h"
#include "support/XErrors.h"

namespace
{
// A host opens the plug-in's own window (not a generic one) at its fixed size, and opens and
// closes it a hundred times while the audio thread runs and a parameter is automated.
TEST (HostEditor, OpensTheFixedPedalWindowAndClosesItRepeatedly)
{
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 512);

    juce::Desktop::getInstance(); // loads libX11
    testing_support::ignoreXErrors();

    {
        const testing_support::ScopedAudioThread audio (*plugin, 0.25f);

        auto* bypass = plugin->getBypassParameter();
        for (int i = 0; i < 100; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getWidth(), 512);
            EXPECT_EQ (window->getHeight(), 528);

            window->setVisible (true);
            window->addToDesktop (0);
            bypass->setValueNotifyingHost ((float) (i % 2));
            testing_support::runMessageLoopFor (5);

            plugin->editorBeingDeleted (window.get());
            window = nullptr;
        }
    }

    plugin->releaseResources();
}

// A change that no parameter shows (here a switch between two slots that hold the same values)
// must reach the host as a state change, so that it offers to save the project.
TEST (HostEditor, SlotSwitchInThePluginWindowMarksTheProjectModified)
{
    testing_support::HostListener host;

    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::Desktop::getInstance(); // loads libX11
    testing_support::ignoreXErrors();

    host_support::XTestPointer display;
    ASSERT_TRUE (display.isAvailable());

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setVisible (true);
    window->addToDesktop (0);

    const auto hostWindow = (unsigned long) (juce::pointer_sized_uint) window->getWindowHandle();
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return display.findWindowOfSize (hostWindow, 512, 528).has_value(); }));
    plugin->addListener (&host);

    // A click on the centre of "B" in the plug-in's own window.
    ASSERT_TRUE (display.clickInWindowOfSize (hostWindow, 512, 528, { 437, 32 }));

    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return host.stateChanges > 0; }));
    EXPECT_EQ (host.parameterChanges, 0);

    plugin->removeListener (&host);
    plugin->editorBeingDeleted (window.get());
    window = nullptr;
    plugin->releaseResources();
}
} // namespace
