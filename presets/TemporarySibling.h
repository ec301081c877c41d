#pragma once

#include <juce_core/juce_core.h>

// The temporary file that a preset file's new content is written to before it replaces the
// file (files are never rewritten in place). It lies beside the target, so the replacement is a
// rename on the same volume, and its name is short, hidden and does not end in ".omb": a sibling
// that a crash leaves behind is never listed as a preset.
//
// The temporary file is deleted when the object goes, unless it has replaced the target.
class TemporarySibling
{
public:
    explicit TemporarySibling (const juce::File& target);
    ~TemporarySibling();

    const juce::File& getFile() const noexcept { return temporary; }

    // Moves the temporary file over the target, retrying as the framework's temporary files do
    // (a virus scanner or indexer may hold the target for a moment).
    bool replaceTarget() const;

    static constexpr const char* extension = ".partial";

    // Restarts the random source of the siblings' names (one for the whole process), so that a
    // test knows in advance which names the next siblings will try.
    static void seedNames (juce::int64 seed);

private:
    juce::File target, temporary;

    JUCE_DECLARE_NON_COPYABLE (TemporarySibling)
};
