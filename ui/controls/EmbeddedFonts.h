#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces embedded in the plug-in, parsed together on first use and shared by all
// plug-in instances until the framework shuts down. Each accessor returns a new reference, or
// null when the platform could not load the data.
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

const juce::String& getMontserratFontName();       // "Montserrat"
const juce::String& getMontserratLightFontName();  // "Montserrat Light"
const juce::String& getJostFontName();             // "Jost"

// Makes sure all four typefaces exist.
void preloadEmbeddedTypefaces();

// Fonts of the given pixel height on the embedded typefaces. The fallback fonts (and the light
// font) draw the characters their typeface lacks with an installed typeface that has them
// (Ombrix::ui::FallbackTypeface); they serve texts that can hold any character, such as preset
// names. Text the typeface covers looks exactly the same in both kinds.
juce::Font makeMediumFont (float height);
juce::Font makeMediumFallbackFont (float height);
juce::Font makeBoldFont (float height);
juce::Font makeBoldFallbackFont (float height);
juce::Font makeJostFont (float height);
juce::Font makeLightFont (float height);

// Maps any font by its family name (case and separators ignored) to an embedded typeface:
// Montserrat Light, Bold (bold flag) or Medium, Jost Black, and Montserrat Medium for the rest.
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font);
