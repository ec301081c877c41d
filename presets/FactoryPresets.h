#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

// The factory presets: the texts the first preset library of a process generates, the table of
// presets shipped as embedded resources, and their installation into the user's "Presets"
// folder.

// Set by every installation run to whether it failed (a missing resource, a failed write,
// replacement or verification, a failed deletion, or the marker not written); read by the
// preset browser on the message thread. Shared by every instance in the process.
extern std::atomic<bool> factoryPresetsUpdateFailed;

// The values of one factory preset, in each parameter's own units.
struct FactoryPresetValues
{
    double inputGain, outputGain, klmpPedalSensitivity, klmpPedalKlmp, klmpPedalOutput, globalMix;
    double hpfHz, lpfHz, limiterButton, filterButton, msDelayForPhase;
};

// A preset file text in the factory layout: the XML declaration, an empty line, the root
// without attributes and one PARAM line per parameter, LF line ends.
juce::String buildParamsXml (const FactoryPresetValues& values);

// The generated text for one of the five factory file names ("Default.omb", ...); empty text
// for any other name.
juce::String makeFactoryPresetXml (const juce::String& fileName);

// The file names the first preset library of a process generates, in writing order.
const juce::StringArray& generatedFactoryPresetFileNames();

//==============================================================================
struct ShippedPresetEntry
{
    juce::String resourceFileName; // the embedded resource's file name, e.g. "Default.omb"
    juce::String targetPath;       // relative to the "Presets" folder, e.g. "Factory/Default.omb"
};

std::vector<ShippedPresetEntry> getShippedPresetTable();

// Name of the file in "Presets" that lists what the last clean installation shipped.
inline constexpr const char* shippedPresetsMarkerName = ".Ombrix-shipped-presets-v1.txt";

struct PresetInstallReport
{
    int missing = 0;        // resources not found
    int writeFailures = 0;
    int deleteFailures = 0;
    bool markerWritten = false;
};

// Brings the shipped presets in presetsFolder in line with the embedded ones: writes each one
// that is missing or differs, deletes presets an earlier version shipped and this one no longer
// does (only after a run without failures, and never under "User"), then records what was
// shipped in the marker file. Sets factoryPresetsUpdateFailed.
PresetInstallReport installShippedPresets (const juce::File& presetsFolder,
                                           const std::vector<ShippedPresetEntry>& entries);

// Trims, turns "\" into "/", drops leading "/" and collapses "//".
juce::String normaliseRelativePresetPath (const juce::String& path);

// True when the normalised path may be written or deleted by the installation: not empty, in
// a sub-folder, not a folder itself, no "..", no ":", not under "User/".
bool isInstallablePresetPath (const juce::String& normalisedPath);

// True only when the file exists and holds exactly these bytes.
bool fileMatchesData (const juce::File& file, const void* data, size_t size);

// Writes the bytes to a temporary sibling that then replaces the file; true when the file
// then exists with exactly size bytes. A failure leaves the previous file intact.
bool writeFileViaTemporary (const juce::File& file, const void* data, size_t size);
