/*
 * Wraps an embedded typeface so that characters it lacks are drawn with glyphs borrowed from
 * installed fonts, which fontconfig finds and FreeType reads. Lenders holds the FreeType state: it
 * opens the embedded font data to test coverage, asks fontconfig for a lender for each missing
 * character, converts each borrowed glyph into a path in the embedded typeface's height units, and
 * caches it under a glyph number above every code point. The typeface methods pass fully covered
 * text straight to the embedded typeface and otherwise interleave its runs with borrowed glyphs.
 */
#include "ui/controls/FallbackTypeface.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Ombrix::ui
{
namespace
{
// The embedded typefaces number their glyphs by character code, so borrowed glyphs are numbered
// above every code point: lender slot and the lender's own glyph index packed into one int.
constexpr int firstBorrowedGlyph = 0x1000000;
// Each lender gets a block of glyph numbers this wide, so the lender's glyph index must be below
// it, and (number - firstBorrowedGlyph) / glyphsPerLender recovers the slot. Example: slot 2 with
// index 0x41 gives 0x1000000 + 0x20000 + 0x41.
constexpr int glyphsPerLender = 0x10000;
// Caps how many installed typefaces one fallback opens; once the cap is reached, missing
// characters that no open lender has get no glyph.
constexpr int maxLenders = 64;

struct LibraryDeleter { void operator() (FT_Library library) const { FT_Done_FreeType (library); } };
struct FaceDeleter    { void operator() (FT_Face face) const { FT_Done_Face (face); } };
struct PatternDeleter { void operator() (FcPattern* pattern) const { FcPatternDestroy (pattern); } };
struct CharSetDeleter { void operator() (FcCharSet* set) const { FcCharSetDestroy (set); } };

using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

LibraryPtr makeLibrary()
{
    FT_Library library = nullptr;
    // A failed initialisation yields a null library, which Lenders checks before any other
    // FreeType call.
    return LibraryPtr (FT_Init_FreeType (&library) == 0 ? library : nullptr);
}

FacePtr selectUnicode (FT_Face face)
{
    // The Unicode charmap is selected so that FT_Get_Char_Index takes code points; the returned
    // pointer owns the face even when the selection fails.
    if (face != nullptr)
        FT_Select_Charmap (face, FT_ENCODING_UNICODE);
    return FacePtr (face);
}

bool isControlCharacter (juce::juce_wchar c)
{
    // C0 and C1 control characters count as drawn by the embedded typeface, so they are never
    // borrowed.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

struct InstalledTypeface
{
    juce::String file;
    int index = 0;
    juce::String family;
};

// The installed outline typeface fontconfig ranks first for a sans-serif text of that weight
// holding the character, when it has the character at all.
std::optional<InstalledTypeface> findInstalledTypefaceWith (juce::juce_wchar character, int fontconfigWeight)
{
    const PatternPtr pattern (FcPatternCreate());
    const CharSetPtr characters (FcCharSetCreate());
    if (pattern == nullptr || characters == nullptr)
        return std::nullopt;

    FcCharSetAddChar (characters.get(), (FcChar32) character);
    FcPatternAddString (pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddInteger (pattern.get(), FC_WEIGHT, fontconfigWeight);
    FcPatternAddInteger (pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddCharSet (pattern.get(), FC_CHARSET, characters.get());
    FcPatternAddBool (pattern.get(), FC_SCALABLE, FcTrue);
    FcPatternAddBool (pattern.get(), FC_COLOR, FcFalse);  // bitmap emoji have no outlines to draw
    // Configuration substitution and the defaults fill in the rest of the pattern before matching,
    // as FcFontMatch expects.
    FcConfigSubstitute (nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute (pattern.get());

    FcResult result = FcResultNoMatch;
    const PatternPtr match (FcFontMatch (nullptr, pattern.get(), &result));
    if (match == nullptr)
        return std::nullopt;

    FcCharSet* matchCharacters = nullptr;
    FcChar8* file = nullptr;
    FcBool outline = FcFalse;
    // FcFontMatch returns its best match even when that font lacks the character, so the match is
    // rejected unless its charset has the character, it is an outline font and it names a file.
    if (FcPatternGetCharSet (match.get(), FC_CHARSET, 0, &matchCharacters) != FcResultMatch
        || ! FcCharSetHasChar (matchCharacters, (FcChar32) character)
        || FcPatternGetBool (match.get(), FC_OUTLINE, 0, &outline) != FcResultMatch || ! outline
        || FcPatternGetString (match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;

    InstalledTypeface found;
    found.file = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
    // FC_INDEX picks the face within a collection file; when the pattern has no index, the value
    // stays 0.
    FcPatternGetInteger (match.get(), FC_INDEX, 0, &found.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString (match.get(), FC_FAMILY, 0, &family) == FcResultMatch)
        found.family = juce::String::fromUTF8 (reinterpret_cast<const char*> (family));
    return found;
}

// A glyph outline in font units turned into a path in units of the scale (y pointing down).
juce::Path outlineToPath (FT_Outline& outline, float scale)
{
    struct Sink
    {
        juce::Path path;
        float scale;

        // Font units have y pointing up, so y is negated for the framework's downward axis.
        juce::Point<float> point (const FT_Vector* v) const { return { scale * (float) v->x, -scale * (float) v->y }; }
        static Sink& of (void* user) { return *static_cast<Sink*> (user); }
    };

    FT_Outline_Funcs funcs {};
    funcs.move_to = [] (const FT_Vector* to, void* user)
    {
        auto& sink = Sink::of (user);
        // A move_to starts a new contour, so the previous contour is closed first; the last
        // contour is closed after decomposition.
        if (! sink.path.isEmpty())
            sink.path.closeSubPath();
        sink.path.startNewSubPath (sink.point (to));
        return 0;
    };
    funcs.line_to = [] (const FT_Vector* to, void* user)
    {
        auto& sink = Sink::of (user);
        sink.path.lineTo (sink.point (to));
        return 0;
    };
    funcs.conic_to = [] (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& sink = Sink::of (user);
        sink.path.quadraticTo (sink.point (control), sink.point (to));
        return 0;
    };
    funcs.cubic_to = [] (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& sink = Sink::of (user);
        sink.path.cubicTo (sink.point (control1), sink.point (control2), sink.point (to));
        return 0;
    };

    Sink sink { {}, scale };
    // A decomposition error gives an empty path, for which getEdgeTableForGlyph returns no edge
    // table.
    if (FT_Outline_Decompose (&outline, &funcs, &sink) != 0)
        return {};
    if (! sink.path.isEmpty())
        sink.path.closeSubPath();
    return sink.path;
}
} // namespace

struct FallbackTypeface::Lenders
{
    struct Glyph
    {
        int number = 0;
        float advance = 0.0f;  // in units of the font height, as the framework measures
        juce::Path outline;
    };

    struct Lender
    {
        FacePtr face;
        InstalledTypeface source;
        float scale = 0.0f;  // font units to units of the embedded typeface's height
    };

    Lenders (const void* fontData, size_t fontDataSize)
        : library (makeLibrary())
    {
        if (library == nullptr)
            return;

        FT_Face face = nullptr;
        if (FT_New_Memory_Face (library.get(), static_cast<const FT_Byte*> (fontData), (FT_Long) fontDataSize, 0, &face) != 0)
            return;
        embeddedFace = selectUnicode (face);

        // The embedded typeface's height (ascender to descender) is the framework's unit 1.0.
        const auto heightInUnits = (float) (face->ascender - face->descender);
        if (heightInUnits > 0.0f)
            emInHeights = (float) face->units_per_EM / heightInUnits;

        // Lenders are requested at the embedded typeface's own weight, converted from its OpenType
        // weight class; without an OS/2 table the weight stays regular.
        if (const auto* os2 = static_cast<const TT_OS2*> (FT_Get_Sfnt_Table (face, FT_SFNT_OS2)))
            fontconfigWeight = FcWeightFromOpenType ((int) os2->usWeightClass);
    }

    bool hasOwnGlyph (juce::juce_wchar c) const
    {
        // Whitespace, control characters and, when the embedded data could not be opened, every
        // character count as the embedded typeface's own, so none of them is ever borrowed.
        return isControlCharacter (c) || juce::CharacterFunctions::isWhitespace (c) || embeddedFace == nullptr
            || FT_Get_Char_Index (embeddedFace.get(), (FT_ULong) c) != 0;
    }

    // The borrowed glyph for a character the embedded typeface lacks; none when the embedded
    // typeface has the character or no installed typeface has it. A borrowed glyph is never
    // changed or removed, and the map keeps it in place as others are added, so it can be read
    // without the lock for as long as this typeface lives.
    const Glyph* glyphFor (juce::juce_wchar c)
    {
        const juce::ScopedLock sl (lock);

        if (hasOwnGlyph (c))
            return nullptr;

        // Failures are cached too, as 0, so a character that no installed font has goes through
        // fontconfig only once.
        auto known = borrowedByCharacter.find (c);
        if (known == borrowedByCharacter.end())
            known = borrowedByCharacter.emplace (c, borrow (c)).first;

        return known->second != 0 ? &borrowedByNumber.at (known->second) : nullptr;
    }

    const Glyph* glyphNumbered (int number)
    {
        const juce::ScopedLock sl (lock);
        const auto found = borrowedByNumber.find (number);
        return found != borrowedByNumber.end() ? &found->second : nullptr;
    }

    bool drawsAllItself (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
            if (! hasOwnGlyph (t.getAndAdvance()))
                return false;
        return true;
    }

    juce::String lenderFamily (juce::juce_wchar c)
    {
        if (const auto* glyph = glyphFor (c))
        {
            const juce::ScopedLock sl (lock);
            // The slot is recovered from the glyph number; the lock guards the lenders vector,
            // which borrow may grow.
            return lenders[(size_t) ((glyph->number - firstBorrowedGlyph) / glyphsPerLender)].source.family;
        }
        return {};
    }

private:
    // The number of the borrowed glyph for c, 0 when no installed typeface can lend one.
    int borrow (juce::juce_wchar c)
    {
        // Lenders that are already open are tried first, so one installed font serves many
        // characters before fontconfig is asked again.
        for (size_t slot = 0; slot < lenders.size(); ++slot)
            if (const auto number = borrowFrom (slot, c))
                return number;

        if (library == nullptr || lenders.size() >= (size_t) maxLenders)
            return 0;

        const auto installed = findInstalledTypefaceWith (c, fontconfigWeight);
        if (! installed.has_value())
            return 0;

        for (const auto& lender : lenders)
            if (lender.source.file == installed->file && lender.source.index == installed->index)
                return 0;  // already asked above, and it cannot draw the character after all

        FT_Face face = nullptr;
        if (FT_New_Face (library.get(), installed->file.toRawUTF8(), installed->index, &face) != 0)
            return 0;

        Lender lender;
        lender.face = selectUnicode (face);
        lender.source = *installed;
        // The scale turns lender font units into embedded height units. Example: emInHeights 0.82
        // and a 2048-unit em give about 0.0004 per unit, so an advance of 1200 units becomes about
        // 0.48 heights.
        lender.scale = face->units_per_EM > 0 ? emInHeights / (float) face->units_per_EM : 0.0f;
        lenders.push_back (std::move (lender));

        // The new lender can still fail here, on a glyph index beyond glyphsPerLender or a glyph
        // that is not an outline; the result is then 0 and the lender stays open.
        return borrowFrom (lenders.size() - 1, c);
    }

    int borrowFrom (size_t slot, juce::juce_wchar c)
    {
        auto& lender = lenders[slot];
        const auto index = FT_Get_Char_Index (lender.face.get(), (FT_ULong) c);
        // Index 0 is FreeType's missing glyph, and indices too large for the lender's block cannot
        // be numbered, so both are refused.
        if (index == 0 || index >= (FT_UInt) glyphsPerLender)
            return 0;

        const auto number = firstBorrowedGlyph + (int) slot * glyphsPerLender + (int) index;
        // Two characters that map to the same lender glyph share one entry.
        if (borrowedByNumber.count (number) != 0)
            return number;

        auto* face = lender.face.get();
        // Loading the glyph unscaled and unhinted keeps the outline in font units, so the lender
        // scale alone sets its size.
        constexpr auto loadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;
        if (FT_Load_Glyph (face, index, loadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return 0;

        Glyph glyph;
        glyph.number = number;
        glyph.advance = (float) face->glyph->metrics.horiAdvance * lender.scale;
        glyph.outline = outlineToPath (face->glyph->outline, lender.scale);
        borrowedByNumber.emplace (number, std::move (glyph));
        return number;
    }

    // FreeType faces are not safe to use from two threads at once; every use holds the lock.
    juce::CriticalSection lock;
    LibraryPtr library;
    FacePtr embeddedFace;
    float emInHeights = 1.0f;  // the embedded typeface's em in units of its height
    int fontconfigWeight = FC_WEIGHT_REGULAR;
    std::vector<Lender> lenders;
    std::unordered_map<juce::juce_wchar, int> borrowedByCharacter;
    std::map<int, Glyph> borrowedByNumber;
};

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr embeddedTypeface, const void* fontData, size_t fontDataSize)
    : juce::Typeface (embeddedTypeface->getName() + " Fallback", embeddedTypeface->getStyle()),
      embedded (std::move (embeddedTypeface)),
      lenders (std::make_unique<Lenders> (fontData, fontDataSize))
{
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::drawsWithEmbeddedTypefaceOnly (const juce::String& text)
{
    return lenders->drawsAllItself (text);
}

juce::String FallbackTypeface::getLenderFamily (juce::juce_wchar character)
{
    return lenders->lenderFamily (character);
}

// Vertical metrics come from the embedded typeface, so lines have the same height whichever
// characters are borrowed.
float FallbackTypeface::getAscent() const               { return embedded->getAscent(); }
float FallbackTypeface::getDescent() const              { return embedded->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return embedded->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const                 { return embedded->isHinted(); }

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    // Fully covered text takes the embedded typeface's own width; otherwise the width is the last
    // offset of the mixed layout.
    if (drawsWithEmbeddedTypefaceOnly (text))
        return embedded->getStringWidth (text);

    juce::Array<int> glyphs;
    juce::Array<float> xOffsets;
    getGlyphPositions (text, glyphs, xOffsets);
    return xOffsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    if (drawsWithEmbeddedTypefaceOnly (text))
    {
        embedded->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // xOffsets holds one more entry than glyphs: the start of the first glyph, then the end of
    // each glyph.
    xOffsets.add (0.0f);
    auto x = 0.0f;

    // Characters the embedded typeface draws are laid out in runs, so its kerning still applies.
    juce::String run;
    const auto layOutRun = [&]
    {
        if (run.isEmpty())
            return;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        embedded->getGlyphPositions (run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (runGlyphs.getUnchecked (i));
            // runOffsets[0] is the run's start at 0, so entry i + 1 is the end of glyph i, shifted
            // by the run's position x.
            xOffsets.add (x + runOffsets[i + 1]);
        }
        x += runOffsets.getLast();
        run.clear();
    };

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        if (const auto* borrowed = lenders->glyphFor (c))
        {
            layOutRun();
            // A borrowed glyph advances by its own width alone; no kerning is applied across a run
            // boundary.
            x += borrowed->advance;
            glyphs.add (borrowed->number);
            xOffsets.add (x);
        }
        else
        {
            run += c;
        }
    }
    // Flushes the run that follows the last borrowed glyph.
    layOutRun();
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // Numbers below firstBorrowedGlyph belong to the embedded typeface.
    if (glyphNumber < firstBorrowedGlyph)
        return embedded->getOutlineForGlyph (glyphNumber, path);

    if (const auto* borrowed = lenders->glyphNumbered (glyphNumber))
    {
        path = borrowed->outline;
        return true;
    }
    return false;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if (glyphNumber < firstBorrowedGlyph)
        return embedded->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    const auto* borrowed = lenders->glyphNumbered (glyphNumber);
    // An empty outline, such as one from a failed decomposition, yields no edge table rather than
    // an empty one.
    if (borrowed == nullptr || borrowed->outline.isEmpty())
        return nullptr;

    const auto& outline = borrowed->outline;
    // The edge table covers the transformed outline bounds, widened by one pixel on each side
    // horizontally.
    return new juce::EdgeTable (outline.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                outline, transform);
}
} // namespace Ombrix::ui
