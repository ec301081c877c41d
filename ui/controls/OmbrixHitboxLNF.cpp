/*
 * Paints the logo hit area's background as a dark rounded plate whose opacity follows a hover
 * amount: the hit-area button supplies its own eased value, and any other button gets full hover
 * while highlighted or down.
 */
#include "ui/controls/OmbrixHitboxLNF.h"

#include "ui/controls/OmbrixPanelToggleHitboxButton.h"
#include "ui/controls/Palette.h"

#include <cmath>

void OmbrixHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float hover = 0.0f;
    if (auto* hitbox = dynamic_cast<OmbrixPanelToggleHitboxButton*> (&button))
        hover = hitbox->getHover();
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        hover = 1.0f;

    // Hover at or below 0.001 draws nothing at all.
    if (hover <= 0.001f)
        return;

    // Example: hover 0.5 gives lround (0.8 × 0.5 × 255) = 102; hover 1 gives 204.
    const auto alpha = (juce::uint8) juce::jlimit (0L, 255L, std::lround (0.8f * hover * 255.0f));
    g.setColour (Palette::nearBlack.withAlpha (alpha));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 12.0f);
}
