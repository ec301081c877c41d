// KLOMPAR Artwork: paints the editor's images and writes them as PNG files.
//
//   KLOMPAR_Artwork <output folder> <typeface folder>
//
// The typeface folder holds JostBlack.ttf, MontserratBold.ttf, MontserratMedium.ttf and
// MontserratLight.ttf. The build runs this before it embeds the images into the plug-in.
#include "Artwork.h"

#include <iostream>

namespace
{
// Returns a null typeface when the file is missing, unreadable or empty, which main reports as not
// found. Otherwise the typeface is built from the file's bytes in memory.
juce::Typeface::Ptr loadTypeface (const juce::File& folder, const char* fileName)
{
    juce::MemoryBlock data;
    if (! folder.getChildFile (fileName).loadFileAsData (data) || data.isEmpty())
        return {};
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// The PNG is encoded wholly in memory first, and the file is only replaced once encoding has
// succeeded. An invalid image fails before anything is encoded.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;
    return image.isValid() && juce::PNGImageFormat().writeImageToStream (image, png)
           && file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace

namespace artwork
{
juce::Font Typefaces::jost (float height) const { return juce::Font (jostBlack).withHeight (height); }
juce::Font Typefaces::bold (float height) const { return juce::Font (montserratBold).withHeight (height); }
juce::Font Typefaces::medium (float height) const { return juce::Font (montserratMedium).withHeight (height); }
juce::Font Typefaces::light (float height) const { return juce::Font (montserratLight).withHeight (height); }
} // namespace artwork

int main (int argc, char** argv)
{
    // Exit code 2 is kept for a wrong argument count, and 1 for every later failure.
    if (argc != 3)
    {
        std::cerr << "usage: KLOMPAR_Artwork <output folder> <typeface folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // Both arguments are resolved against the working directory.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    artwork::Typefaces type { loadTypeface (fonts, "JostBlack.ttf"), loadTypeface (fonts, "MontserratBold.ttf"),
                              loadTypeface (fonts, "MontserratMedium.ttf"), loadTypeface (fonts, "MontserratLight.ttf") };
    // All four typefaces are needed. If one is missing, the run stops before any folder or file is
    // made.
    if (type.jostBlack == nullptr || type.montserratBold == nullptr || type.montserratMedium == nullptr
        || type.montserratLight == nullptr)
    {
        std::cerr << "KLOMPAR_Artwork: typefaces not found in " << fonts.getFullPathName() << "\n";
        return 1;
    }

    // This also passes when the folder already exists, so a rerun overwrites the images in place.
    if (! output.createDirectory())
    {
        std::cerr << "KLOMPAR_Artwork: cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    // Every image is painted before the first file is written.
    const std::pair<const char*, juce::Image> images[] = {
        { "PEDALS_BG.png", artwork::paintPedalBackground (type) },
        { "VUR_PEDALS_OD_KNOB.png", artwork::paintPedalKnob() },
        { "PEDALS_WHITE_KNOB.png", artwork::paintWhiteKnob() },
        { "VUR_PEDALS_CMP_TOGGLE.png", artwork::paintPressedFootSwitch() },
        { "ELE_PEDALS_OD_LED.png", artwork::paintLitLed() },
        { "PEDALS Grid.png", artwork::paintLayoutGrid (type) },
    };

    // Stops at the first file that cannot be written. Files already written before it stay on
    // disk.
    for (const auto& [name, image] : images)
        if (! writePng (image, output.getChildFile (name)))
        {
            std::cerr << "KLOMPAR_Artwork: cannot write " << name << "\n";
            return 1;
        }
    return 0;
}
