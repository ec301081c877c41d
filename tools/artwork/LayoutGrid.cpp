// A layout sheet for designers: the editor's 8 px grid with every placed child outlined and
// named. Shipped with the product's images; no code draws it.
#include "Artwork.h"
#include "EditorLayout.h"

namespace artwork
{
juce::Image paintLayoutGrid (const Typefaces& type)
{
    using namespace layout;
    // Drawn at twice size and scaled, so every coordinate below is in editor pixels while the
    // sheet keeps image detail.
    constexpr int scale = 2;
    juce::Image image (juce::Image::ARGB, editorWidth * scale, editorHeight * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    g.fillAll (palette::ink);
    // Lines are drawn every 8 px, with those on multiples of 64 brighter. At scale 2, a 0.5 px
    // line covers one image pixel.
    for (int x = 0; x <= editorWidth; x += 8)
    {
        g.setColour (x % 64 == 0 ? palette::plateHover : palette::darkFill);
        g.fillRect ((float) x, 0.0f, 0.5f, (float) editorHeight);
    }
    for (int y = 0; y <= editorHeight; y += 8)
    {
        g.setColour (y % 64 == 0 ? palette::plateHover : palette::darkFill);
        g.fillRect (0.0f, (float) y, (float) editorWidth, 0.5f);
    }

    struct Placed { juce::Rectangle<int> bounds; const char* name; juce::Colour colour; };
    // Bounds come from the shared layout constants, so the sheet moves with the editor. The two
    // meters have empty names and get only an outline.
    const Placed children[] = {
        { logoHitArea, "logo", palette::grey },
        { presetPill, "< preset >", palette::lightPink },
        { slotPill, "A | B", palette::lightPink },
        { panelButton, "+", palette::lightPink },
        { infoPanel, "info panel", palette::grey.withAlpha (0.6f) },
        { controlsPanel, "controls panel", palette::grey.withAlpha (0.6f) },
        { sensitivityKnob, "sensitivity", palette::pink },
        { outputKnob, "output", palette::pink },
        { amountKnob, "klmp", palette::pink },
        { led, "led", palette::meterRed },
        { footSwitch, "bypass", palette::cream },
        { inputFader, "in", palette::paper },
        { outputFader, "out", palette::paper },
        { inputMeter, "", palette::meterRed },
        { outputMeter, "", palette::meterRed },
    };

    g.setFont (type.medium (8.0f));
    for (const auto& child : children)
    {
        g.setColour (child.colour);
        g.drawRect (child.bounds.toFloat(), 1.0f);
        // Names sit 3 px inside their outline and are shortened with an ellipsis when they are too
        // wide for their box.
        g.drawText (child.name, child.bounds.toFloat().reduced (3.0f), juce::Justification::topLeft, true);
    }
    return image;
}
} // namespace artwork
