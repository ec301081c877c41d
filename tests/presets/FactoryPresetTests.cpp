/*
 * Tests installShippedPresets and the helpers that build preset texts. The FactoryPresetInstall
 * fixture gives each test an empty presets folder in a fresh home, installs the shipped table, and
 * compares each installed file byte for byte with its binary resource. The install tests cover a
 * first run, a rerun that rewrites only changed files, and retiring presets that the old marker
 * lists but the table no longer ships. They also cover write failures, which keep the old marker
 * and set factoryPresetsUpdateFailed, and errors in the table itself. The last three tests check
 * generated preset texts and path normalisation.
 */
#include "presets/FactoryPresets.h"
#include "resources/ResourceTable.h"
#include "presets/PresetTestSupport.h"
#include "presets/TemporarySibling.h"

#include <gtest/gtest.h>

namespace
{
using preset_test_support::ScopedFreshHome;

// The marker expected after a complete install: each shipped relative path on its own line, with
// every line ending in a newline.
const char* const shippedMarkerText = "Factory/Default.omb\n"
                                      "Factory/Drumzilla Hug.omb\n"
                                      "Factory/Glue Factory.omb\n"
                                      "Factory/Punchy Pancakes.omb\n"
                                      "Factory/Whisper Smasher.omb\n";

// Copies a compiled-in resource so it can be compared with a file's bytes.
juce::MemoryBlock resourceBytes (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return { data, (size_t) size };
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// An installation target in a fresh, empty folder.
class FactoryPresetInstall : public ::testing::Test
{
protected:
    // Declared first because presets and marker are initialised from it, and members are
    // initialised in declaration order.
    ScopedFreshHome home;
    juce::File presets = home.presetsFolder();
    juce::File marker = presets.getChildFile (shippedPresetsMarkerName);

    PresetInstallReport install() { return installShippedPresets (presets, getShippedPresetTable()); }

    void expectShippedFilesInstalled()
    {
        const std::pair<const char*, const char*> shipped[] = {
            { "Factory/Default.omb", "Default_omb" },
            { "Factory/Drumzilla Hug.omb", "Drumzilla_Hug_omb" },
            { "Factory/Glue Factory.omb", "Glue_Factory_omb" },
            { "Factory/Punchy Pancakes.omb", "Punchy_Pancakes_omb" },
            { "Factory/Whisper Smasher.omb", "Whisper_Smasher_omb" },
        };
        for (const auto& [path, resource] : shipped)
            EXPECT_TRUE (fileBytes (presets.getChildFile (path)) == resourceBytes (resource)) << path;
    }
};
} // namespace

TEST_F (FactoryPresetInstall, FirstRunOnAnEmptyFolderWritesTheShippedPresetsAndTheMarker)
{
    // Set beforehand so the test shows that a successful install clears it.
    factoryPresetsUpdateFailed = true;
    const auto report = install();

    EXPECT_EQ (report.missing, 0);
    EXPECT_EQ (report.writeFailures, 0);
    EXPECT_EQ (report.deleteFailures, 0);
    EXPECT_TRUE (report.markerWritten);
    EXPECT_FALSE (factoryPresetsUpdateFailed);
    expectShippedFilesInstalled();
    EXPECT_EQ (marker.loadFileAsString(), shippedMarkerText);
}

TEST_F (FactoryPresetInstall, SecondRunRewritesNothingButTheMarkerAndRestoresChangedFiles)
{
    install();

    // Every file gets the same old modification time, so a file that the next run rewrites shows a
    // newer one.
    const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
    for (const auto& file : presets.findChildFiles (juce::File::findFiles, true, "*"))
        file.setLastModificationTime (longAgo);
    const auto edited = presets.getChildFile ("Factory/Glue Factory.omb");
    edited.replaceWithText ("my own edit");
    // The edited file keeps the old time too, so the install must notice the change from its
    // content, not from its timestamp.
    edited.setLastModificationTime (longAgo);

    const auto report = install();

    EXPECT_EQ (report.writeFailures, 0);
    EXPECT_TRUE (report.markerWritten);
    EXPECT_FALSE (factoryPresetsUpdateFailed);
    expectShippedFilesInstalled();
    for (const auto* untouched : { "Factory/Default.omb", "Factory/Drumzilla Hug.omb", "Factory/Punchy Pancakes.omb" })
        EXPECT_EQ (presets.getChildFile (untouched).getLastModificationTime(), longAgo) << untouched;
    EXPECT_NE (edited.getLastModificationTime(), longAgo);
    // The marker is rewritten on each successful run, even when its text is unchanged.
    EXPECT_NE (marker.getLastModificationTime(), longAgo);
}

TEST_F (FactoryPresetInstall, MarkerRetiresOnlyFactoryPresetsNoLongerShipped)
{
    const char* const kept[] = { "User/Mine.omb", "Factory/Kept.omb", "Elsewhere.omb" };
    for (const auto* path : kept)
        presets.getChildFile (path).create();
    presets.getChildFile ("Factory/Retired.omb").create();
    // Only Factory/Retired.omb gets deleted, despite its CRLF ending. The User path, the one
    // climbing out through .., the one with a leading slash, and the still-shipped Default are all
    // left in place. The last three arguments write plain text with no byte-order mark and keep
    // the line endings as given.
    marker.replaceWithText ("Factory/Retired.omb\r\nUser/Mine.omb\nFactory/../User/Mine.omb\n"
                            "Factory/Default.omb\n/Elsewhere.omb\n", false, false, nullptr);

    const auto report = install();

    EXPECT_EQ (report.deleteFailures, 0);
    EXPECT_FALSE (presets.getChildFile ("Factory/Retired.omb").exists());
    for (const auto* path : kept)
        EXPECT_TRUE (presets.getChildFile (path).existsAsFile()) << path;
    expectShippedFilesInstalled();
    EXPECT_EQ (marker.loadFileAsString(), shippedMarkerText);
}

TEST_F (FactoryPresetInstall, UnwritableTargetsCountFailuresDeleteNothingAndKeepTheOldMarker)
{
    // Folders where two presets belong: nothing can replace them (this works as root too,
    // where permission bits would not stop a write).
    presets.getChildFile ("Factory/Default.omb/keep").create();
    // A folder holding a file stands where the preset file belongs, so the write cannot replace
    // it.
    presets.getChildFile ("Factory/Glue Factory.omb/keep").create();
    presets.getChildFile ("Factory/Retired.omb").create();
    const juce::String oldMarker ("Factory/Retired.omb\n");
    marker.replaceWithText (oldMarker, false, false, "\n");

    const auto report = install();

    // Two failures, one for each blocked preset.
    EXPECT_EQ (report.writeFailures, 2);
    EXPECT_FALSE (report.markerWritten);
    EXPECT_TRUE (factoryPresetsUpdateFailed);
    // With a write failed, nothing is retired and the old marker stays, so a later run still knows
    // to delete Retired.omb.
    EXPECT_TRUE (presets.getChildFile ("Factory/Retired.omb").existsAsFile());
    EXPECT_EQ (marker.loadFileAsString(), oldMarker);
    EXPECT_TRUE (fileBytes (presets.getChildFile ("Factory/Whisper Smasher.omb")) == resourceBytes ("Whisper_Smasher_omb"));
    // No temporary sibling file is left behind in Factory after the failed writes.
    EXPECT_TRUE (presets.getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, juce::String ("*") + TemporarySibling::extension).isEmpty());

    // Once the obstacles are gone, the next run completes and clears the flag.
    presets.getChildFile ("Factory/Default.omb").deleteRecursively();
    presets.getChildFile ("Factory/Glue Factory.omb").deleteRecursively();
    EXPECT_EQ (install().writeFailures, 0);
    EXPECT_FALSE (factoryPresetsUpdateFailed);
    // The kept old marker lets this complete run retire the file.
    EXPECT_FALSE (presets.getChildFile ("Factory/Retired.omb").exists());
}

TEST_F (FactoryPresetInstall, FailuresBeforeAnyWriteSetTheFlag)
{
    // Each case gives a table to install, whether to block the folder, and the expected missing
    // and write-failure counts.
    struct Case { const char* what; std::vector<ShippedPresetEntry> entries; bool blockFolder; int missing, writeFailures; };
    const Case cases[] = {
        { "unknown resource", { { "Nope.omb", "Factory/Nope.omb" } }, false, 1, 0 },
        { "path into User", { { "Default.omb", "User/Default.omb" } }, false, 0, 1 },
        { "path climbing out", { { "Default.omb", "Factory/../../Default.omb" } }, false, 0, 1 },
        { "path without folder", { { "Default.omb", "Default.omb" } }, false, 0, 1 },
        { "folder cannot be made", getShippedPresetTable(), true, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with neither the presets folder nor its parent.
        presets.getParentDirectory().deleteRecursively();
        if (c.blockFolder)
            presets.getParentDirectory().create(); // a file where the folder's parent belongs

        // Cleared before each case, so that case's own failure must set it again.
        factoryPresetsUpdateFailed = false;
        const auto report = installShippedPresets (presets, c.entries);

        EXPECT_EQ (report.missing, c.missing);
        EXPECT_EQ (report.writeFailures, c.writeFailures);
        EXPECT_FALSE (report.markerWritten);
        EXPECT_TRUE (factoryPresetsUpdateFailed);
        // The bad table entries must not leave files at the paths they name.
        EXPECT_FALSE (presets.getChildFile ("Default.omb").exists());
        EXPECT_FALSE (presets.getChildFile ("User/Default.omb").exists());
    }
}

TEST (FactoryPresetTexts, GeneratedTextsDifferFromTheShippedOnesOnlyInTheRootLine)
{
    const std::pair<const char*, const char*> presets[] = {
        { "Punchy Pancakes.omb", "Punchy_Pancakes_omb" },
        { "Glue Factory.omb", "Glue_Factory_omb" },
        { "Drumzilla Hug.omb", "Drumzilla_Hug_omb" },
        { "Whisper Smasher.omb", "Whisper_Smasher_omb" },
    };

    for (const auto& [fileName, resource] : presets)
    {
        SCOPED_TRACE (fileName);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource, size);
        const auto shipped = preset_test_support::bytesOf (data, size);
        const auto generated = makeFactoryPresetXml (fileName);

        // 30 bytes is the length of the filterOffSentinelsVersion="1" attribute with its leading
        // space, which is the only thing the generated text lacks.
        EXPECT_EQ (generated.getNumBytesAsUTF8() + 30, (size_t) size);
        EXPECT_EQ (generated, shipped.replace ("<KLOMPARParamsV1 filterOffSentinelsVersion=\"1\">", "<KLOMPARParamsV1>"));
    }

    // Pins the exact length of one generated text.
    EXPECT_EQ (makeFactoryPresetXml ("Glue Factory.omb").getNumBytesAsUTF8(), 649u);
    // Lookup is by exact file name, so unknown names and a different letter case both give an
    // empty text.
    EXPECT_TRUE (makeFactoryPresetXml ("Unknown.omb").isEmpty());
    EXPECT_TRUE (makeFactoryPresetXml ("glue factory.omb").isEmpty());
}

TEST (FactoryPresetTexts, GeneratedDefaultSwitchesBothFiltersOff)
{
    // The generated text carries no filter-off marker and preset files are applied as they
    // are, so it must use the current off values, not the legacy 10 Hz / 20000 Hz.
    const auto text = makeFactoryPresetXml ("Default.omb");
    EXPECT_TRUE (text.contains ("<PARAM id=\"hpfHz\" value=\"0.0\"/>\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"lpfHz\" value=\"20001.0\"/>\n"));
    // The text starts with the XML declaration, a blank line, and the root tag without the
    // filter-off attribute.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<KLOMPARParamsV1>\n"));
}

TEST (FactoryPresetTexts, RelativePathsAreNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  Factory/Default.omb ", "Factory/Default.omb" },
        { "\\\\Factory\\\\Sub\\Default.omb", "Factory/Sub/Default.omb" },
        { "//Factory///Default.omb", "Factory/Default.omb" },
        { "", "" },
    };
    // Outer spaces are trimmed, backslashes become slashes, runs of separators collapse to one, a
    // leading separator is dropped, and an empty path stays empty.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (normaliseRelativePresetPath (input), expected) << input;
}
