#include "editor/PresetList.h"

namespace
{
const juce::String defaultPresetName ("Factory/Default");

// Names that differ only in letter case are two presets on Linux; the exact spelling decides
// between them, so that every order is a total one and stepping visits both.
bool breaksTieByCase (int comparison, const juce::String& a, const juce::String& b)
{
    return comparison != 0 ? comparison < 0 : a.compare (b) < 0;
}
} // namespace

bool comesBeforeInPresetList (const PresetListEntry& a, const PresetListEntry& b)
{
    return breaksTieByCase (a.fullName.compareNatural (b.fullName, false), a.fullName, b.fullName);
}

bool compareNamesNatural (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase(), false) < 0;
}

bool comparePresetListEntries (bool defaultFirst, const PresetListEntry& a, const PresetListEntry& b)
{
    if (defaultFirst)
    {
        const auto aIsDefault = a.fullName.equalsIgnoreCase (defaultPresetName);
        const auto bIsDefault = b.fullName.equalsIgnoreCase (defaultPresetName);
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return breaksTieByCase (a.displayName.toLowerCase().compareNatural (b.displayName.toLowerCase(), false),
                            a.fullName, b.fullName);
}

int findPresetEntry (const std::vector<PresetListEntry>& list, const juce::String& name)
{
    int sameButForCase = -1;
    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& fullName = list[(size_t) i].fullName;
        if (fullName == name)
            return i;
        if (sameButForCase < 0 && fullName.equalsIgnoreCase (name))
            sameButForCase = i;
    }
    return sameButForCase;
}
