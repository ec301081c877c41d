/*
 * Checks how font family names and bold flags resolve to four embedded typefaces, and that each
 * typeface is loaded once and then shared. It also checks that the font factory functions keep the
 * requested height, clamp out-of-range heights and wrap a FallbackTypeface where expected, and
 * that ScopedEmbeddedFontDefaults temporarily makes OmbGlobalLNF and Montserrat the defaults.
 * typefaceOf turns the local Face value into the matching accessor's result, so each table can
 * name the face it expects.
 */
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FallbackTypeface.h"
#include "ui/controls/OmbGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
enum class Face { medium, light, bold, jost };

// The nullptr after the switch is only reached for a value outside the four enumerators, and it
// gives every path a return.
juce::Typeface::Ptr typefaceOf (Face face)
{
    switch (face)
    {
        case Face::medium: return getMontserratMediumTypeface();
        case Face::light:  return getMontserratLightTypeface();
        case Face::bold:   return getMontserratBoldTypeface();
        case Face::jost:   return getJostBlackTypeface();
    }
    return nullptr;
}

struct LookupCase
{
    const char* family;
    bool bold;
    Face expected;
};

class TypefaceLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P (TypefaceLookup, MapsFamilyAndBoldFlagToAnEmbeddedTypeface)
{
    const auto& c = GetParam();
    const juce::Font font (c.family, 14.0f, c.bold ? juce::Font::bold : juce::Font::plain);
    EXPECT_EQ (findEmbeddedTypeface (font).get(), typefaceOf (c.expected).get()) << c.family << (c.bold ? " bold" : "");
}

// The expectations show the rules. Case is ignored ("MONTSERRAT-LIGHT", "JOST"). Bold selects the
// bold face only for plain "Montserrat", while "Montserrat Light" bold stays light and Jost
// ignores bold. A mixed name ("Jost Montserrat"), an unknown family or the generic sans-serif name
// falls back to medium, even when bold.
INSTANTIATE_TEST_SUITE_P (Families, TypefaceLookup, ::testing::Values (
    LookupCase { "<Sans-Serif>", false, Face::medium },
    LookupCase { "<Sans-Serif>", true, Face::medium },
    LookupCase { "Montserrat", false, Face::medium },
    LookupCase { "Montserrat", true, Face::bold },
    LookupCase { "Montserrat Light", true, Face::light },
    LookupCase { "MONTSERRAT-LIGHT", false, Face::light },
    LookupCase { "Jost", false, Face::jost },
    LookupCase { "JOST", true, Face::jost },
    LookupCase { "Jost Montserrat", false, Face::medium },
    LookupCase { "DejaVu Serif", false, Face::medium }));

// Comparing raw pointers from two separate calls checks that one shared instance is returned each
// time, not just an equal typeface.
TEST (EmbeddedFonts, AllFourTypefacesLoadOnceAndAreShared)
{
    for (auto face : { Face::medium, Face::light, Face::bold, Face::jost })
    {
        const auto first = typefaceOf (face);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first.get(), typefaceOf (face).get());
    }
}

TEST (EmbeddedFonts, FontFunctionsCarryTheirTypefaceAtTheRequestedHeight)
{
    // fallback says whether the factory's font should carry a FallbackTypeface wrapper. Note that
    // makeLightFont is expected to be wrapped even though its name has no "Fallback".
    struct Case { juce::Font (*make) (float); Face face; bool fallback; };
    const Case cases[] = {
        { makeMediumFont, Face::medium, false }, { makeMediumFallbackFont, Face::medium, true },
        { makeBoldFont, Face::bold, false },     { makeBoldFallbackFont, Face::bold, true },
        { makeJostFont, Face::jost, false },     { makeLightFont, Face::light, true },
    };

    for (const auto& c : cases)
    {
        const auto font = c.make (17.0f);
        // A null cast result means the font holds the embedded typeface directly.
        const auto* fallback = dynamic_cast<Ombrix::ui::FallbackTypeface*> (font.getTypefacePtr().get());
        EXPECT_EQ (fallback != nullptr, c.fallback) << font.getTypefaceName();
        // The wrapper is unwrapped so that both kinds of font are compared against the same
        // embedded face.
        EXPECT_EQ (fallback != nullptr ? fallback->getEmbeddedTypeface().get() : font.getTypefacePtr().get(),
                   typefaceOf (c.face).get());
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        // Resolving the font's own name again must land on the same face.
        EXPECT_EQ (findEmbeddedTypeface (font).get(), typefaceOf (c.face).get()) << font.getTypefaceName() << " / " << font.getTypefaceStyle() << " bold=" << font.isBold();
    }

    // Heights are expected to be clamped: 0 becomes 0.1, and 1e6 becomes 10000.
    EXPECT_FLOAT_EQ (makeMediumFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (makeMediumFont (1.0e6f).getHeight(), 10000.0f);
    // The framework caches laid-out text and glyphs by font: a fallback font that compared equal
    // to the plain one would be drawn with the plain one's missing-glyph boxes.
    EXPECT_NE (makeMediumFont (12.0f), makeMediumFallbackFont (12.0f));
    // Two fallback fonts of the same height must compare equal, or cached layouts could never be
    // reused between them.
    EXPECT_EQ (makeMediumFallbackFont (12.0f), makeMediumFallbackFont (12.0f));
}

TEST (EmbeddedFonts, DefaultFontsRenderInMontserratWhileAScopeIsAlive)
{
    const juce::Font plainDefault (15.0f);
    {
        // Two scopes are alive at once. The checks after the block show that once both are
        // destroyed, the framework's default look and feel and default typeface are back.
        ScopedEmbeddedFontDefaults outer;
        ScopedEmbeddedFontDefaults inner;
        EXPECT_NE (dynamic_cast<OmbGlobalLNF*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        EXPECT_EQ (juce::Font (15.0f).getTypefacePtr().get(), getMontserratMediumTypeface().get());
    }
    EXPECT_EQ (dynamic_cast<OmbGlobalLNF*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (juce::Font (15.0f).getTypefacePtr().get(), getMontserratMediumTypeface().get());
}
} // namespace
