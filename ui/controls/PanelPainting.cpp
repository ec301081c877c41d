/*
 * Paints the dark panel as two blurred drop shadows, a vertical gradient body, a top highlight, a
 * bottom shade and a thin border, all clipped to the rounded outline. Each shadow is a rounded
 * rectangle rendered and blurred once for each size, corner, colour and radius. It is kept in a
 * process-wide map that lives until framework shutdown. Drawing uses that image as a clip mask
 * translated to the panel's position and fills it with black.
 */
#include "ui/controls/PanelPainting.h"

#include "ui/controls/StackBlur.h"

#include <cmath>
#include <map>
#include <tuple>

namespace
{
int shadowCacheRadius (int blurRadius) noexcept
{
    // Radii below 3, including 0 and negative values, map to 2. They share one cache entry and
    // margin, and every cached image is blurred.
    return blurRadius < 3 ? 2 : blurRadius;
}

using ShadowKey = std::tuple<int, int, int, int, juce::int32>;

// Shared by every plug-in instance of the process. It is emptied only when the framework shuts
// down (after the last instance has gone), so that no image outlives the framework.
struct ShadowCache : juce::DeletedAtShutdown
{
    // Clearing the singleton pointer keeps a later getInstance from returning the deleted object.
    ~ShadowCache() override { clearSingletonInstance(); }

    std::map<ShadowKey, juce::Image> images;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ShadowCache)
};

JUCE_IMPLEMENT_SINGLETON (ShadowCache)

std::map<ShadowKey, juce::Image>& shadowCache()
{
    return ShadowCache::getInstance()->images;
}
} // namespace

PanelStyle getDefaultPanelStyle()
{
    return {};
}

int getShadowImageMargin (int blurRadius) noexcept
{
    // The margin leaves room for the blur on every side. Example: radius 52 gives 110 px, radius 2
    // gives 10 px, and radius 0 or below gives 6 px.
    return juce::jmax (2 * blurRadius + 6, 6);
}

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    const auto pad = getShadowImageMargin (blurRadius);

    // The image starts fully transparent, so only the rounded rectangle carries colour into the
    // blur.
    juce::Image image (juce::Image::ARGB, width + 2 * pad, height + 2 * pad, true);
    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) pad, (float) pad, (float) width, (float) height, cornerRadius);
    }

    if (image.isValid() && blurRadius > 0)
        applyStackBlur (image, blurRadius);

    return image;
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    blurRadius = shadowCacheRadius (blurRadius);

    // The corner radius enters the key in hundredths, so 18.0 and 18.004 share an image. The full
    // ARGB colour is in the key, so each alpha gets its own entry.
    const ShadowKey key { width, height, (int) std::lround (cornerRadius * 100.0f), blurRadius, (juce::int32) colour.getARGB() };
    auto& cache = shadowCache();

    auto found = cache.find (key);
    if (found == cache.end())
        found = cache.emplace (key, renderShadowImage (width, height, cornerRadius, colour, blurRadius)).first;
    // The reference stays valid because std::map nodes never move on insert. Entries are only
    // destroyed with the cache at shutdown.
    return found->second;
}

size_t getShadowCacheSize()
{
    return shadowCache().size();
}

void drawCachedShadow (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, juce::Colour colour,
                       int blurRadius, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    const auto radius = shadowCacheRadius (blurRadius);
    const auto pad = getShadowImageMargin (radius);
    // Spread grows the rectangle on each side. Example: a 300 px wide panel with spread 8 needs a
    // 316 px wide shape.
    const auto width = juce::jmax (1, (int) std::lround (juce::jmax (0.0f, r.getWidth() + 2.0f * spread)));
    const auto height = juce::jmax (1, (int) std::lround (juce::jmax (0.0f, r.getHeight() + 2.0f * spread)));
    const auto& image = getCachedShadowImage (width, height, cornerRadius, colour, radius);

    // The image origin lies one margin up and left of the spread rectangle, moved down by offsetY.
    // Example: r at (10, 20), spread 8, offsetY 16, radius 52 gives ox = 2 − 110 = −108 and oy =
    // 28 − 110 = −82.
    const auto ox = (int) std::lround (r.getX() - spread) - pad;
    const auto oy = (int) std::lround (r.getY() - spread + offsetY) - pad;

    if (! image.isValid() || g.isClipEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The image's alpha becomes the clip mask, so the black fill takes the shadow's shape and
    // alpha while its RGB is replaced by black.
    g.reduceClipRegion (image, juce::AffineTransform::translation ((float) ox, (float) oy));
    g.setColour (juce::Colours::black);
    g.fillAll();
}

void paintShadowedPanel (juce::Graphics& g, juce::Rectangle<float> r, const PanelStyle& style)
{
    juce::Path outline;
    outline.addRoundedRectangle (r, style.cornerRadius);

    juce::Graphics::ScopedSaveState state (g);
    // The shadows are drawn after this clip, so they only darken the area inside the outline,
    // beneath the translucent body.
    g.reduceClipRegion (outline);

    drawCachedShadow (g, r, style.cornerRadius, style.shadow1Colour, style.shadow1Radius, style.shadow1Spread, style.shadow1OffsetY);
    drawCachedShadow (g, r, style.cornerRadius, style.shadow2Colour, style.shadow2Radius, style.shadow2Spread, style.shadow2OffsetY);

    g.setGradientFill ({ style.gradientTop, r.getX(), r.getY(), style.gradientBottom, r.getX(), r.getBottom(), false });
    g.fillRoundedRectangle (r, style.cornerRadius);

    // Highlight and shade are inset by 1.5 px so they stay inside the border.
    const auto ix = r.getX() + 1.5f, iy = r.getY() + 1.5f;
    const auto iw = juce::jmax (0.0f, r.getWidth() - 3.0f), ih = juce::jmax (0.0f, r.getHeight() - 3.0f);
    const auto cx = ix + iw * 0.5f;

    // Example: on a 100 px tall panel the inset height is 97. The highlight covers 46 px from the
    // top and the shade 52 px up from the inset bottom, so they meet near the middle.
    const auto highlightHeight = juce::jmin (ih, r.getHeight() * 0.46f);
    g.setGradientFill ({ style.highlightColour, cx, iy, style.highlightColour.withAlpha (0.0f), cx, iy + highlightHeight, false });
    g.fillRect (ix, iy, iw, highlightHeight);

    const auto shadeHeight = juce::jmin (ih, r.getHeight() * 0.52f);
    const auto shadeTop = iy + ih - shadeHeight;
    g.setGradientFill ({ style.shadeColour.withAlpha (0.0f), cx, shadeTop, style.shadeColour, cx, shadeTop + shadeHeight, false });
    g.fillRect (ix, shadeTop, iw, shadeHeight);

    g.setColour (style.borderColour);
    // The half-pixel inset and one pixel less of size keep the stroke inside the bounds.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), style.cornerRadius, style.borderWidth);
}
