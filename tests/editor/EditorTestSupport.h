#pragma once

#include "editor/KeyStateSource.h"
#include "editor/KlomparAudioProcessorEditor.h"
#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/SlotTestSupport.h"
#include "support/MessageLoop.h"
#include "support/XErrors.h"
#include "ui/controls/AnimationClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// Reaches the editor's children and private steps by their roles.
class KlomparEditorTestAccess
{
public:
    explicit KlomparEditorTestAccess (KlomparAudioProcessorEditor& e) : editor (e) {}

    KlomparAudioProcessorEditor& editor;

    juce::ImageComponent& led() { return editor.led; }
    InteractiveSlider& sensitivityKnob() { return editor.sensitivityKnob; }
    InteractiveSlider& outputKnob() { return editor.outputKnob; }
    InteractiveSlider& amountKnob() { return editor.amountKnob; }
    IOVerticalSlider& inputFader() { return editor.inputFader; }
    IOVerticalSlider& outputFader() { return editor.outputFader; }
    SimpleVUMeter& inputMeter() { return editor.inputMeter; }
    SimpleVUMeter& outputMeter() { return editor.outputMeter; }
    ToggleImageButton& footSwitch() { return editor.footSwitch; }
    BarButton& presetDisplay() { return editor.presetDisplay; }
    BarButton& previousButton() { return editor.previousButton; }
    BarButton& nextButton() { return editor.nextButton; }
    BarButton& slotAButton() { return editor.slotAButton; }
    BarButton& slotBButton() { return editor.slotBButton; }
    BarButton& plusButton() { return editor.plusButton; }
    OmbrixPanelToggleHitboxButton& logoHitArea() { return editor.logoHitArea; }
    InfoPanel& infoPanel() { return editor.infoPanel; }
    BarButton& manualButton() { return editor.manualButton; }
    BarButton& websiteButton() { return editor.websiteButton; }
    BarButton& shortcutsButton() { return editor.shortcutsButton; }
    InfoPanel& controlsPanel() { return editor.controlsPanel; }
    BarButton& channelModeButton() { return editor.channelModeButton; }
    BarButton& limiterButton() { return editor.limiterButton; }
    BarButton& polarityButton() { return editor.polarityButton; }
    MsDelayForPhaseControl& delayControl() { return editor.delayControl; }
    BarButton& filterButton() { return editor.filterButton; }
    InteractiveSlider& highPassKnob() { return editor.highPassKnob; }
    InteractiveSlider& mixKnob() { return editor.mixKnob; }
    InteractiveSlider& lowPassKnob() { return editor.lowPassKnob; }
    SmallKnobTextOverlay& highPassReadout() { return editor.highPassReadout; }
    SmallKnobTextOverlay& mixReadout() { return editor.mixReadout; }
    SmallKnobTextOverlay& lowPassReadout() { return editor.lowPassReadout; }
    juce::Label& versionLabel() { return editor.versionLabel; }
    EphemeralOverlay& dimOverlay() { return editor.dimOverlay; }
    EphemeralOverlay& loadFlashOverlay() { return editor.loadFlashOverlay; }
    EphemeralOverlay& buttonFlashOverlay() { return editor.buttonFlashOverlay; }

    int activeSlot() const { return editor.activeSlot; }
    juce::WeakReference<juce::Component>& presetBrowserBox() { return editor.presetBrowserBox; }
    juce::WeakReference<juce::Component>& slotMenuBox() { return editor.slotMenuBox; }
    void finishPanelFades() { editor.panelAnimator.cancelAllAnimations (true); }

    // The editor's commands, run as a posted command message or a shortcut runs them.
    using Command = KlomparAudioProcessorEditor::Command;
    void run (Command command) { editor.handleCommandMessage (command); }

    bool globalCloserRegistered() const { return editor.globalCloserRegistered; }

    // The slot menu's paste test, and the re-reading of one slot's mirror after a slot operation.
    bool isPasteable (const juce::MemoryBlock& state) const { return editor.isPasteable (state); }
    void refreshSlot (int slot) { editor.refreshSlot (slot); }

    // The slot menu's call-out box while it exists, and the editor's mirror of one slot.
    juce::CallOutBox* slotMenuCallOut() const { return dynamic_cast<juce::CallOutBox*> (editor.slotMenuBox.get()); }
    juce::String mirroredName (int slot) const { return editor.slotPresetNames[(size_t) slot]; }
    bool mirroredDirty (int slot) const { return editor.slotDirty[(size_t) slot]; }
    bool mirroredHasBaseline (int slot) const { return editor.slotHasBaseline[(size_t) slot]; }
    std::vector<float> mirroredBaseline (int slot) const
    {
        const auto& b = editor.slotBaselines[(size_t) slot];
        return { b.begin(), b.end() };
    }

    // Presets.
    const std::vector<PresetListEntry>& presetList() const { return editor.presetList; }
    void rebuildPresetList() { editor.rebuildPresetList(); }
    PresetGroups groupPresetsByTag() const { return editor.groupPresetsByTag(); }
    juce::String getFallbackPresetName() { return editor.getFallbackPresetName(); }
    void stepPreset (int direction) { editor.stepPreset (direction); }
    void openPresetBrowser() { editor.openPresetBrowser(); }
    void loadPreset (const juce::String& name) { editor.loadPreset (name); }
    void showSavePresetDialog() { editor.showSavePresetDialog(); }
    void saveUserPreset (const juce::String& cleanName) { editor.saveUserPreset (cleanName); }
    void confirmDeletePreset() { editor.confirmDeletePreset(); }
    juce::String slotPresetName (int slot) const { return editor.slotPresetNames[(size_t) slot]; }
    // Names the slot in the processor and in the window's mirror alike (the window follows the
    // processor's names on every tick); the mirror keeps the text as given, blanks included.
    void setSlotPresetName (int slot, const juce::String& name)
    {
        editor.processor.setSlotPresetName (slot, name);
        editor.slotPresetNames[(size_t) slot] = name;
    }
    bool slotDirty (int slot) const { return editor.slotDirty[(size_t) slot]; }
};

namespace editor_tests
{
// Lets the delayed calls that the editor's popups leave behind (the slot menu's 250 ms fade-out,
// the browser's repositioning, hover releases) run out, so none is pending when the test
// process ends.
inline void letDelayedCallsRunOut()
{
    constexpr int longestDelayedCallMs = 250, margin = 50;
    testing_support::runMessageLoopFor (longestDelayedCallMs + margin);
}

// A project's state as another instance saves it: slot A holds nameA, slot B holds nameB, and
// the active slot has a baseline of its own (input gain 4 dB) and has been edited since (dirty).
inline juce::MemoryBlock savedProjectState (int active, const juce::String& nameA, const juce::String& nameB)
{
    KlomparAudioProcessor saver;
    saver.prepareToPlay (48000.0, 512);
    active == 0 ? saver.switchToSlotA() : saver.switchToSlotB();
    slot_test_support::setReal (saver, ParameterIds::inputGain, 4.0f);
    saver.captureSlotBaseline (active);
    slot_test_support::setReal (saver, ParameterIds::klmpPedalKlmp, 66.0f);
    saver.setSlotPresetNames (nameA, nameB);

    juce::MemoryBlock saved;
    saver.getStateInformation (saved);
    return saved;
}

// Restores a saved state on a thread of its own, as a host may while the window is open, and
// returns once it is done: the window has neither ticked nor handled a message since.
inline void restoreOnAnotherThread (KlomparAudioProcessor& processor, const juce::MemoryBlock& saved)
{
    std::thread host ([&processor, &saved] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
    host.join();
}

// The editor as a person sees it, children and popups included.
inline juce::Image snapshotOf (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// The share (0 to 1) of the pixels in area that differ between two pictures of the editor.
inline double shareOfPixelsChanged (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    if (area.isEmpty())
        return 0.0;

    auto changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    return changed / (double) (area.getWidth() * area.getHeight());
}

// The mean brightness (0 to 1) of the pixels in area.
inline double meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return 0.0;

    auto sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    return sum / (area.getWidth() * area.getHeight());
}

// A strip along the top of the window, above every dialog's panel: it shows a dialog's
// darkening of the editor.
inline juce::Rectangle<int> stripAboveDialogs (const juce::Component& editor)
{
    return editor.getLocalBounds().withHeight (40);
}

// Call-out boxes left in the editor (null once it is gone) or on the desktop.
inline int callOutBoxesLeft (const juce::Component* editor)
{
    auto count = 0;
    if (editor != nullptr)
        for (auto* child : editor->getChildren())
            count += dynamic_cast<juce::CallOutBox*> (child) != nullptr ? 1 : 0;

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        count += dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)) != nullptr ? 1 : 0;
    return count;
}

// Writes a snapshot of the editor, children and popups included, as a PNG into the build's
// review folder, for a person to look at; false when the folder or the file cannot be written.
inline bool writeReviewPicture (juce::Component& editor, const char* fileName)
{
    const auto folder = juce::File (KLOMPAR_TEST_OUTPUT_DIR);
    if (! folder.createDirectory())
        return false;

    const auto image = snapshotOf (editor);
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

// A real processor prepared at 48 kHz with its editor shown in a window on the (virtual)
// desktop, so clicks travel the framework's whole mouse path. The animation clock is synthetic:
// tick() advances it by one timer period and runs the editor's timer step once.
class EditorFixture : public ::testing::Test
{
protected:
    explicit EditorFixture (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<KlomparAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->prepareToPlay (48000.0, 512);
        openEditor();
    }

    ~EditorFixture() override
    {
        closeEditor();
        letDelayedCallsRunOut();
        processor->releaseResources();
        processor = nullptr;
    }

    void openEditor()
    {
        editor = std::make_unique<KlomparAudioProcessorEditor> (*processor);
        access = std::make_unique<KlomparEditorTestAccess> (*editor);
        editor->setVisible (true);
        juce::Desktop::getInstance(); // loads libX11
        testing_support::ignoreXErrors();
        editor->addToDesktop (0);
    }

    void closeEditor()
    {
        access = nullptr;
        editor = nullptr;
    }

    void tick (int periods = 1)
    {
        for (int i = 0; i < periods; ++i)
        {
            clock += (juce::uint32) KlomparAudioProcessorEditor::timerIntervalMs;
            editor->timerCallback();
        }
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }

    void setFromOutside (const char* id, float realValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
    }

    float realValue (const char* id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getValue()); }

    // Presses the left button at `start` (editor coordinates), drags to `end` in steps and
    // releases, through the window's peer.
    void drag (juce::Point<int> start, juce::Point<int> end, juce::ModifierKeys extra = {})
    {
        auto* peer = editor->getPeer();
        const auto send = [&] (juce::Point<int> where, int buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                    juce::ModifierKeys (buttons | extra.getRawFlags()),
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };

        send (start, 0);
        send (start, juce::ModifierKeys::leftButtonModifier);
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i)
            send (start + (end - start) * i / steps, juce::ModifierKeys::leftButtonModifier);
        send (end, 0);
    }

    void click (juce::Point<int> where) { drag (where, where); }

    juce::Point<int> centreOf (juce::Component& c)
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre());
    }

    juce::uint32 clock = 100000;
    Ombrix::ui::ScopedAnimationClock clockScope { [this] { return clock; } };
    std::unique_ptr<KlomparAudioProcessor> processor;
    std::unique_ptr<KlomparAudioProcessorEditor> editor;
    std::unique_ptr<KlomparEditorTestAccess> access;
};

// Counts the change gestures the host hears of, and changes made outside any gesture.
struct GestureCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        ++changes;
        if (open == 0)
            ++changesOutsideGesture;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; ++open; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; --open; }

    int begins = 0, ends = 0, open = 0, changes = 0, changesOutsideGesture = 0;
};
} // namespace editor_tests
