/*
 * Checks the editor window's geometry and stacking through the fixture's test access, whose
 * accessors return the editor's own child components. One table fixes every child's parent and
 * bounds in a 512 by 528 window. Further tests check that fader tracks line up with their meters
 * and that the editor's direct children keep a back-to-front order, both at rest and with both
 * panels open. Others check that a newly opened editor starts on the processor's active slot, and
 * write review pictures that must differ where the panels appear.
 */
#include "EditorTestSupport.h"

#include <vector>

namespace
{
using editor_tests::EditorFixture;
using EditorLayout = EditorFixture;

TEST_F (EditorLayout, PlacesEveryChildInItsParent)
{
    auto& a = *access;
    juce::Component* const editorItself = editor.get();
    juce::Component* const info = &a.infoPanel();
    juce::Component* const controls = &a.controlsPanel();

    // Bounds are relative to the listed parent, so panel children use panel-local coordinates:
    // MANUAL at (56, 152) inside the info panel at (8, 72) sits at (64, 224) in the window.
    const struct { const char* name; juce::Component& child; juce::Component* parent; juce::Rectangle<int> bounds; } children[] = {
        { "LED", a.led(), editorItself, { 224, 288, 64, 64 } },
        { "sensitivity knob", a.sensitivityKnob(), editorItself, { 150, 112, 80, 80 } },
        { "output knob", a.outputKnob(), editorItself, { 277, 112, 80, 80 } },
        { "amount knob", a.amountKnob(), editorItself, { 215, 192, 80, 80 } },
        { "input fader", a.inputFader(), editorItself, { 38, 162, 60, 266 } },
        { "output fader", a.outputFader(), editorItself, { 414, 162, 60, 266 } },
        { "input meter", a.inputMeter(), editorItself, { 64, 176, 8, 176 } },
        { "output meter", a.outputMeter(), editorItself, { 440, 176, 8, 176 } },
        { "foot switch", a.footSwitch(), editorItself, { 232, 360, 48, 48 } },
        { "preset display", a.presetDisplay(), editorItself, { 168, 15, 176, 34 } },
        { "<", a.previousButton(), editorItself, { 134, 15, 34, 34 } },
        { ">", a.nextButton(), editorItself, { 344, 15, 34, 34 } },
        { "A", a.slotAButton(), editorItself, { 386, 15, 34, 34 } },
        { "B", a.slotBButton(), editorItself, { 420, 15, 34, 34 } },
        { "+", a.plusButton(), editorItself, { 462, 15, 34, 34 } },
        { "logo hit area", a.logoHitArea(), editorItself, { 16, 0, 128, 64 } },
        { "info panel", a.infoPanel(), editorItself, { 8, 72, 240, 288 } },
        { "MANUAL", a.manualButton(), info, { 56, 152, 128, 32 } },
        { "WEBSITE", a.websiteButton(), info, { 56, 192, 128, 32 } },
        { "SHORTCUTS", a.shortcutsButton(), info, { 56, 232, 128, 32 } },
        { "controls panel", a.controlsPanel(), editorItself, { 256, 72, 240, 344 } },
        { "channel mode", a.channelModeButton(), controls, { 56, 24, 128, 32 } },
        { "limiter", a.limiterButton(), controls, { 56, 64, 128, 32 } },
        { "polarity", a.polarityButton(), controls, { 56, 104, 60, 32 } },
        { "delay", a.delayControl(), controls, { 124, 104, 60, 32 } },
        { "filters", a.filterButton(), controls, { 56, 144, 128, 32 } },
        { "high-pass knob", a.highPassKnob(), controls, { 16, 200, 64, 64 } },
        { "mix knob", a.mixKnob(), controls, { 88, 200, 64, 64 } },
        { "low-pass knob", a.lowPassKnob(), controls, { 160, 200, 64, 64 } },
        { "high-pass read-out", a.highPassReadout(), controls, { 16, 272, 64, 16 } },
        { "mix read-out", a.mixReadout(), controls, { 88, 272, 64, 16 } },
        { "low-pass read-out", a.lowPassReadout(), controls, { 160, 272, 64, 16 } },
        { "version", a.versionLabel(), controls, { 16, 304, 208, 16 } },
        { "dim overlay", a.dimOverlay(), editorItself, { 0, 64, 512, 464 } },
    };

    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 512, 528));
    for (const auto& c : children)
    {
        // Streaming the name into each expectation makes a failure say which child broke, since
        // the loop runs one assertion pair per table row.
        EXPECT_EQ (c.child.getParentComponent(), c.parent) << c.name;
        EXPECT_EQ (c.child.getBounds(), c.bounds) << c.name;
    }

    EXPECT_EQ (a.versionLabel().getText(), "KLOMPAR v1.5.0");
    // At rest both panels and all three overlays are hidden, so the window shows only the pedal
    // and the preset bar.
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_FALSE (a.controlsPanel().isVisible());
    for (auto* overlay : { &a.dimOverlay(), &a.loadFlashOverlay(), &a.buttonFlashOverlay() })
        EXPECT_FALSE (overlay->isVisible());
}

// Each fader's track (thumb travel) lies exactly over its meter.
TEST_F (EditorLayout, FaderTracksCoincideWithTheirMeters)
{
    for (auto [fader, meter] : { std::pair { &access->inputFader(), &access->inputMeter() },
                                 std::pair { &access->outputFader(), &access->outputMeter() } })
    {
        const auto geometry = fader->getGeometry();
        // With the table's numbers, the input fader's top is 162 and its meter's is 176, so the
        // fader geometry must put its track top at 14 and the track length at 176.
        EXPECT_EQ (fader->getY() + geometry.top, meter->getY());
        EXPECT_EQ (geometry.trackLength, meter->getHeight());
        // Both centres come to 68 for the input pair: 38 + 60 / 2 for the fader and 64 + 8 / 2 for
        // the meter.
        EXPECT_EQ (fader->getBounds().getCentreX(), meter->getBounds().getCentreX());
    }
}

// JUCE keeps a component's children in z-order with the backmost first, so the copied vector reads
// from back to front.
std::vector<juce::Component*> editorChildrenBackToFront (juce::Component& editor)
{
    std::vector<juce::Component*> order;
    for (auto* child : editor.getChildren())
        order.push_back (child);
    return order;
}

TEST_F (EditorLayout, StacksChildrenFromThePedalUpToTheFlashes)
{
    auto& a = *access;
    // Pedal controls lie at the back, and the dim overlay sits under both panels. The preset bar
    // sits above the panels, and the two flash overlays are frontmost.
    const std::vector<juce::Component*> expected {
        &a.sensitivityKnob(), &a.outputKnob(), &a.amountKnob(),
        &a.inputMeter(), &a.inputFader(), &a.outputMeter(), &a.outputFader(),
        &a.led(), &a.footSwitch(), &a.logoHitArea(),
        &a.dimOverlay(), &a.infoPanel(), &a.controlsPanel(),
        &a.previousButton(), &a.nextButton(), &a.presetDisplay(), &a.slotAButton(), &a.slotBButton(), &a.plusButton(),
        &a.loadFlashOverlay(), &a.buttonFlashOverlay(),
    };
    EXPECT_EQ (editorChildrenBackToFront (*editor), expected);

    // Opening the controls panel keeps it above the info panel and the dim overlay, and the
    // preset bar above both panels.
    click (centreOf (a.logoHitArea()));
    // Clicking the logo first and the plus button second opens both panels, which the two
    // assertions below require before the order is read again.
    click (centreOf (a.plusButton()));
    ASSERT_TRUE (a.controlsPanel().isVisible());
    ASSERT_TRUE (a.infoPanel().isVisible());

    const auto order = editorChildrenBackToFront (*editor);
    // The index into the back-to-front order, so a larger value means nearer the front; a
    // component not found would give the vector's size.
    const auto position = [&order] (juce::Component& c) { return std::find (order.begin(), order.end(), &c) - order.begin(); };
    EXPECT_GT (position (a.controlsPanel()), position (a.infoPanel()));
    EXPECT_GT (position (a.infoPanel()), position (a.dimOverlay()));
    EXPECT_GT (position (a.previousButton()), position (a.controlsPanel()));
    // The button flash must stay in front of the preset bar button it flashes over, even after the
    // panels reorder.
    EXPECT_GT (position (a.buttonFlashOverlay()), position (a.plusButton()));
}

TEST_F (EditorLayout, OpensOnTheProcessorsActiveSlot)
{
    EXPECT_EQ (access->activeSlot(), 0);

    // The slot is switched while no editor exists, so the reopened editor can only learn slot B
    // from the processor.
    closeEditor();
    processor->switchToSlotB();
    openEditor();

    EXPECT_EQ (access->activeSlot(), 1);
    EXPECT_FALSE (access->slotAButton().getToggleState());
    // Clicking slot A must reach the processor, not just the button state, so both the processor's
    // slot and the editor's slot are checked.
    click (centreOf (access->slotAButton()));
    EXPECT_EQ (processor->getActiveSlot(), 0);
    EXPECT_EQ (access->activeSlot(), 0);
}

// Writes the whole window at its default state and with both panels open into the build's
// review folder, for a person to compare with the printed artwork.
TEST_F (EditorLayout, WritesReviewPictures)
{
    EXPECT_TRUE (editor_tests::writeReviewPicture (*editor, "editor-default.png"));
    // The default picture is kept so the panels-open picture can be compared with it area by area.
    const auto plain = editor_tests::snapshotOf (*editor);

    click (centreOf (access->logoHitArea()));
    click (centreOf (access->plusButton()));
    // Panel fades are finished and the flash given 30 ticks so the picture shows the settled
    // window rather than a transition.
    access->finishPanelFades();
    tick (30); // the button flash fades out
    EXPECT_TRUE (editor_tests::writeReviewPicture (*editor, "editor-panels-open.png"));

    // The second picture shows both panels where the first shows the pedal.
    const auto panelsOpen = editor_tests::snapshotOf (*editor);
    // Over half the pixels inside each panel's bounds must change between the two snapshots,
    // showing the panel covers the pedal there.
    for (auto* panel : { &access->infoPanel(), &access->controlsPanel() })
        EXPECT_GT (editor_tests::shareOfPixelsChanged (plain, panelsOpen, panel->getBoundsInParent()), 0.5);
}
} // namespace
