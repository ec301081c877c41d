#pragma once

#include <juce_graphics/juce_graphics.h>

// How every font of the plug-in is built. The framework version we build against has no
// juce::FontOptions; a juce::Font made from a typeface keeps that typeface only as long as
// nothing changes its name or style afterwards (setBold, withStyle and setTypefaceName drop
// it). So fonts are made here, once, and callers only ever change their height.
struct FontRecipe
{
    juce::String family;           // used only when the typeface is missing
    bool bold = false;             // likewise
    juce::Typeface::Ptr typeface;  // the embedded typeface, or null when it failed to load
};

// Font heights are limited to 0.1 .. 10000 px, as the framework limits them.
inline juce::Font makeFont (const FontRecipe& recipe, float height)
{
    const auto clampedHeight = juce::jlimit (0.1f, 10000.0f, height);

    if (recipe.typeface != nullptr)
        return juce::Font (recipe.typeface).withHeight (clampedHeight);

    return juce::Font (recipe.family, clampedHeight, recipe.bold ? juce::Font::bold : juce::Font::plain);
}
