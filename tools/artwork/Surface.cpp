/*
 * Paints shared artwork effects onto a juce::Graphics. Both shadows render the path white into a
 * single-channel mask sized to a canvas, blur it with three box-blur passes, and draw the mask in
 * the current colour. The inner shadow first turns the path into a hole in a larger rectangle and
 * then clips to the path, so the shadow shows only inside it. Grain is a seeded noise image
 * clipped to the path. The metal disc layers a gradient, rings, a highlight and an outline, and
 * the two path builders wrap juce::Path construction.
 */
#include "Surface.h"

#include <vector>

namespace artwork
{
namespace
{
// One horizontal then one vertical running-sum box blur over a single-channel image. Three of
// these come close to a Gaussian at a fraction of the cost of a full kernel.
void boxBlur (juce::Image& mask, int radius)
{
    // A radius below 1 leaves the mask unchanged; renderBlurredMask always passes at least 1.
    if (radius < 1)
        return;

    const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readWrite);
    const auto width = bits.width, height = bits.height;
    // One scratch buffer, sized for the longer side, serves both rows and columns. Each run copies
    // its pixels out first, so blurred values written back never feed later sums.
    std::vector<int> line ((size_t) juce::jmax (width, height));
    const auto window = 2 * radius + 1;

    // pixelAt maps an index along the run to a one-byte pixel, so the same code blurs rows and
    // columns.
    const auto blurRun = [&] (int count, auto&& pixelAt)
    {
        for (int i = 0; i < count; ++i)
            line[(size_t) i] = *pixelAt (i);

        // Starts the window sum for pixel 0, clamping at the edges so the first pixel repeats.
        // With radius 2 the sum is 3·line[0] + line[1] + line[2], and the window is 5.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += line[(size_t) juce::jlimit (0, count - 1, i)];

        // Sliding window: after pixel i is written, the pixel entering at i+radius+1 is added and
        // the one leaving at i−radius is dropped, both clamped to the run. Each pixel therefore
        // costs the same whatever the radius, and sum/window never exceeds 255.
        for (int i = 0; i < count; ++i)
        {
            *pixelAt (i) = (juce::uint8) (sum / window);
            sum += line[(size_t) juce::jmin (count - 1, i + radius + 1)];
            sum -= line[(size_t) juce::jmax (0, i - radius)];
        }
    };

    // Rows first, then columns, which together make one 2-D box pass.
    for (int y = 0; y < height; ++y)
        blurRun (width, [&] (int x) { return bits.getPixelPointer (x, y); });
    for (int x = 0; x < width; ++x)
        blurRun (height, [&] (int y) { return bits.getPixelPointer (x, y); });
}

juce::Image renderBlurredMask (const juce::Path& shape, juce::Rectangle<int> canvas, float radius,
                               juce::Point<float> offset)
{
    juce::Image mask (juce::Image::SingleChannel, canvas.getWidth(), canvas.getHeight(), true);
    {
        juce::Graphics mg (mask);
        // Moves the path into mask space: the canvas origin becomes mask (0,0) and offset shifts
        // the shadow. With the canvas at (10,10) and offset (0,2), a path point at (10,10) lands
        // at (0,2).
        mg.addTransform (juce::AffineTransform::translation (offset - canvas.getPosition().toFloat()));
        mg.setColour (juce::Colours::white);
        mg.fillPath (shape);
    }

    // Three passes of radius/3 spread about as far as one blur of the full radius. For example,
    // radius 7 gives passRadius 2, so each pass uses a 5-pixel window.
    const auto passRadius = juce::jmax (1, juce::roundToInt (radius / 3.0f));
    for (int pass = 0; pass < 3; ++pass)
        boxBlur (mask, passRadius);
    return mask;
}
} // namespace

void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
                     juce::Point<float> offset, juce::Rectangle<int> canvas)
{
    const auto mask = renderBlurredMask (shape, canvas, radius, offset);
    g.setColour (colour);
    // With the alpha-fill flag set, the mask's levels are painted in the current colour, so
    // colour's own alpha scales the shadow.
    g.drawImageAt (mask, canvas.getX(), canvas.getY(), true);
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
                      juce::Point<float> offset)
{
    // The margin covers the blur's spread on both sides plus the offset, with 2 pixels spare.
    // Radius 3 with offset (0,2) gives ceil(6 + 2) + 2 = 10.
    const auto margin = (int) std::ceil (radius * 2.0f + offset.getDistanceFromOrigin()) + 2;
    const auto canvas = shape.getBounds().getSmallestIntegerContainer().expanded (margin);

    // Everything around the shape casts the shadow; it is seen only through the shape.
    juce::Path surround;
    surround.addRectangle (canvas.expanded (margin).toFloat());
    surround.addPath (shape);
    // Even-odd filling makes the shape a hole in the rectangle, so the mask is solid around the
    // shape and blurs inward across its edge.
    surround.setUsingNonZeroWinding (false);
    const auto mask = renderBlurredMask (surround, canvas, radius, offset);

    // The clip is restored when the state goes out of scope.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    g.setColour (colour);
    g.drawImageAt (mask, canvas.getX(), canvas.getY(), true);
}

void addGrain (juce::Graphics& g, const juce::Path& shape, float strength, juce::int64 seed)
{
    const auto area = shape.getBounds().getSmallestIntegerContainer();
    if (area.isEmpty())
        return;

    juce::Image grain (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    // A fixed seed yields the same noise pattern every run.
    juce::Random random (seed);
    {
        const juce::Image::BitmapData bits (grain, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < bits.height; ++y)
            for (int x = 0; x < bits.width; ++x)
            {
                // level lies in −1..1: positive values lighten with white, negative values darken
                // with black, at alpha |level|·strength. For example, strength 0.1 and level −0.4
                // give black at alpha 0.04.
                const auto level = random.nextFloat() * 2.0f - 1.0f;
                const auto tone = level > 0.0f ? juce::Colours::white : juce::Colours::black;
                bits.setPixelColour (x, y, tone.withAlpha (std::abs (level) * strength));
            }
    }

    // The bitmap access ends in its own block before the grain image is drawn.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    g.drawImageAt (grain, area.getX(), area.getY());
}

void paintMetalDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour tone)
{
    const auto disc = makeCircle (centre, radius);
    g.setGradientFill (juce::ColourGradient (tone.brighter (0.6f), centre.x, centre.y - radius,
                                             tone.darker (0.7f), centre.x, centre.y + radius, false));
    g.fillPath (disc);

    // Lathe rings: faint concentric circles, alternately light and dark.
    for (float r = radius * 0.15f; r < radius; r += juce::jmax (0.75f, radius / 14.0f))
    {
        // Light and dark alternate by the parity of the integer part of r·7. The ring step is
        // radius/14, but at least 0.75 px; radius 14 gives step 1 with the first ring at 2.1.
        const auto light = ((int) (r * 7.0f) % 2) == 0;
        g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (0.06f));
        g.drawEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre), 0.6f);
    }

    // The highlight fades from white at 0.45 alpha at the top edge to clear at the centre.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), centre.x, centre.y - radius,
                                             juce::Colours::white.withAlpha (0.0f), centre.x, centre.y, false));
    g.fillPath (disc);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The outline is 6% of the radius wide, but at least 0.6.
    g.strokePath (disc, juce::PathStrokeType (juce::jmax (0.6f, radius * 0.06f)));
}

juce::Path makeCircle (juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    return p;
}

juce::Path makeRoundedRectangle (juce::Rectangle<float> area, float cornerRadius)
{
    juce::Path p;
    p.addRoundedRectangle (area, cornerRadius);
    return p;
}
} // namespace artwork
