/*
 * Removes a leading minus only when the rest starts with a zero and holds nothing but zeros and
 * separators before its first other character.
 */
#include "ui/controls/ValueText.h"

juce::String stripNegativeZero (const juce::String& text)
{
    if (! text.startsWithChar ('-'))
        return text;

    const auto remainder = text.substring (1);
    bool sawZero = false;

    for (auto character : remainder)
    {
        if (character == '0')
            sawZero = true;
        else if (character == '.' || character == ',')
            continue;
        else if (juce::CharacterFunctions::isDigit (character))
            return text;
        else
            break;
    }

    if (sawZero && remainder.startsWithChar ('0'))
        return remainder;
    return text;
}
