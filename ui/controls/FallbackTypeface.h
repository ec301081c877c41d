#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace Ombrix::ui
{
// A typeface for user text (preset names, messages that quote them): it draws with one of the
// embedded typefaces and borrows, for each character that typeface has no glyph for, the glyph
// of an installed typeface that has one, chosen by fontconfig at a weight close to the embedded
// typeface's. The framework version we build against has no font fallback of its own.
//
// Text that the embedded typeface covers is measured and drawn by the embedded typeface alone,
// exactly as without this wrapper. Borrowed glyphs are scaled to the embedded typeface's em and
// sit on its baseline; since every measure goes through this typeface, widths, ellipses and
// caret positions follow what is drawn. A character that no installed typeface has keeps the
// embedded typeface's missing-glyph box.
//
// The family name is the embedded one's with " Fallback" appended: fonts compare by name, and
// the framework caches laid-out text and rendered glyphs by font, so a fallback font must never
// compare equal to the plain font on the same typeface.
class FallbackTypeface final : public juce::Typeface
{
public:
    // fontData is the embedded typeface's font file (it tells which characters that typeface
    // has, and its weight); it must stay valid as long as this typeface lives.
    FallbackTypeface (juce::Typeface::Ptr embedded, const void* fontData, size_t fontDataSize);
    ~FallbackTypeface() override;

    const juce::Typeface::Ptr& getEmbeddedTypeface() const noexcept { return embedded; }

    // True when the embedded typeface draws every character of the text itself.
    bool drawsWithEmbeddedTypefaceOnly (const juce::String& text);

    // The family name of the installed typeface that lends its glyph for the character; empty
    // when the embedded typeface draws it, or when no installed typeface has it.
    juce::String getLenderFamily (juce::juce_wchar character);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    struct Lenders;

    const juce::Typeface::Ptr embedded;
    const std::unique_ptr<Lenders> lenders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
} // namespace Ombrix::ui
