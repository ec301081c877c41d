#include "ui/controls/EmbeddedFonts.h"

#include "ui/controls/FontRecipe.h"

#include <BinaryData.h>

namespace
{
// Fonts hold counted references, so a font or look-and-feel that outlives the holder (during
// static destruction) still keeps its typeface alive.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    static const juce::Typeface::Ptr holder = loadTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return holder;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static const juce::Typeface::Ptr holder = loadTypeface (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return holder;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static const juce::Typeface::Ptr holder = loadTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return holder;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static const juce::Typeface::Ptr holder = loadTypeface (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return holder;
}

const juce::String& getMontserratFontName()
{
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& getMontserratLightFontName()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& getJostFontName()
{
    static const juce::String name ("Jost");
    return name;
}

void preloadEmbeddedTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

juce::Font makeMediumFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratFontName(), false, getMontserratMediumTypeface() }, height);
}

juce::Font makeMediumFallbackFont (float height)
{
    return makeMediumFont (height);
}

juce::Font makeBoldFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratFontName(), true, getMontserratBoldTypeface() }, height);
}

juce::Font makeBoldFallbackFont (float height)
{
    return makeBoldFont (height);
}

juce::Font makeJostFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getJostFontName(), false, getJostBlackTypeface() }, height);
}

juce::Font makeLightFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratLightFontName(), false, getMontserratLightTypeface() }, height);
}

juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    preloadEmbeddedTypefaces();
    const auto family = font.getTypefaceName().toLowerCase();

    if (family.contains ("montserrat"))
    {
        // A font made from the Light typeface itself is family "Montserrat", style "Light".
        if (family.contains ("light") || font.getTypefaceStyle().containsIgnoreCase ("light"))
            return getMontserratLightTypeface();
        return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
    }

    if (family.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}
