/*
 * Generates the factory preset texts from a fixed value table and installs the embedded shipped
 * presets into a presets folder. buildParamsXml formats one table row as PARAM lines, and
 * makeFactoryPresetXml and generatedFactoryPresetFileNames expose the table by file name.
 * installShippedPresets normalises and checks each target path and finds the embedded bytes. It
 * writes only files whose contents differ, through writeFileViaTemporary, and checks each one with
 * fileMatchesData. A marker file carries the installed path list from one run to the next, so
 * later runs can remove presets no longer shipped, and a scoped guard publishes the outcome to
 * factoryPresetsUpdateFailed on every exit.
 */
#include "presets/FactoryPresets.h"

#include "presets/TemporarySibling.h"
#include "resources/ResourceTable.h"

#include <cstring>

// Stays false until the first installation run finishes; each later run overwrites it.
std::atomic<bool> factoryPresetsUpdateFailed { false };

namespace
{
constexpr int streamBufferBytes = 32768;

// Pairs a generated file name with the values buildParamsXml formats; makeFactoryPresetXml matches
// the name exactly, letter case included.
struct NamedFactoryPreset
{
    const char* fileName;
    FactoryPresetValues values;
};

// The generated presets. The generated "Default" switches both user filters off with the
// current off values (0 Hz, 20001 Hz): the generated texts carry no filter-off marker and preset
// files are applied unmigrated, so the legacy 10 Hz / 20000 Hz would switch both filters on in
// every new instance whenever the shipped "Default" could not be installed over it.
const NamedFactoryPreset generatedPresets[] = {
    //                      in    out   sens  klmp  pout   mix    hpf   lpf      lim  filt  delay
    { "Default.omb",         { 0.0,  0.0, 5.0, 50.0,  0.0, 100.0,  0.0, 20001.0, 0.0, 0.0, 0.00 } },
    { "Punchy Pancakes.omb", { 0.0,  0.0, 7.5, 38.0,  1.5, 100.0, 35.0, 18000.0, 0.0, 0.0, 0.00 } },
    { "Glue Factory.omb",    { 0.0, -0.5, 6.2, 64.0, -1.5,  92.0, 20.0, 16000.0, 0.0, 1.0, 0.00 } },
    { "Drumzilla Hug.omb",   { 0.0,  0.0, 8.8, 28.0,  2.0, 100.0, 45.0, 19000.0, 1.0, 0.0, 0.00 } },
    { "Whisper Smasher.omb", { 6.0, -2.0, 9.2, 82.0,  0.5,  85.0, 60.0, 15000.0, 1.0, 1.0, 0.25 } },
};

// Fixed decimals keep the texts stable: 35.0 with one decimal gives "35.0", and 0.25 with two
// gives "0.25".
juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

// Finds the embedded bytes of a shipped preset: by resource name first, then through the
// resource whose file name matches (letter case ignored).
const char* findShippedResource (const juce::String& fileName, int& size)
{
    size = 0;
    // A hit with zero bytes is not accepted, and the scan below is tried instead.
    if (const auto* data = BinaryData::getNamedResource (fileName.toRawUTF8(), size); data != nullptr && size > 0)
        return data;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName.equalsIgnoreCase (BinaryData::resourceFilenames[i]))
        {
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            return data != nullptr && size > 0 ? data : nullptr;
        }

    // Reset so that the caller never sees a size without data.
    size = 0;
    return nullptr;
}

bool prepareFolder (const juce::File& folder)
{
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    // Checked again after creation, because a folder that exists but cannot be written is no use
    // either.
    return folder.isDirectory() && folder.hasWriteAccess();
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    // An empty path is rejected before the containment test, so a default file never counts as
    // inside.
    return file.getFullPathName().isNotEmpty() && file.isAChildOf (folder);
}

// Whatever way the installation is left, the process-wide flag ends up telling whether it
// failed.
struct ScopedUpdateFailedFlag
{
    explicit ScopedUpdateFailedFlag (const PresetInstallReport& r) : report (r) {}
    ~ScopedUpdateFailedFlag()
    {
        // Runs in the destructor, after every counter for this run has its final value, whichever
        // return was taken.
        factoryPresetsUpdateFailed = report.missing > 0 || report.writeFailures > 0
                                     || report.deleteFailures > 0 || ! report.markerWritten;
    }

    const PresetInstallReport& report;
};
} // namespace

//==============================================================================
juce::String buildParamsXml (const FactoryPresetValues& v)
{
    // Bypass, channel mode and polarity are written as fixed zeros; the other values come from the
    // row. The lines come out in this array's order.
    const std::pair<const char*, juce::String> params[] = {
        { "bypassOn", "0.0" },
        { "channelMode", "0.0" },
        { "filterButton", fixed (v.filterButton, 1) },
        { "globalMix", fixed (v.globalMix, 1) },
        { "hpfHz", fixed (v.hpfHz, 1) },
        { "inputGain", fixed (v.inputGain, 1) },
        { "limiterButton", fixed (v.limiterButton, 1) },
        { "lpfHz", fixed (v.lpfHz, 1) },
        { "msDelayForPhase", fixed (v.msDelayForPhase, 2) },
        { "outputGain", fixed (v.outputGain, 1) },
        { "klmpPedalSensitivity", fixed (v.klmpPedalSensitivity, 1) },
        { "klmpPedalKlmp", fixed (v.klmpPedalKlmp, 1) },
        { "klmpPedalOutput", fixed (v.klmpPedalOutput, 1) },
        { "wetPolarity", "0.0" },
    };

    // Matches the factory layout the header describes: declaration, empty line, then the bare
    // root.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<KLOMPARParamsV1>\n");
    for (const auto& [id, value] : params)
        text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
    return text + "</KLOMPARParamsV1>\n";
}

juce::String makeFactoryPresetXml (const juce::String& fileName)
{
    for (const auto& preset : generatedPresets)
        if (fileName == preset.fileName)
            return buildParamsXml (preset.values);
    return {};
}

const juce::StringArray& generatedFactoryPresetFileNames()
{
    // Built once on first call, so repeated calls return the same array in table order.
    static const juce::StringArray names = []
    {
        juce::StringArray result;
        for (const auto& preset : generatedPresets)
            result.add (preset.fileName);
        return result;
    }();
    return names;
}

std::vector<ShippedPresetEntry> getShippedPresetTable()
{
    return { { "Default.omb", "Factory/Default.omb" },
             { "Drumzilla Hug.omb", "Factory/Drumzilla Hug.omb" },
             { "Glue Factory.omb", "Factory/Glue Factory.omb" },
             { "Punchy Pancakes.omb", "Factory/Punchy Pancakes.omb" },
             { "Whisper Smasher.omb", "Factory/Whisper Smasher.omb" } };
}

//==============================================================================
juce::String normaliseRelativePresetPath (const juce::String& path)
{
    // Example: " \Factory\\Default.omb " trims to "\Factory\\Default.omb", becomes
    // "/Factory//Default.omb", loses the leading slash and collapses to "Factory/Default.omb".
    auto p = path.trim().replaceCharacter ('\\', '/');
    while (p.startsWithChar ('/'))
        p = p.substring (1);
    // A loop, because one pass of replace turns "///" into "//".
    while (p.contains ("//"))
        p = p.replace ("//", "/");
    return p;
}

bool isInstallablePresetPath (const juce::String& p)
{
    // A ":" rules out drive-letter and similar absolute forms, which normalisation alone would
    // leave.
    return p.isNotEmpty() && p.containsChar ('/') && ! p.endsWithChar ('/') && ! p.contains ("..")
           && ! p.containsChar (':') && ! p.startsWithIgnoreCase ("User/");
}

bool fileMatchesData (const juce::File& file, const void* data, size_t size)
{
    // Comparing sizes first avoids reading a file that cannot match.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || data == nullptr || size == 0
        || file.getSize() != (juce::int64) size)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::MemoryBlock contents;
    // A short read counts as a mismatch, even if the bytes read agree.
    if (in.readIntoMemoryBlock (contents) != size || contents.getSize() != size)
        return false;
    return std::memcmp (contents.getData(), data, size) == 0;
}

bool writeFileViaTemporary (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || ! prepareFolder (file.getParentDirectory()))
        return false;

    const TemporarySibling temp (file);
    {
        juce::FileOutputStream out (temp.getFile(), streamBufferBytes);
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        // Flushed before the status check, so buffered write errors are seen before the target is
        // replaced.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // The size check catches a replacement that left a truncated or different file in place.
    return temp.replaceTarget() && file.existsAsFile() && file.getSize() == (juce::int64) size;
}

PresetInstallReport installShippedPresets (const juce::File& presetsFolder, const std::vector<ShippedPresetEntry>& entries)
{
    PresetInstallReport report;
    // Declared right after report, so the flag is set on every return below, including the early
    // one.
    const ScopedUpdateFailedFlag updateFlag (report);

    if (! prepareFolder (presetsFolder))
    {
        // A presets folder that cannot be prepared counts as one write failure; nothing else is
        // tried, and the marker is left as it was.
        report.writeFailures = 1;
        return report;
    }

    const auto marker = presetsFolder.getChildFile (shippedPresetsMarkerName);
    juce::StringArray previous;
    if (marker.existsAsFile())
        previous.addLines (marker.loadFileAsString());

    juce::StringArray shipped;
    for (const auto& entry : entries)
    {
        const auto rel = normaliseRelativePresetPath (entry.targetPath);
        // A rejected path counts as a failure and is left out of shipped, so the marker and the
        // deletion pass are both skipped this run.
        if (! isInstallablePresetPath (rel))
        {
            ++report.writeFailures;
            continue;
        }
        // Added before the resource lookup, so a preset whose resource is missing is still never
        // treated as retired. Duplicates are ignored regardless of letter case.
        shipped.addIfNotAlreadyThere (rel, false);

        int size = 0;
        const auto* data = findShippedResource (entry.resourceFileName, size);
        if (data == nullptr)
        {
            ++report.missing;
            continue;
        }

        const auto target = presetsFolder.getChildFile (rel);
        // A second guard after normalisation, in case getChildFile still resolves outside the
        // folder.
        if (! isInside (target, presetsFolder))
        {
            ++report.writeFailures;
            continue;
        }

        // An identical file is left untouched; only missing or differing presets are rewritten.
        if (fileMatchesData (target, data, (size_t) size))
            continue;

        // Read back after writing, so a write that reported success but left other bytes still
        // counts as a failure.
        if (! writeFileViaTemporary (target, data, (size_t) size) || ! fileMatchesData (target, data, (size_t) size))
            ++report.writeFailures;
    }

    // Presets an earlier version shipped and this one does not are removed, but only after a
    // run that installed everything: after a failure the old marker stays for the next run.
    if (report.missing == 0 && report.writeFailures == 0)
        for (const auto& line : previous)
        {
            const auto rel = normaliseRelativePresetPath (line);
            // The comparison ignores letter case, so a retired name that differs only in case from
            // a shipped one is kept.
            if (! isInstallablePresetPath (rel) || shipped.contains (rel, false))
                continue;

            const auto retired = presetsFolder.getChildFile (rel);
            // A file that is already gone is not a failure; only a deletion that is attempted and
            // fails counts.
            if (isInside (retired, presetsFolder) && retired.existsAsFile() && ! retired.deleteFile())
                ++report.deleteFailures;
        }

    if (report.missing == 0 && report.writeFailures == 0 && report.deleteFailures == 0)
    {
        // Sorting makes the marker text independent of the table order, so the same set gives the
        // same file.
        shipped.sortNatural();
        const auto text = shipped.isEmpty() ? juce::String() : shipped.joinIntoString ("\n") + "\n";
        report.markerWritten = writeFileViaTemporary (marker, text.toRawUTF8(), text.getNumBytesAsUTF8());
        // A marker that cannot be written counts as a write failure, so the flag reports the run
        // as failed.
        if (! report.markerWritten)
            ++report.writeFailures;
    }

    return report;
}
