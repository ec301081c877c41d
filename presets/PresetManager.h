#pragma once

#include "presets/PresetNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// The outcome of a preset save: status 0 is success with an empty message; any other status
// comes with a message for the user.
struct PresetResult
{
    int status = 0;
    juce::String message;
};

PresetResult makePresetResult (int status, const juce::String& message);

// The preset library. It owns the per-user preset folder tree
//     <user application data>/<maker>/<product>/Presets/{Factory, User}
// and loads preset files into the live parameter state, saves the live state as preset files,
// lists the presets and resolves preset names ("Factory/Default", "User/Drums/Snare": paths
// relative to "Presets" with "/" separators and without ".omb").
//
// Its constructor creates the folders and installs the factory presets. It keeps no cache:
// every list, lookup and load reads the disk again.
//
// Threads: constructed on the thread that constructs the processor; everything else runs on
// the message thread. A load holds the processor's whole-state lock (when given) and raises
// the two guard flags while the live state is replaced, so the audio path passes audio through
// and dirty tracking ignores the change.
class PresetManager
{
public:
    using PresetAppliedCallback = std::function<void (const juce::String& presetName)>;

    PresetManager (juce::AudioProcessorValueTreeState& parameters,
                   const juce::String& makerFolder,
                   const juce::String& productFolder,
                   std::atomic<bool>* stateSwapFlag,
                   std::atomic<bool>* dirtyTrackingFlag,
                   PresetAppliedCallback onPresetApplied,
                   juce::CriticalSection* wholeStateLock = nullptr);

    // Loads "Factory/Default"; true only when it exists and was applied.
    bool loadDefaultPreset();

    // Whether a preset load applies the file's bypassOn or keeps the live one.
    enum class Bypass { fromPreset, keepLive };

    // Applies a preset file to the live state and reports the preset's name through the
    // callback. A file that is missing, too large, not XML, refused by the validation or of
    // another root type changes nothing and gives false.
    //
    // With Bypass::keepLive the live bypass goes into the applied state in place of the file's,
    // so the audio is never bypassed by the load, not even for the blocks between the
    // replacement and a later restore.
    bool loadPresetFile (const juce::File& file, Bypass bypass = Bypass::fromPreset);

    // Saves the live state as a preset file through a temporary sibling; the previous file is
    // kept whole on any failure.
    PresetResult savePresetFile (const juce::File& target);
    PresetResult checkPresetTarget (const juce::File& target);

    // Saves the live state as "User/<name>.omb" ("/" inside the name makes sub-folders).
    // savedName receives the preset name on success and is empty otherwise.
    PresetResult saveUserPreset (const juce::String& name, juce::String& savedName);

    void saveDefaultFactoryPreset();

    // Writes a generated factory preset into "Factory"; when overwrite is false an existing
    // file is kept. True when the file exists afterwards with content.
    bool writeFactoryPreset (const juce::String& fileName, const juce::String& text, bool overwrite);

    // Every "*.omb" below "Presets", in any sub-folder, as preset names sorted ignoring case.
    // Linked folders are listed too, each real folder once.
    juce::StringArray getAllPresetNames() const;

    // The file for a preset name. A name with "/" is a path below "Presets"; a bare name is
    // looked for in "User", then "Factory", and else names the (missing) file in "User".
    // A name that would lead outside "Presets" (an absolute or home-relative path, or ".."
    // climbing out) gives no file (an empty juce::File).
    juce::File getPresetFile (const juce::String& presetName) const;

    // The file saveUserPreset writes for a name: "User/<name>.omb", or no file when that would
    // lie outside "User", by its path or, through a linked folder, in reality.
    juce::File getUserPresetFile (const juce::String& name) const;

    // Whether the file's entry really lies in "User" or a folder below it: every symbolic link
    // on the way to its folder resolved, the entry itself taken as it is (a link there counts
    // as lying in "User", wherever it points).
    bool isInsideUserFolder (const juce::File& file) const;

    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    // Preset files are a few hundred bytes; anything above this is not one of ours.
    static constexpr juce::int64 maxPresetFileBytes = 256 * 1024;

private:
    juce::String presetNameOf (const juce::File& file) const;

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<bool>* stateSwapFlag;
    std::atomic<bool>* dirtyTrackingFlag;
    PresetAppliedCallback onPresetApplied;
    juce::CriticalSection* wholeStateLock;
    juce::File presetsFolder, factoryFolder, userFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
