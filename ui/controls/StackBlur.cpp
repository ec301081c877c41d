/*
 * Blurs an ARGB image in place by running one-dimensional stack blur over every row, then over
 * every column of the row-blurred result. All lines share two scratch buffers. Each line keeps a
 * ring of 2 r + 1 pixels and three running sums per channel: the weighted total, the pixels on the
 * outgoing half and those on the incoming half. Moving one pixel along therefore costs a fixed
 * number of additions whatever the radius. The weighted total is divided by (r + 1)² through the
 * multiply and shift from getStackBlurFactors.
 */
#include "ui/controls/StackBlur.h"

#include <array>
#include <vector>

// The published tables hold, for each radius r, the largest shift s with 2^s ≤ 512 (r + 1)² and
// the multiplier ceil (2^s / (r + 1)²); they are computed here rather than copied.
StackBlurFactors getStackBlurFactors (int radius) noexcept
{
    const auto divisor = (std::uint64_t) (radius + 1) * (std::uint64_t) (radius + 1);
    int shift = 0;
    // For radius 2: divisor 9 and 512 × 9 = 4608. The largest power of two not above 4608 is 4096,
    // so shift is 12 and multiplier is ceil (4096 / 9) = 456.
    while ((std::uint64_t { 1 } << (shift + 1)) <= 512 * divisor)
        ++shift;
    const auto multiplier = ((std::uint64_t { 1 } << shift) + divisor - 1) / divisor;
    return { (std::uint32_t) multiplier, shift };
}

namespace
{
using Pixel = std::array<std::uint32_t, 4>;

// Blurs `count` pixels of 4 bytes that lie `stride` bytes apart.
void blurLine (std::uint8_t* first, int count, int stride, int radius, StackBlurFactors factors, std::vector<Pixel>& stack,
               std::vector<Pixel>& line)
{
    const auto div = 2 * radius + 1;
    const auto last = count - 1;

    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            line[(size_t) i][(size_t) c] = first[i * stride + c];

    Pixel sum {}, sumIn {}, sumOut {};

    // The left half is padded with radius + 1 copies of the first pixel, weighted 1 up to radius +
    // 1 so the centre slot weighs most. All of them count toward sumOut.
    for (int i = 0; i <= radius; ++i)
    {
        const auto& p = line[0];
        stack[(size_t) i] = p;
        for (int c = 0; c < 4; ++c)
        {
            sum[(size_t) c] += p[(size_t) c] * (std::uint32_t) (i + 1);
            sumOut[(size_t) c] += p[(size_t) c];
        }
    }

    // The right half holds the next radius pixels, clamped to the last pixel on short lines, with
    // weights falling from radius to 1.
    for (int i = 1; i <= radius; ++i)
    {
        const auto& p = line[(size_t) juce::jmin (i, last)];
        stack[(size_t) (i + radius)] = p;
        for (int c = 0; c < 4; ++c)
        {
            sum[(size_t) c] += p[(size_t) c] * (std::uint32_t) (radius + 1 - i);
            sumIn[(size_t) c] += p[(size_t) c];
        }
    }

    int stackPointer = radius;

    for (int x = 0; x < count; ++x)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Sources are read from line, so overwriting the pixel here does not change later
            // reads.
            first[x * stride + c] = (std::uint8_t) (((std::uint64_t) sum[(size_t) c] * factors.multiplier) >> factors.shift);
            sum[(size_t) c] -= sumOut[(size_t) c];
        }

        // This is stackPointer − radius wrapped into the ring: the oldest pixel. It is replaced by
        // the pixel radius + 1 ahead, clamped at the far edge.
        auto stackStart = stackPointer + div - radius;
        if (stackStart >= div)
            stackStart -= div;

        auto& leaving = stack[(size_t) stackStart];
        const auto& entering = line[(size_t) juce::jmin (x + radius + 1, last)];

        for (int c = 0; c < 4; ++c)
        {
            sumOut[(size_t) c] -= leaving[(size_t) c];
            leaving[(size_t) c] = entering[(size_t) c];
            sumIn[(size_t) c] += entering[(size_t) c];
            sum[(size_t) c] += sumIn[(size_t) c];
        }

        if (++stackPointer >= div)
            stackPointer = 0;

        // Once the pointer advances, the new centre pixel moves from the incoming sum to the
        // outgoing sum.
        const auto& centre = stack[(size_t) stackPointer];
        for (int c = 0; c < 4; ++c)
        {
            sumOut[(size_t) c] += centre[(size_t) c];
            sumIn[(size_t) c] -= centre[(size_t) c];
        }
    }
}
} // namespace

void applyStackBlur (juce::Image& image, int radius)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    radius = juce::jlimit (2, 254, radius);
    const auto factors = getStackBlurFactors (radius);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    std::vector<Pixel> stack ((size_t) (2 * radius + 1));
    // line is sized for the longer side, so one buffer serves both rows and columns.
    std::vector<Pixel> line ((size_t) juce::jmax (pixels.width, pixels.height));

    for (int y = 0; y < pixels.height; ++y)
        blurLine (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, radius, factors, stack, line);

    for (int x = 0; x < pixels.width; ++x)
        blurLine (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, radius, factors, stack, line);
}
