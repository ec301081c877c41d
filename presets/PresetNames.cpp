/*
 * Turns a typed preset name into a file name below "User", and recognises device names that
 * Windows reserves. sanitisePresetName first cleans the whole name: it trims it, drops ".omb",
 * turns refused characters into spaces, shrinks runs of spaces and strips trailing dots and
 * spaces. Only then does it refuse unusable or reserved names and cut the name to length. The cut
 * can leave a dot or space at the end, so the stripping and the unusable-name check run again
 * afterwards.
 */
#include "presets/PresetNames.h"

#include <cstdlib>

namespace
{
constexpr int maxPresetNameLength = 64; // code points

const juce::String invalidNameMessage ("Preset name is invalid.");
const juce::String reservedNameMessage ("This preset name can't be used. Please choose another name.");

bool isUnusableName (const juce::String& s) { return s.isEmpty() || s == "." || s == ".."; }

juce::String withoutTrailingDotsAndSpaces (juce::String s)
{
    while (s.isNotEmpty() && (s.endsWithChar ('.') || s.endsWithChar (' ')))
        s = s.dropLastCharacters (1);
    return s.trim();
}
} // namespace

bool isReservedDeviceName (const juce::String& u)
{
    if (u == "CON" || u == "PRN" || u == "AUX" || u == "NUL")
        return true;

    if (! (u.startsWith ("COM") || u.startsWith ("LPT")))
        return false;

    // atoi reads the leading digits after the prefix: "COM" alone or "COMPRESSOR" gives 0, "COM3
    // X" gives 3 and "COM10" gives 10.
    const auto number = std::atoi (u.substring (3).toRawUTF8());
    return number >= 1 && number <= 9;
}

juce::String sanitisePresetName (const juce::String& typedName, juce::String& error)
{
    error = {};

    auto s = typedName.trim();
    if (s.endsWithIgnoreCase (".omb"))
        s = s.dropLastCharacters (4);

    juce::String replaced;
    for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const auto refused = c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
        replaced += refused ? juce::juce_wchar (' ') : c;
    }
    s = replaced;

    while (s.contains ("  "))
        s = s.replace ("  ", " ");

    s = withoutTrailingDotsAndSpaces (s.trim());

    if (isUnusableName (s))
    {
        error = invalidNameMessage;
        return {};
    }

    if (isReservedDeviceName (s.toUpperCase()))
    {
        error = reservedNameMessage;
        return {};
    }

    // Example: in a 70-character name whose 64th character is ".", the cut keeps that dot, and the
    // next step removes it.
    if (s.length() > maxPresetNameLength)
        s = s.substring (0, maxPresetNameLength).trim();

    s = withoutTrailingDotsAndSpaces (s);

    if (isUnusableName (s))
    {
        error = invalidNameMessage;
        return {};
    }
    return s;
}
