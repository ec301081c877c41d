/*
 * Exercises the preset manager against a real processor whose home folder is swapped for an empty
 * one, so a test sees only the factory presets already present at start plus the files it writes
 * itself. The fixture builds a second PresetManager on the processor's parameter state, handing it
 * two atomic flags and a callback that records each applied preset name. A listener on the pedal
 * parameter notes whether both flags were up at the moment a load changed it. The tests cover save
 * outcomes and their status codes, refused and partial files, name resolution, listing and keeping
 * the live bypass.
 */
#include "presets/PresetManager.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetTestSupport.h"
#include "presets/TemporarySibling.h"
#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "processor/SlotTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using preset_test_support::ScopedFreshHome;
using slot_test_support::realValue;
using slot_test_support::setReal;
namespace ids = ParameterIds;

// A processor in a fresh home folder, and a second preset library on its parameters whose
// guard flags and callback the tests can watch.
class PresetLibrary : public ::testing::Test,
                      private juce::AudioProcessorValueTreeState::Listener
{
protected:
    PresetLibrary() { processor.parameters.addParameterListener (ids::klmpPedalKlmp, this); }
    // Removal happens in the destructor body, which runs before any member is destroyed, so the
    // processor's parameter state can never call back into a fixture that is half torn down.
    ~PresetLibrary() override { processor.parameters.removeParameterListener (ids::klmpPedalKlmp, this); }

    // Declared before the processor because members are built in declaration order: HOME must
    // already point at the fresh folder when the processor starts, and is restored only after the
    // processor is gone.
    ScopedFreshHome home;
    KlomparAudioProcessor processor;
    // Passed to the manager by pointer, so they are declared before it and outlive it.
    std::atomic<bool> swapFlag { false }, dirtyFlag { false };
    juce::StringArray applied;
    // Rewritten by every change of the watched parameter, so it reflects the last change only.
    bool flagsRaisedDuringChange = false;
    // Built after the flags and the applied list it refers to; the lambda appends one name for
    // each preset the manager applies.
    PresetManager manager { processor.parameters, "Ombrix", "KLOMPAR", &swapFlag, &dirtyFlag,
                            [this] (const juce::String& name) { applied.add (name); } };
    // Depends on home being built first, which its place after home guarantees.
    juce::File presets = home.presetsFolder();

    // Writes the text under the presets folder, creating any missing parent folders, and returns
    // the file so a test can load it.
    juce::File writePreset (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = presets.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // Writes plain bytes with no Unicode header and "\n" line ends, so a test that builds CR
        // LF text itself gets exactly those bytes on disk.
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

private:
    // Both flags must be read here, during the change, because the load lowers them again before
    // it returns.
    void parameterChanged (const juce::String&, float) override { flagsRaisedDuringChange = swapFlag && dirtyFlag; }
};

// The default root is the one the manager accepts; passing another root builds a file it must
// refuse.
juce::String presetText (const juce::String& params, const juce::String& root = "KLOMPARParamsV1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + params + "</" + root + ">\n";
}

// Produces one indented PARAM element ending in a line break, so several calls can simply be
// concatenated.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\n";
}
} // namespace

// Status 1 covers the refused names, with the Factory check ignoring case; the successful names
// are trimmed and placed under User, keeping their sub-folders.
TEST_F (PresetLibrary, SaveUserPresetReportsEachOutcome)
{
    struct Case { const char* name; int status; const char* message; const char* savedName; };
    const Case cases[] = {
        { "", 1, "Preset name cannot be empty.", "" },
        { "   ", 1, "Preset name cannot be empty.", "" },
        { "Factory/Mine", 1, "Cannot save into Factory.", "" },
        { "fACTORY/Mine", 1, "Cannot save into Factory.", "" },
        { "../Escaped", 1, "Invalid user preset path.", "" },
        { "Sub/../../Factory/Default", 1, "Invalid user preset path.", "" },
        { "  Plain  ", 0, "", "User/Plain" },
        { "Drums/Snare", 0, "", "User/Drums/Snare" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting from a non-empty value proves that a refused save clears the name rather than
        // leaving it untouched.
        juce::String savedName ("stale");
        const auto result = manager.saveUserPreset (c.name, savedName);

        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.message, juce::String (c.message));
        EXPECT_EQ (savedName, juce::String (c.savedName));
        if (c.status == 0)
        {
            // The saved name must resolve back to the file just written, and that file must hold
            // content.
            EXPECT_GT (manager.getPresetFile (c.savedName).getSize(), 0);
        }
    }

    // Confirms the refused "../Escaped" save wrote nothing at the presets root.
    EXPECT_FALSE (presets.getChildFile ("Escaped.omb").exists());
    EXPECT_TRUE (presets.getChildFile ("User/Drums").isDirectory());
}

TEST_F (PresetLibrary, FailedSavesReportTheirStatusAndLeaveNoTemporaryFiles)
{
    presets.getChildFile ("User/Blocked").create(); // a file where a sub-folder would go
    presets.getChildFile ("User/Folder.omb/keep").create(); // a folder no file can replace

    juce::String savedName;
    const auto blocked = manager.saveUserPreset ("Blocked/Name", savedName);
    // Status 2 is the parent-folder failure caused by the plain file standing where "User/Blocked"
    // would go.
    EXPECT_EQ (blocked.status, 2);
    EXPECT_EQ (blocked.message, "Failed to create preset parent directory.");

    const auto unreplaceable = manager.saveUserPreset ("Folder", savedName);
    // Status 6 is the final replace step failing because "User/Folder.omb" is a folder holding a
    // file.
    EXPECT_EQ (unreplaceable.status, 6);
    EXPECT_EQ (unreplaceable.message, "Failed to replace preset target with temporary file.");
    // A failed save also leaves the name empty.
    EXPECT_TRUE (savedName.isEmpty());
    EXPECT_TRUE (presets.getChildFile ("User/Folder.omb/keep").existsAsFile());
    // Searches User recursively for any file with the temporary extension, so neither failed save
    // may leave one behind.
    EXPECT_TRUE (presets.getChildFile ("User").findChildFiles (juce::File::findFiles, true, juce::String ("*") + TemporarySibling::extension).isEmpty());
}

TEST_F (PresetLibrary, SavedPresetLoadsBackWithItsBypassAndNamesTheSlot)
{
    setReal (processor, ids::klmpPedalSensitivity, 7.25f);
    setReal (processor, ids::klmpPedalKlmp, 33.0f);
    setReal (processor, ids::hpfHz, 120.0f);
    setReal (processor, ids::bypassOn, 1.0f);

    juce::String savedName;
    ASSERT_EQ (manager.saveUserPreset ("Round/Trip", savedName).status, 0);
    const auto file = manager.getPresetFile (savedName);
    const auto text = file.loadFileAsString();
    // Saved files begin with the XML declaration, then an empty line, then the root element, with
    // CR LF line ends.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KLOMPARParamsV1"));
    // Only parameters are saved; slot state such as the A/B choice and the preset name stays out
    // of the file.
    EXPECT_FALSE (text.contains ("isStateA") || text.contains ("presetName"));
    // Splitting text that ends in a line break yields one trailing empty entry, hence the minus
    // one; 18 lines remain.
    EXPECT_EQ (juce::StringArray::fromLines (text).size() - 1, 4 + 14);

    setReal (processor, ids::klmpPedalSensitivity, 1.0f);
    setReal (processor, ids::klmpPedalKlmp, 90.0f);
    setReal (processor, ids::hpfHz, 0.0f);
    setReal (processor, ids::bypassOn, 0.0f);

    // The four values were changed after saving, so matching the saved values proves the load
    // restored each of them, bypass included.
    ASSERT_TRUE (manager.loadPresetFile (file));
    EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalSensitivity), 7.25f);
    EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalKlmp), 33.0f);
    EXPECT_FLOAT_EQ (realValue (processor, ids::hpfHz), 120.0f);
    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    // One applied name, derived from the file's path below the presets folder without its
    // extension.
    EXPECT_EQ (applied, juce::StringArray ("User/Round/Trip"));
    EXPECT_TRUE (flagsRaisedDuringChange);
    EXPECT_FALSE (swapFlag || dirtyFlag);
}

TEST_F (PresetLibrary, RefusedPresetFilesLeaveTheLiveStateAlone)
{
    // Well-formed content padded with a 300000-character comment, so only its size can make it
    // refused.
    const auto huge = presetText (param (ids::klmpPedalKlmp, "10") + "<!--" + juce::String::repeatedString ("x", 300000) + "-->\n");
    const std::pair<const char*, juce::String> refused[] = {
        { "empty file", "" },
        { "not XML", "klmpPedalKlmp = 10" },
        { "cut inside an element", presetText (param (ids::klmpPedalKlmp, "10")).upToFirstOccurrenceOf ("value=\"1", true, false) },
        { "wrong root", presetText (param (ids::klmpPedalKlmp, "10"), "KLOMPARStateV1") },
        { "unknown id", presetText (param (ids::klmpPedalKlmp, "10") + param ("volume", "3")) },
        { "conflicting duplicates", presetText (param (ids::klmpPedalKlmp, "10") + param (ids::klmpPedalKlmp, "20")) },
        { "not a number", presetText (param (ids::klmpPedalKlmp, "ten")) },
        { "not finite", presetText (param (ids::klmpPedalKlmp, "inf")) },
        { "foreign child", presetText (param (ids::klmpPedalKlmp, "10") + "  <SLOT id=\"x\"/>\n") },
        { "entity expansion", "<?xml version=\"1.0\"?>\n<!DOCTYPE KLOMPARParamsV1 [<!ENTITY big \"10\">]>\n"
                              "<KLOMPARParamsV1><PARAM id=\"klmpPedalKlmp\" value=\"&big;\"/></KLOMPARParamsV1>\n" },
        { "huge", huge },
    };

    setReal (processor, ids::klmpPedalKlmp, 42.0f);
    // Every case overwrites the same file, and the live value of 42 must survive each refusal.
    for (const auto& [what, text] : refused)
    {
        SCOPED_TRACE (what);
        EXPECT_FALSE (manager.loadPresetFile (writePreset ("User/Bad.omb", text)));
        EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalKlmp), 42.0f);
    }
    // A missing file is refused too, and across all these cases the callback never fires.
    EXPECT_FALSE (manager.loadPresetFile (presets.getChildFile ("User/Missing.omb")));
    EXPECT_TRUE (applied.isEmpty());
}

TEST_F (PresetLibrary, IncompletePresetFilesAreCompleted)
{
    struct Case { const char* what; juce::String text; float klmp, sensitivity; };
    // Sensitivity expects 5, not the live 9, when absent: missing parameters are reset to their
    // defaults rather than kept. Out of range values clamp, 1000 to 100 and -4 to 0, and
    // duplicates that agree by value, "12" and "12.0", are accepted.
    const Case cases[] = {
        { "missing parameters take their defaults", presetText (param (ids::klmpPedalKlmp, "10")), 10.0f, 5.0f },
        { "out of range is clamped", presetText (param (ids::klmpPedalKlmp, "1000") + param (ids::klmpPedalSensitivity, "-4")), 100.0f, 0.0f },
        { "agreeing duplicates", presetText (param (ids::klmpPedalKlmp, "12") + param (ids::klmpPedalKlmp, "12.0")), 12.0f, 5.0f },
        { "CR LF line ends", presetText (param (ids::klmpPedalKlmp, "15")).replace ("\n", "\r\n"), 15.0f, 5.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set before every case so a sensitivity of 5 can only come from the file being completed.
        setReal (processor, ids::klmpPedalSensitivity, 9.0f);
        ASSERT_TRUE (manager.loadPresetFile (writePreset ("User/Partial.omb", c.text)));
        EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalKlmp), c.klmp);
        EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalSensitivity), c.sensitivity);
    }
}

TEST_F (PresetLibrary, GeneratedDefaultLoadsWithBothFiltersOff)
{
    setReal (processor, ids::hpfHz, 300.0f);
    setReal (processor, ids::lpfHz, 5000.0f);
    // The generated Default text is written where the installed one lives, so the callback reports
    // the name "Factory/Default".
    ASSERT_TRUE (manager.loadPresetFile (writePreset ("Factory/Default.omb", makeFactoryPresetXml ("Default.omb"))));
    EXPECT_FALSE (isHighPassEnabled (realValue (processor, ids::hpfHz)));
    EXPECT_FALSE (isLowPassEnabled (realValue (processor, ids::lpfHz)));
    EXPECT_EQ (applied, juce::StringArray ("Factory/Default"));
}

// Only the first load applies anything: a garbage file and a missing file both return false
// without calling the callback.
TEST_F (PresetLibrary, LoadDefaultPresetReportsWhetherItWasApplied)
{
    const auto defaultFile = presets.getChildFile ("Factory/Default.omb");
    EXPECT_TRUE (manager.loadDefaultPreset());

    defaultFile.replaceWithText ("not a preset");
    EXPECT_FALSE (manager.loadDefaultPreset());

    defaultFile.deleteFile();
    EXPECT_FALSE (manager.loadDefaultPreset());
    EXPECT_EQ (applied, juce::StringArray ("Factory/Default"));
}

// A bare name is looked up in User first, then Factory, and falls back to a User path when neither
// exists. The extension matches ignoring case, surrounding spaces are trimmed, backslashes count
// as separators, and an explicit User path is kept.
TEST_F (PresetLibrary, PresetNamesResolveUserBeforeFactory)
{
    for (const auto* path : { "User/Both.omb", "Factory/Both.omb", "Factory/OnlyFactory.omb" })
        writePreset (path, "x");

    const std::pair<const char*, const char*> cases[] = {
        { "Both", "User/Both.omb" },
        { "OnlyFactory", "Factory/OnlyFactory.omb" },
        { "Neither", "User/Neither.omb" },
        { "Factory/Default.OMB", "Factory/Default.omb" },
        { " Factory\\Default ", "Factory/Default.omb" },
        { "User/Sub/Name.omb", "User/Sub/Name.omb" },
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ (manager.getPresetFile (name), presets.getChildFile (path)) << name;
}

// The listing is recursive and takes only .omb files, so notes.txt is left out while Loose at the
// root is kept. Sorting ignores case, so "User/zeta" comes after "User/Drums/Snare".
TEST_F (PresetLibrary, ListsEveryPresetBelowThePresetsFolderSortedIgnoringCase)
{
    for (const auto* path : { "User/zeta.omb", "User/Alpha.omb", "User/Drums/Snare.omb", "Loose.omb" })
        writePreset (path, "x");
    writePreset ("User/notes.txt", "x");

    const juce::StringArray expected { "Factory/Default", "Factory/Drumzilla Hug", "Factory/Glue Factory",
                                       "Factory/Punchy Pancakes", "Factory/Whisper Smasher", "Loose",
                                       "User/Alpha", "User/Drums/Snare", "User/zeta" };
    EXPECT_EQ (manager.getAllPresetNames(), expected);
}

// The processor alone, with no test writes, installs the factory set, creates User and loads
// Default: the pedal sits at 50 and both filters are off.
TEST_F (PresetLibrary, ProcessorStartsFromTheInstalledDefault)
{
    EXPECT_TRUE (presets.getChildFile (shippedPresetsMarkerName).existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("User").isDirectory());
    EXPECT_FALSE (factoryPresetsUpdateFailed);

    EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalKlmp), 50.0f);
    EXPECT_FALSE (isHighPassEnabled (realValue (processor, ids::hpfHz)));
    EXPECT_FALSE (isLowPassEnabled (realValue (processor, ids::lpfHz)));
    EXPECT_EQ (slot_test_support::names (processor).first, "Factory/Default");
    EXPECT_NE (processor.getPresetManager(), nullptr);
}

// Preset names also come from host projects: whatever a name says, it never resolves to a file
// outside the preset folder.
TEST_F (PresetLibrary, PresetNamesNeverResolveOutsideThePresetFolder)
{
    // Absolute paths, names starting with "~", and dot-dots that climb above the presets folder,
    // with either slash, all resolve to an empty File.
    for (const auto* name : { "/etc/passwd", "~/x", "~root/x", "~", "~x", "a\\..\\..\\b", "User/../../x",
                              "Factory/../../../x.omb" })
        EXPECT_EQ (manager.getPresetFile (name), juce::File()) << name;

    // Dot-dots that stay inside the presets folder resolve normally.
    EXPECT_EQ (manager.getPresetFile ("User/../Factory/Default"), presets.getChildFile ("Factory/Default.omb"));
    // A user name treats "~" literally and turns a leading slash into a sub-folder below User, but
    // climbing out of User gives an empty File.
    EXPECT_EQ (manager.getUserPresetFile ("~x"), presets.getChildFile ("User/~x.omb"));
    EXPECT_EQ (manager.getUserPresetFile ("/etc/passwd"), presets.getChildFile ("User/etc/passwd.omb"));
    EXPECT_EQ (manager.getUserPresetFile ("Drums/Snare"), presets.getChildFile ("User/Drums/Snare.omb"));
    EXPECT_EQ (manager.getUserPresetFile ("../Factory/Default"), juce::File());
}

// A save interrupted by a crash leaves its temporary sibling behind; the list never shows it.
TEST_F (PresetLibrary, LeftoverTemporaryFilesAreNotListed)
{
    const auto target = presets.getChildFile ("User/Crashed.omb");
    // The temporary sibling sits beside its target, so it lies inside the listed User folder.
    const auto leftover = TemporarySibling (target).getFile();
    ASSERT_EQ (leftover.getParentDirectory(), target.getParentDirectory());
    leftover.replaceWithText (presetText (param (ids::klmpPedalKlmp, "10")));

    juce::String savedName;
    ASSERT_EQ (manager.saveUserPreset ("Saved", savedName).status, 0);
    const auto names = manager.getAllPresetNames();
    EXPECT_TRUE (names.contains ("User/Saved"));
    for (const auto& name : names)
        EXPECT_FALSE (name.contains (TemporarySibling::extension)) << name;

    // Exactly two files: saving neither removed the leftover nor left anything of its own besides
    // Saved.omb.
    EXPECT_EQ (presets.getChildFile ("User").findChildFiles (juce::File::findFiles, false).size(), 2);
}

// The editor's loads keep the live bypass in force throughout: the file's bypassOn never reaches
// the parameter, so no block in between can be bypassed by it.
TEST_F (PresetLibrary, LoadsCanKeepTheLiveBypass)
{
    const auto file = writePreset ("User/Bypassed.omb", presetText (param (ids::bypassOn, "1") + param (ids::klmpPedalKlmp, "10")));

    struct BypassWatcher final : juce::AudioProcessorValueTreeState::Listener
    {
        // Counts notifications for bypassOn only, since it is registered on that id alone.
        void parameterChanged (const juce::String&, float) override { ++changes; }
        int changes = 0;
    } watcher;

    setReal (processor, ids::bypassOn, 0.0f);
    processor.parameters.addParameterListener (ids::bypassOn, &watcher);
    // With keepLive the pedal value is applied while bypass stays 0 and no bypass notification is
    // sent at all.
    ASSERT_TRUE (manager.loadPresetFile (file, PresetManager::Bypass::keepLive));
    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 0.0f);
    EXPECT_FLOAT_EQ (realValue (processor, ids::klmpPedalKlmp), 10.0f);
    EXPECT_EQ (watcher.changes, 0);

    // The default mode applies the file's bypass, producing exactly one change.
    ASSERT_TRUE (manager.loadPresetFile (file));
    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_EQ (watcher.changes, 1);

    processor.parameters.removeParameterListener (ids::bypassOn, &watcher);
}
