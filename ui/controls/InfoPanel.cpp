/*
 * Paints the panel in the shared default style, changing only its corner radius.
 */
#include "ui/controls/InfoPanel.h"

#include "ui/controls/PanelPainting.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = getDefaultPanelStyle();
    style.cornerRadius = cornerRadius;
    paintShadowedPanel (g, getLocalBounds().toFloat(), style);
}
