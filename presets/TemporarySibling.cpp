#include "presets/TemporarySibling.h"

namespace
{
constexpr int replaceAttempts = 5;
constexpr int replaceRetryDelayMs = 100;
constexpr int nameAttempts = 8;

// The random source of the siblings' names. Siblings are made on whichever thread saves (the
// factory presets are written where the processor is constructed), so it has a lock of its own.
struct NameSource
{
    juce::CriticalSection lock;
    juce::Random random;
};

NameSource& nameSource()
{
    static NameSource source;
    return source;
}

int nextRandomName()
{
    auto& source = nameSource();
    const juce::ScopedLock sl (source.lock);
    return source.random.nextInt();
}

// A short hidden name, random and free in the folder: ".3f9a0c17.partial". It does not grow with
// the preset's name, so every target whose own name fits the file system has a sibling that fits
// too; a name already taken (another instance saving into the same folder, a crash's leftover)
// is never written to. No free name at all gives no file, and the save fails to open it.
juce::File chooseFreeSibling (const juce::File& folder)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt)
    {
        const auto name = "." + juce::String::toHexString (nextRandomName()).paddedLeft ('0', 8)
                          + TemporarySibling::extension;
        const auto candidate = folder.getChildFile (name);
        if (! candidate.exists())
            return candidate;
    }
    return {};
}
} // namespace

void TemporarySibling::seedNames (juce::int64 seed)
{
    auto& source = nameSource();
    const juce::ScopedLock sl (source.lock);
    source.random.setSeed (seed);
}

TemporarySibling::TemporarySibling (const juce::File& targetFile)
    : target (targetFile),
      temporary (chooseFreeSibling (targetFile.getParentDirectory()))
{
}

// A folder under its name is not the sibling's file and stays.
TemporarySibling::~TemporarySibling()
{
    if (temporary.existsAsFile())
        temporary.deleteFile();
}

bool TemporarySibling::replaceTarget() const
{
    if (! temporary.existsAsFile())
        return false;

    for (int attempt = 0; attempt < replaceAttempts; ++attempt)
    {
        if (temporary.replaceFileIn (target))
            return true;

        if (attempt + 1 < replaceAttempts)
            juce::Thread::sleep (replaceRetryDelayMs);
    }
    return false;
}
