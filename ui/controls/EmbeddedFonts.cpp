/*
 * Loads the four embedded typefaces into one process-wide holder on first request and builds fonts
 * on them. Medium, Light and Bold are also wrapped in fallback typefaces that borrow missing
 * characters from installed fonts. Every accessor goes through the holder's getInstance, which
 * creates the holder when it is absent, so the preload call only forces that creation early.
 * findEmbeddedTypeface maps an arbitrary font's family and style back onto one of the four, with
 * Montserrat Medium as the default.
 */
#include "ui/controls/EmbeddedFonts.h"

#include "ui/controls/FallbackTypeface.h"
#include "ui/controls/FontRecipe.h"

#include <BinaryData.h>

namespace
{
// Parsed once and shared by every plug-in instance of the process. The framework deletes the
// holder when it shuts down (after the last instance has gone), so no typeface or glyph outlives
// the framework; fonts hold counted references, so one still in use keeps its typeface alive.
struct EmbeddedTypefaces : juce::DeletedAtShutdown
{
    EmbeddedTypefaces()
        : medium (load (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize)),
          light (load (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize)),
          bold (load (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize)),
          jostBlack (load (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize)),
          mediumFallback (withFallback (medium, BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize)),
          lightFallback (withFallback (light, BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize)),
          boldFallback (withFallback (bold, BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize))
    {
    }

    // Clears the singleton's static pointer, so a later getInstance builds a new holder instead of
    // returning the deleted one.
    ~EmbeddedTypefaces() override { clearSingletonInstance(); }

    static juce::Typeface::Ptr load (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // The embedded data stays in the binary for the life of the process, as the fallback needs.
    static juce::Typeface::Ptr withFallback (juce::Typeface::Ptr embedded, const char* data, int size)
    {
        // A typeface that failed to parse gives a null fallback rather than a wrapper, because the
        // FallbackTypeface constructor reads the embedded typeface's name.
        if (embedded == nullptr)
            return nullptr;
        return new Ombrix::ui::FallbackTypeface (embedded, data, (size_t) size);
    }

    // Each wrapper holds a reference to one of these same typefaces, so characters the embedded
    // data covers are drawn by the very objects the plain fonts use.
    const juce::Typeface::Ptr medium, light, bold, jostBlack;
    const juce::Typeface::Ptr mediumFallback, lightFallback, boldFallback;

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)
} // namespace

juce::Typeface::Ptr getMontserratMediumTypeface() { return EmbeddedTypefaces::getInstance()->medium; }
juce::Typeface::Ptr getMontserratLightTypeface()  { return EmbeddedTypefaces::getInstance()->light; }
juce::Typeface::Ptr getMontserratBoldTypeface()   { return EmbeddedTypefaces::getInstance()->bold; }
juce::Typeface::Ptr getJostBlackTypeface()        { return EmbeddedTypefaces::getInstance()->jostBlack; }

const juce::String& getMontserratFontName()
{
    // A function-local static is built on the first call, so the returned reference stays valid
    // for the rest of the process.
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
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratFontName(), false, EmbeddedTypefaces::getInstance()->mediumFallback }, height);
}

juce::Font makeBoldFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratFontName(), true, getMontserratBoldTypeface() }, height);
}

juce::Font makeBoldFallbackFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getMontserratFontName(), true, EmbeddedTypefaces::getInstance()->boldFallback }, height);
}

juce::Font makeJostFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFont ({ getJostFontName(), false, getJostBlackTypeface() }, height);
}

juce::Font makeLightFont (float height)
{
    preloadEmbeddedTypefaces();
    // The light font is always built on the fallback wrapper rather than the plain Light typeface,
    // under the family name "Montserrat Light".
    return makeFont ({ getMontserratLightFontName(), false, EmbeddedTypefaces::getInstance()->lightFallback }, height);
}

juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    preloadEmbeddedTypefaces();
    // Lower-casing makes the family match case-insensitive, and the tests are substring tests, so
    // both "Montserrat Light" and "montserrat" enter the first branch.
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

    // Any other family falls back to Medium rather than to an installed typeface.
    return getMontserratMediumTypeface();
}
