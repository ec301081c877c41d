#include "ui/controls/OmbGlobalLNF.h"

#include "ui/controls/EmbeddedFonts.h"

juce::Typeface::Ptr OmbGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = findEmbeddedTypeface (font))
        return typeface;
    return getMontserratMediumTypeface();
}

// The framework caches typefaces by family and style; clearing the cache on both edges keeps a
// typeface resolved under the previous default look-and-feel from being reused.
ScopedEmbeddedFontDefaults::Installation::Installation()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
}

// After the framework has shut down (the last editor deleted late by its host) the desktop that
// held the default and the typeface cache are gone, and asking for either would build it again.
ScopedEmbeddedFontDefaults::Installation::~Installation()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
