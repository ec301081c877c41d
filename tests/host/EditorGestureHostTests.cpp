#include "host/HostTestSupport.h"
#include "host/XTestPointer.h"
#include "support/MessageLoop.h"
#include "support/XErrors.h"

#include <array>

namespace
{
// Counts the change gestures the plug-in reports for each parameter, as a host's automation
// recorder sees them.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioPluginInstance& pluginToWatch) : plugin (pluginToWatch)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~GestureCounter() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    int begins (int index) const { return counts[(size_t) index].begins; }
    int ends (int index) const { return counts[(size_t) index].ends; }

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int index, bool starting) override
    {
        if (index >= 0 && index < (int) counts.size())
            ++(starting ? counts[(size_t) index].begins : counts[(size_t) index].ends);
    }

    struct Count
    {
        int begins = 0, ends = 0;
    };

    juce::AudioPluginInstance& plugin;
    std::array<Count, 14> counts {};
};

// A control of the window: where to press it (window pixels), the host index of its parameter,
// and whether it sits on the controls panel, which the "+" button opens.
struct DraggedControl
{
    const char* name;
    int x, y;
    int parameterIndex;
    bool onControlsPanel;
};

constexpr DraggedControl draggedControls[] = {
    // Press points: the centre of each knob, the faders' track centre over their meters.
    { "IN fader", 68, 264, 1, false },
    { "OUT fader", 444, 264, 2, false },
    { "sensitivity knob", 190, 152, 3, false },
    { "output knob", 317, 152, 5, false },
    { "amount knob", 255, 232, 4, false },
    { "high-pass knob", 304, 304, 8, true },
    { "mix knob", 376, 304, 13, true },
    { "low-pass knob", 448, 304, 9, true },
    { "delay field", 410, 192, 12, true },
};

constexpr int editorWidth = 512, editorHeight = 528;
constexpr host_support::XTestPointer::Point plusButtonCentre { 479, 32 };
constexpr int dragPixels = 30;

// The X server has one pointer, shared by every test that runs at the same time on the same
// display: the cases run one after the other in one test, in a window away from the top-left
// corner where the other tests open theirs.
constexpr juce::Point<int> windowPosition { 700, 440 };

// Opens the plug-in's window, presses the control, drags it and closes the window with the
// button still down.
void closeTheWindowMidDrag (juce::AudioPluginInstance& plugin, host_support::XTestPointer& pointer,
                            const DraggedControl& control, const GestureCounter& gestures)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setTopLeftPosition (windowPosition);
    window->setVisible (true);
    window->addToDesktop (0);

    std::optional<host_support::XTestPointer::Point> origin;
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&]
    {
        origin = pointer.findWindowOfSize ((unsigned long) (juce::pointer_sized_uint) window->getWindowHandle(),
                                           editorWidth, editorHeight);
        return origin.has_value();
    })) << "the plug-in's window never appeared";

    const auto at = [&] (int x, int y) { return host_support::XTestPointer::Point { origin->x + x, origin->y + y }; };

    if (control.onControlsPanel)
    {
        pointer.moveTo (at (plusButtonCentre.x, plusButtonCentre.y));
        pointer.press();
        pointer.release();
        testing_support::runMessageLoopFor (300);
    }

    pointer.moveTo (at (control.x, control.y));
    testing_support::runMessageLoopFor (50);
    pointer.press();
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return gestures.begins (control.parameterIndex) == 1; }))
        << "the press began no gesture";
    pointer.moveTo (at (control.x + dragPixels, control.y - dragPixels));
    testing_support::runMessageLoopFor (50);

    plugin.editorBeingDeleted (window.get());
    window = nullptr;
    pointer.release();
    testing_support::runMessageLoopFor (50);
}

// A host that closes the plug-in's window while the user still drags a control must still see
// the drag's gesture end: an open gesture keeps the host's automation recording (touch mode)
// and trips the framework's check when the parameter is destroyed.
TEST (HostEditor, SeesTheGestureEndWhenTheWindowClosesMidDrag)
{
    juce::Desktop::getInstance(); // loads libX11
    testing_support::ignoreXErrors();

    host_support::XTestPointer pointer;
    if (! pointer.isAvailable())
        GTEST_SKIP() << "The X server offers no XTest extension";

    for (const auto& control : draggedControls)
    {
        SCOPED_TRACE (control.name);

        auto plugin = host_support::loadKlompar();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);

        {
            GestureCounter gestures (*plugin);
            closeTheWindowMidDrag (*plugin, pointer, control, gestures);

            for (int i = 0; i < (int) plugin->getParameters().size(); ++i)
                EXPECT_EQ (gestures.begins (i), gestures.ends (i)) << "parameter " << i;
        }

        plugin->releaseResources();
    }
}
} // namespace
