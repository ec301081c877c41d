/*
 * Tests the stack blur, the process-wide cache of shadow images and the shadowed panel painter,
 * and checks that InfoPanel paints what paintShadowedPanel paints with a corner radius of 12. The
 * blur is checked three ways: its per-radius multiplier and shift, symmetry around one lit pixel,
 * and a flat colour that must come out unchanged. Cache tests read getShadowCacheSize before and
 * after painting and compare the growth, since other tests may already have filled the cache.
 */
#include "ui/controls/InfoPanel.h"
#include "ui/controls/PanelPainting.h"
#include "ui/controls/StackBlur.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (StackBlur, FactorsMatchThePublishedTables)
{
    // Each row pairs a radius with the multiplier and shift it must yield. The rows include both
    // ends of the range and the step from 180 to 181, where the shift rises from 23 to 24.
    const std::tuple<int, std::uint32_t, int> cases[] = {
        { 0, 512, 9 }, { 1, 512, 11 }, { 2, 456, 12 }, { 4, 328, 13 }, { 8, 405, 15 },
        { 22, 496, 18 }, { 180, 257, 23 }, { 181, 507, 24 }, { 254, 259, 24 },
    };
    for (const auto& [radius, multiplier, shift] : cases)
    {
        const auto factors = getStackBlurFactors (radius);
        EXPECT_EQ (factors.multiplier, multiplier) << radius;
        EXPECT_EQ (factors.shift, shift) << radius;
    }
}

TEST (StackBlur, SpreadsASinglePointSymmetricallyAndKeepsFlatAreasFlat)
{
    juce::Image image (juce::Image::ARGB, 41, 41, true);
    image.setPixelAt (20, 20, juce::Colours::white);
    // With radius 4 around (20, 20), pixels two and three away on either axis must match their
    // mirror images. A pixel five away lies beyond the radius and stays empty.
    applyStackBlur (image, 4);

    const auto alpha = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };
    EXPECT_GT (alpha (20, 20), alpha (22, 20));
    EXPECT_GT (alpha (22, 20), 0);
    EXPECT_EQ (alpha (22, 20), alpha (18, 20));
    EXPECT_EQ (alpha (20, 23), alpha (20, 17));
    EXPECT_EQ (alpha (25, 20), 0);  // beyond the radius

    juce::Image flat (juce::Image::ARGB, 30, 20, true);
    flat.clear (flat.getBounds(), juce::Colour (0x80402010));
    const auto before = flat.getPixelAt (0, 0).getARGB();
    // The radius is far larger than the 30×20 image, yet both corners must keep the exact
    // semi-transparent ARGB they had before the blur.
    applyStackBlur (flat, 254);
    EXPECT_EQ (flat.getPixelAt (0, 0).getARGB(), before);
    EXPECT_EQ (flat.getPixelAt (29, 19).getARGB(), before);
}

// The cache is process-wide: every test uses sizes no other test uses and counts differences.
TEST (ShadowCache, PaintsEachDistinctShadowOnceAndSkipsTransparentLayers)
{
    // No other test paints this size, so the shadows drawn here cannot already be cached.
    const juce::Rectangle<float> bounds (20.0f, 20.0f, 101.0f, 57.0f);
    juce::Image canvas (juce::Image::ARGB, 200, 140, true);
    const auto before = getShadowCacheSize();

    {
        juce::Graphics g (canvas);
        paintShadowedPanel (g, bounds, getDefaultPanelStyle());
    }
    // The default style draws two shadow layers, each cached as its own image. The first paint
    // adds two entries and an identical second paint adds none.
    EXPECT_EQ (getShadowCacheSize(), before + 2);

    {
        juce::Graphics g (canvas);
        paintShadowedPanel (g, bounds, getDefaultPanelStyle());
    }
    EXPECT_EQ (getShadowCacheSize(), before + 2);

    auto style = getDefaultPanelStyle();
    style.shadow2Colour = juce::Colours::transparentBlack;
    {
        juce::Graphics g (canvas);
        // One pixel more height needs new images, but the transparent second layer is skipped, so
        // only one entry is added.
        paintShadowedPanel (g, bounds.withHeight (58.0f), style);
    }
    EXPECT_EQ (getShadowCacheSize(), before + 3);
}

TEST (ShadowCache, SmallBlurRadiiShareOneImageWithTheMarginOfRadiusTwo)
{
    const auto& zero = getCachedShadowImage (33, 17, 4.0f, juce::Colours::black, 0);
    const auto& one = getCachedShadowImage (33, 17, 4.0f, juce::Colours::black, 1);
    const auto& two = getCachedShadowImage (33, 17, 4.0f, juce::Colours::black, 2);
    // Radii 0, 1 and 2 return the same cached image, whose 10 px margin per side gives a width of
    // 33 + 20 = 53. The references are compared after later lookups, so cached entries must not
    // move while the cache grows.
    EXPECT_EQ (&zero, &one);
    EXPECT_EQ (&one, &two);
    EXPECT_EQ (zero.getWidth(), 33 + 2 * 10);

    // A radius of 300 gets its own image, widened by its own margin.
    const auto& huge = getCachedShadowImage (33, 17, 4.0f, juce::Colours::black, 300);
    EXPECT_EQ (huge.getWidth(), 33 + 2 * getShadowImageMargin (300));
    EXPECT_NE (&huge, &two);
}

TEST (ShadowedPanel, ShadowsStayInsideTheOutlineAndTinyPanelsSkipHighlightAndShade)
{
    juce::Image canvas (juce::Image::ARGB, 200, 140, true);
    {
        juce::Graphics g (canvas);
        paintShadowedPanel (g, { 30.0f, 30.0f, 120.0f, 70.0f }, getDefaultPanelStyle());
    }
    // Outside the rounded outline nothing is drawn, including the corner cut and the offset shadow.
    for (const auto& point : { juce::Point<int> { 29, 60 }, { 90, 29 }, { 90, 110 }, { 151, 60 }, { 30, 30 } })
        EXPECT_EQ (canvas.getPixelAt (point.x, point.y).getAlpha(), 0) << point.toString();
    // The probes lie one pixel left, above, below and right of the 30..150 by 30..100 outline,
    // plus the rounded-off corner pixel. Only the centre must be painted.
    EXPECT_GT (canvas.getPixelAt (90, 60).getAlpha(), 0);

    // Height 3: the inner rectangle is empty, so only body, shadows and border are drawn; the
    // same panel without highlight and shade colours looks identical.
    auto plain = getDefaultPanelStyle();
    // At height 3 the two styles differ only in colours that should not be drawn, so identical
    // pixels prove highlight and shade were skipped.
    plain.highlightColour = plain.shadeColour = juce::Colours::transparentBlack;
    juce::Image a (juce::Image::ARGB, 60, 20, true), b (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics ga (a), gb (b);
        paintShadowedPanel (ga, { 5.0f, 5.0f, 50.0f, 3.0f }, getDefaultPanelStyle());
        paintShadowedPanel (gb, { 5.0f, 5.0f, 50.0f, 3.0f }, plain);
    }
    // ASSERT stops at the first differing pixel instead of reporting every one.
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << "," << y;
}

TEST (InfoPanel, PaintsTheDefaultPanelWithCornerTwelve)
{
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 160);
    const auto painted = widget_tests::render (panel);

    auto style = getDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    juce::Image expected (juce::Image::ARGB, 240, 160, true);
    {
        juce::Graphics g (expected);
        paintShadowedPanel (g, { 0.0f, 0.0f, 240.0f, 160.0f }, style);
    }
    // The points sample a corner, where radius 12 and 18 would differ, then the centre, the
    // opposite corner and the top edge.
    for (const auto& point : { juce::Point<int> { 2, 2 }, { 120, 80 }, { 237, 157 }, { 120, 1 } })
        EXPECT_EQ (painted.getPixelAt (point.x, point.y).getARGB(), expected.getPixelAt (point.x, point.y).getARGB());

    // The default stays 18, so the match above holds only if InfoPanel sets its own radius of 12.
    EXPECT_EQ (getDefaultPanelStyle().cornerRadius, 18.0f);
}
} // namespace
