#include "presets/TemporarySibling.h"

namespace
{
constexpr int replaceAttempts = 5;
constexpr int replaceRetryDelayMs = 100;
} // namespace

TemporarySibling::TemporarySibling (const juce::File& targetFile)
    : target (targetFile),
      temporary (targetFile.getParentDirectory()
                     .getNonexistentChildFile ("." + targetFile.getFileName() + "_temp"
                                                   + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()),
                                               extension, false))
{
}

TemporarySibling::~TemporarySibling()
{
    if (temporary.exists())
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
