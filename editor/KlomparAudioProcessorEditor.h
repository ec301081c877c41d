#pragma once

#include "editor/AutomationEditorBase.h"
#include "editor/ButtonPressTracker.h"
#include "editor/PresetList.h"
#include "processor/KlomparAudioProcessor.h"
#include "processor/SlotBlocks.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/DaviLookAndFeel.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/OmbGlobalLNF.h"
#include "ui/controls/OmbrixHitboxLNF.h"
#include "ui/controls/OmbrixPanelToggleHitboxButton.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/ToggleImageButton.h"
#include "ui/controls/TransparentCalloutLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

class PresetManager;

// The fill and text colours a caption button shows for one state.
struct BarButtonColours
{
    juce::Colour fill, text;
};

// Holds the message-manager lock from the start of the editor's destructor until its last base
// has gone: a wrapper that deletes the editor on another thread then tears down the children and
// the window under the lock too, not only the destructor's own steps.
struct MessageLockForTeardown
{
    std::unique_ptr<juce::MessageManagerLock> teardownLock;
};

// The editor's own look-and-feel, held in a base so that it outlives the editor's component,
// which refers to it to its very end whenever the destructor could not let go of it (the
// framework had already shut down).
struct EditorLookAndFeel
{
    DaviLookAndFeel mainLookAndFeel;
};

// The plug-in window: a fixed 512 x 528 pedal with its knobs, faders and meters, the bypass foot
// switch and LED, the preset bar and the two hidden panels. Its member functions live in files
// by concern: construction and layout (EditorLayout.cpp), parameter bindings
// (EditorBindings.cpp), the 16 ms timer with its polling and notifications (EditorPolling.cpp),
// commands, button clicks and panels (EditorCommands.cpp), keyboard shortcuts
// (EditorShortcuts.cpp), the mirror of the processor's slots (EditorSlots.cpp), the A/B slot
// menu with its state clipboard (EditorSlotMenu.cpp), the preset list, browser and files
// (EditorPresetList.cpp, EditorPresetBrowser.cpp, EditorPresetFiles.cpp), the dialog stack and
// the closing of popups (EditorDialogs.cpp) and teardown (EditorTeardown.cpp).
//
// Everything here runs on the message thread. The editor registers no parameter listener: apart
// from the framework's attachments it polls the parameters, the active slot, the slot names and
// dirty flags and the shortcuts switch every 16 ms, and learns of slot and preset changes through
// the processor's change broadcast as well.
class KlomparAudioProcessorEditor final : private MessageLockForTeardown,
                                          private EditorLookAndFeel,
                                          public ombAaxAutomation::Editor,
                                          public juce::Button::Listener,
                                          public juce::ChangeListener,
                                          public juce::AsyncUpdater,
                                          public juce::Timer,
                                          public juce::ComponentListener
{
public:
    static constexpr int editorWidth = 512;
    static constexpr int editorHeight = 528;
    static constexpr int timerIntervalMs = 16;

    explicit KlomparAudioProcessorEditor (KlomparAudioProcessor&);
    ~KlomparAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int command) override;
    void focusGained (FocusChangeType) override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    // The editor behind a weak reference, or null when it is gone or is not an editor.
    static KlomparAudioProcessorEditor* toKlomparEditor (const juce::WeakReference<juce::Component>&);

    // The z-order pass: panels above the pedal, the preset bar above the panels, the flashes above
    // the bar, the open call-out boxes above those and the top dialog above everything. Runs on
    // state changes only.
    void updateLayering();

    //==============================================================================
    // The dialog stack (EditorDialogs.cpp): hosted dialogs, oldest first, each laid over the whole
    // window and owned by the editor until it is removed. Message thread; calls from elsewhere
    // are re-posted.

    // Takes ownership of a dialog already added as a child (OmbDialog::showModal) and lays it on top.
    void appendDialog (std::unique_ptr<juce::Component> dialog);
    // Recounts the stack and lays the top dialog over the window with the keyboard focus.
    void updateDialogStack();
    // Closes a dialog of the editor: with its closing transition when it has one, else at once.
    static void dismissDialog (juce::Component* editor, juce::Component* dialog);
    // Takes the dialog out of the stack and deletes it; nothing for a dialog not in the stack.
    // Asked for on another thread, it is dismissed on the message thread instead.
    void removeDialog (juce::Component* dialog);

    int getDialogCount() const noexcept { return dialogCount; }
    // Set first thing by the destructor, on whichever thread deletes the editor.
    bool isClosing() const noexcept { return closing; }
    juce::Component* getTopDialog() const noexcept { return topDialog.get(); }

    //==============================================================================
    // Popups (EditorDialogs.cpp).
    void closePresetBrowser();
    void closeStateMenu();

    // After a click or command has closed the preset browser, the mouse-down that reaches the
    // preset display while the box is still going must not open it again at once.
    static constexpr int presetBrowserReopenBlockMs = 220;
    void blockPresetBrowserReopen();
    bool isPresetBrowserReopenBlocked() const;

private:
    friend class KlomparEditorTestAccess;

    // The editor's commands (keyboard shortcuts post or call them directly).
    enum Command
    {
        togglePanel = 0x4b4c0001,
        switchSlot,
        toggleBypass,
        copySlot,
        presetBrowser,
        nextPreset,
        previousPreset
    };

    //==============================================================================
    // Layout and construction helpers (EditorLayout.cpp).
    void addBarButton (BarButton&, bool clickingToggles);
    void orderPanels();

    // Parameter bindings and widget callbacks (EditorBindings.cpp).
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> makeSliderAttachment (const juce::String& parameterId, juce::Slider&);
    std::unique_ptr<ButtonAttachment> makeButtonAttachment (const juce::String& parameterId, juce::Button&);
    void setupPedalKnob (InteractiveSlider&, float valueFontHeight);
    void setupSmallKnob (InteractiveSlider&, const juce::String& knobType, float valueFontHeight);
    void setDoubleClickDefault (juce::Slider&, const juce::String& parameterId);
    void attachKnobTextOverlay (SmallKnobTextOverlay&, InteractiveSlider&, const juce::String& label, bool percentMode);
    void bindPedalKnobs();
    void bindFadersAndMeters();
    void bindDelayControl();
    void bindSmallKnobs();
    void installWidgetCallbacks();
    void detachWidgetCallbacks();

    // Timer, polling and notifications (EditorPolling.cpp), with the button flashes and the
    // preset bar's hover lock while a popup is open.
    void cacheParameterPointers();
    void pollParameterState();
    void advanceAnimations (juce::uint32 now);
    void readBusLayout();
    void updateChannelModeButton();
    void updateFilterAndPolarityButtons();
    void updateLimiterModeButton();
    void updateShortcutsButton();
    void flashButton (juce::Component& button, float strength);
    void flashSlotButton (int slot);
    BarButton& slotButton (int slot) { return slot == 0 ? slotAButton : slotBButton; }
    void releaseMenuHoverLock();
    void updateBarHoverStates();
    bool readSwitch (const juce::RangedAudioParameter*) const;
    int readLimiterMode() const;

    // Three-way choices (the limiter mode), set inside one change gesture (EditorCommands.cpp).
    static int getChoiceIndex (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);
    static void setChoiceParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, int index);
    static int cycleChoiceParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);

    // Commands, clicks and panels (EditorCommands.cpp).
    void switchToSlot (int slot);
    void copySlotAndFlash (int source, int target);
    void flashSlotCopyFailure (int slot);
    void setControlsPanelVisible (bool show);
    void fadeInPanel (juce::Component&);
    void toggleInfoPanel();
    bool shouldCloseInfoPanel (juce::Point<int> screenPosition) const;
    bool closeInfoPanelOnOutsideClick (const juce::MouseEvent&);
    void setGlobalMouseCloserRegistered (bool shouldBeRegistered);

    // Closes the info panel on a click anywhere outside it, in this window or another of the
    // process; registered with the desktop only while the panel shows.
    class OmbrixGlobalMouseCloser;
    static std::unique_ptr<juce::MouseListener> createGlobalMouseCloser (KlomparAudioProcessorEditor&);

    // Keyboard shortcuts (EditorShortcuts.cpp): the key listener maps keys to commands.
    class InfoKeyListener;
    static std::unique_ptr<juce::KeyListener> createKeyListener (KlomparAudioProcessorEditor&);

    // The A/B slot menu and the process-wide state clipboard (EditorSlotMenu.cpp).
    void showStateMenu (int slot, juce::Component& button);
    bool copySlotState (int slot);
    bool pasteSlotState (int slot);
    bool isPasteable (const juce::MemoryBlock& state) const;

    // The preset list (EditorPresetList.cpp): the editor's sorted copy of the library's names.
    void rebuildPresetList();
    void ensurePresetListBuilt();
    PresetGroups groupPresetsByTag() const;
    juce::String getFallbackPresetName();
    void stepPreset (int direction);

    // The preset browser and the one road by which the editor loads presets
    // (EditorPresetBrowser.cpp).
    void openPresetBrowser();
    void togglePresetBrowser();
    static void repositionPresetCallout (juce::Component::SafePointer<KlomparAudioProcessorEditor>,
                                         juce::Component::SafePointer<juce::Component> box,
                                         juce::Component::SafePointer<juce::Component> content,
                                         juce::Point<int> editorPoint);
    // True when the preset was loaded; a failure has been shown to the user.
    bool loadPreset (const juce::String& presetName);

    // Saving, overwriting and deleting user presets through the dialogs (EditorPresetFiles.cpp).
    void showSavePresetDialog();
    static void savePresetDialogFinished (juce::Component::SafePointer<KlomparAudioProcessorEditor>,
                                          int result, const juce::String& typedName);
    void saveUserPreset (const juce::String& cleanName);
    void confirmDeletePreset();
    static void deletePresetConfirmed (juce::Component::SafePointer<KlomparAudioProcessorEditor>,
                                       int result, const juce::String& presetName);

    // The mirror of the processor's slots and the preset display (EditorSlots.cpp).
    void updateSlotPresetName (int slot);
    void syncSlotFromProcessor (int slot);
    void mirrorProcessorBaseline (int slot);
    bool loadSlotBaseline (int slot);
    void refreshSlot (int slot);
    bool slotsDifferFromProcessor();
    void mirrorSlotsFromProcessor();
    void showSlotsFromProcessor();
    void followProcessorSlots();
    void showMirroredSlots();
    void updatePresetDisplay();

    // The dialog stack's helpers and the popups' way to the message thread (EditorDialogs.cpp).
    bool isOnMessageThreadElsePost (void (KlomparAudioProcessorEditor::*popupCall)());
    bool hasOpenDialog() const;
    void restoreBypassDim();
    void raiseTopDialog();

    // Teardown steps (EditorTeardown.cpp).
    void removeButtonListeners();
    void deleteAttachments();
    void detachSmallKnobs();
    void deleteDialogs();

    //==============================================================================
    KlomparAudioProcessor& processor;
    PresetManager* presetManager;

    // The shared default look-and-feel that renders framework-drawn text in our typefaces; it is
    // the first member so that it outlives every child.
    ScopedEmbeddedFontDefaults embeddedFontDefaults;
    std::unique_ptr<OmbrixHitboxLNF> hitAreaLookAndFeel;
    juce::SharedResourcePointer<TransparentCalloutLookAndFeel> calloutLookAndFeel;

    juce::Image backgroundImage, ledImage, footSwitchImage;

    // Mirror of the processor's slot data.
    int activeSlot = 0;
    std::array<juce::String, 2> slotPresetNames { defaultSlotName, defaultSlotName };
    std::array<bool, 2> slotDirty {};
    std::array<std::array<float, KlomparAudioProcessor::numTrackedParameters>, 2> slotBaselines {};
    std::array<bool, 2> slotHasBaseline {};

    // Parameters the poll reads; null when the parameter state lacks the id.
    juce::RangedAudioParameter* bypassParameter = nullptr;
    juce::RangedAudioParameter* filterPlacementParameter = nullptr;
    juce::RangedAudioParameter* polarityParameter = nullptr;
    juce::RangedAudioParameter* channelModeParameter = nullptr;
    juce::RangedAudioParameter* limiterParameter = nullptr;
    juce::AudioParameterChoice* limiterChoiceParameter = nullptr;
    std::array<juce::RangedAudioParameter*, KlomparAudioProcessor::numTrackedParameters> trackedParameters {};

    // What the indicators last showed; the poll touches a widget only when its reading differs.
    bool shownBypass = false, shownFilterPlacement = false, shownPolarity = false, shownChannelMode = false;
    int shownLimiterMode = -1;
    bool dimOverlayShown = false;
    static constexpr float dimOverlayAlpha = 0.72f; // the bypass dim at full strength

    bool transportActiveCopy = true;
    int inputChannels = -1, outputChannels = -1;
    juce::uint32 lastMeterTick = 0; // millisecond counter

    std::atomic<bool> slotStatePending { false };

    // The preset list, built on first use; folder states of the browser, kept between openings.
    std::vector<PresetListEntry> presetList;
    bool presetListBuilt = false;
    // The last step that failed to load: from which slot and preset, which way, and the preset it
    // could not load. The next step the same way from there goes on past that preset.
    struct FailedStep
    {
        int slot = -1, direction = 0;
        juce::String from, failed;
    } lastFailedStep;
    std::map<juce::String, bool> presetFolderExpanded;

    // The call-out boxes of the preset browser and the slot menu while they exist.
    juce::WeakReference<juce::Component> presetBrowserBox, slotMenuBox;
    juce::String browsedPresetName; // the active slot's preset when the browser opened
    juce::uint32 presetBrowserReopenGuardMs = 0; // animation clock

    std::vector<std::unique_ptr<juce::Component>> dialogStack;
    int dialogCount = 0;
    juce::WeakReference<juce::Component> topDialog;

    juce::ComponentAnimator panelAnimator;
    ButtonPressTracker pressTracker;
    // Atomic: the destructor raises it before it waits for the message thread, so that whatever
    // that thread still runs meanwhile (a posted dialog result) sees the editor going.
    std::atomic<bool> closing { false };

    // The last mouse-down that closed the info panel (animation-clock ms and screen position):
    // the editor's own mouseDown and the global closer both see a click on the window, and the
    // second of them leaves it alone.
    juce::uint32 lastCloseClickTime = 0;
    juce::Point<int> lastCloseClickPosition;
    bool globalCloserRegistered = false;
    std::unique_ptr<juce::MouseListener> globalMouseCloser = createGlobalMouseCloser (*this);
    std::unique_ptr<juce::KeyListener> keyListener;

    //==============================================================================
    // Children, back to front as the constructor adds them.
    juce::ImageComponent led;
    InteractiveSlider sensitivityKnob, outputKnob, amountKnob;
    IOVerticalSlider inputFader { "IN" }, outputFader { "OUT" };
    SimpleVUMeter inputMeter, outputMeter;
    ToggleImageButton footSwitch { "bypassOn" };
    BarButton presetDisplay { "Default", makeMediumFallbackFont (17.0f) };
    BarButton previousButton { "<", makeMediumFont (18.0f) }, nextButton { ">", makeMediumFont (18.0f) };
    BarButton slotAButton { "A", makeMediumFont (18.0f) }, slotBButton { "B", makeMediumFont (18.0f) };
    BarButton plusButton { "+", makeMediumFont (23.0f) };
    OmbrixPanelToggleHitboxButton logoHitArea { "OmbrixPanelToggleHitbox" };

    InfoPanel infoPanel;
    BarButton manualButton { "MANUAL", makeMediumFont (15.0f) };
    BarButton websiteButton { "WEBSITE", makeMediumFont (15.0f) };
    BarButton shortcutsButton { "SHORTCUTS", makeMediumFont (15.0f) };

    InfoPanel controlsPanel;
    BarButton channelModeButton { "STEREO", makeMediumFont (15.0f) };
    BarButton limiterButton { "SAFE", makeMediumFont (15.0f) };
    BarButton polarityButton { "PH 0", makeMediumFont (15.0f) };
    MsDelayForPhaseControl delayControl;
    BarButton filterButton { "FILTERS: POST", makeMediumFont (15.0f) };
    InteractiveSlider highPassKnob, mixKnob, lowPassKnob;
    SmallKnobTextOverlay highPassReadout, mixReadout, lowPassReadout;
    juce::Label versionLabel;

    EphemeralOverlay dimOverlay, loadFlashOverlay, buttonFlashOverlay;

    // Declared after the controls they bind, so they go first.
    std::unique_ptr<SliderAttachment> sensitivityAttachment, outputKnobAttachment, amountAttachment;
    std::unique_ptr<SliderAttachment> inputGainAttachment, outputGainAttachment;
    std::unique_ptr<SliderAttachment> highPassAttachment, mixAttachment, lowPassAttachment;
    std::unique_ptr<ButtonAttachment> bypassAttachment, channelModeAttachment, polarityAttachment, filterAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KlomparAudioProcessorEditor)
};
