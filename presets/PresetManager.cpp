#include "presets/PresetManager.h"

#include "presets/FactoryPresets.h"
#include "presets/TemporarySibling.h"
#include "processor/LiveState.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterStateTree.h"

#include <deque>
#include <filesystem>
#include <set>

namespace
{
constexpr int streamBufferBytes = 32768;
const juce::Identifier isStateAProperty ("isStateA");
const juce::Identifier presetNameProperty ("presetName");

// Set once by the first preset library of the process: the generated factory presets are
// written only then.
std::atomic<bool> generatedPresetsWritten { false };

void removeVolatileRootProperties (juce::ValueTree& tree)
{
    tree.removeProperty (isStateAProperty, nullptr);
    tree.removeProperty (presetNameProperty, nullptr);
}

// "Factory/Default.omb" -> "Factory/Default": the text before the last ".omb" (letter case
// significant), the whole text when there is none.
juce::String withoutOmbExtension (const juce::String& path)
{
    const auto at = path.lastIndexOf (".omb");
    return at >= 0 ? path.substring (0, at) : path;
}

// The file at a relative path below folder, or no file when the path would lead elsewhere:
// juce::File::getChildFile reads a path that starts with "/" or "~" as absolute or
// home-relative, and ".." segments climb out of the folder. Preset names come from the host's
// project as well as from our own list, so none of them may reach outside the preset folder.
juce::File childFileInside (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || juce::File::isAbsolutePath (relativePath))
        return {};

    const auto file = folder.getChildFile (relativePath);
    return file.isAChildOf (folder) ? file : juce::File();
}

bool existsAsNamedFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

// Where a file really lies: every symbolic link on its path resolved, "." and ".." gone. For a
// file that does not exist yet, the part of its path that does is resolved. No file when the
// system cannot tell.
juce::File realLocationOf (const juce::File& file)
{
    if (file == juce::File())
        return {};

    std::error_code error;
    const auto real = std::filesystem::weakly_canonical (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    if (error || ! real.is_absolute())
        return {};

    return juce::File (juce::String (juce::CharPointer_UTF8 (real.u8string().c_str())));
}

// Every "*.omb" file in folder and below. Links to folders are followed, but each real folder is
// walked once, so a link loop ends and no file is listed twice; folders reached without a link
// are walked first, so a folder that a link also reaches keeps its own path.
juce::Array<juce::File> findPresetFiles (const juce::File& root)
{
    juce::Array<juce::File> files;
    std::set<juce::String> walked;
    std::deque<juce::File> plainFolders { root }, linkedFolders;

    while (! plainFolders.empty() || ! linkedFolders.empty())
    {
        auto& queue = plainFolders.empty() ? linkedFolders : plainFolders;
        const auto folder = queue.front();
        queue.pop_front();

        const auto real = realLocationOf (folder);
        if (! walked.insert ((real != juce::File() ? real : folder).getFullPathName()).second)
            continue;

        files.addArray (folder.findChildFiles (juce::File::findFiles, false, "*.omb"));
        for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
            (child.isSymbolicLink() ? linkedFolders : plainFolders).push_back (child);
    }
    return files;
}

// Raises the two guard flags for the duration of a state replacement, dirty tracking first,
// and lowers them in reverse order however the replacement ends.
class ScopedLoadFlags
{
public:
    ScopedLoadFlags (std::atomic<bool>* swap, std::atomic<bool>* dirty) : swapFlag (swap), dirtyFlag (dirty)
    {
        if (dirtyFlag != nullptr) *dirtyFlag = true;
        if (swapFlag != nullptr) *swapFlag = true;
    }

    ~ScopedLoadFlags()
    {
        if (swapFlag != nullptr) *swapFlag = false;
        if (dirtyFlag != nullptr) *dirtyFlag = false;
    }

private:
    std::atomic<bool>* swapFlag;
    std::atomic<bool>* dirtyFlag;
    JUCE_DECLARE_NON_COPYABLE (ScopedLoadFlags)
};

// A no-op when there is no lock to hold.
class OptionalScopedLock
{
public:
    explicit OptionalScopedLock (juce::CriticalSection* l) : lock (l) { if (lock != nullptr) lock->enter(); }
    ~OptionalScopedLock() { if (lock != nullptr) lock->exit(); }

private:
    juce::CriticalSection* lock;
    JUCE_DECLARE_NON_COPYABLE (OptionalScopedLock)
};
} // namespace

PresetResult makePresetResult (int status, const juce::String& message)
{
    return { status, message };
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state,
                              const juce::String& makerFolder,
                              const juce::String& productFolder,
                              std::atomic<bool>* swapFlag,
                              std::atomic<bool>* dirtyFlag,
                              PresetAppliedCallback callback,
                              juce::CriticalSection* stateLock)
    : parameters (state),
      stateSwapFlag (swapFlag),
      dirtyTrackingFlag (dirtyFlag),
      onPresetApplied (std::move (callback)),
      wholeStateLock (stateLock)
{
    // A failure to create a folder does not stop construction: saves report it later.
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    presetsFolder = base.getChildFile (makerFolder).getChildFile (productFolder).getChildFile ("Presets");
    presetsFolder.createDirectory();
    factoryFolder = presetsFolder.getChildFile ("Factory");
    factoryFolder.createDirectory();
    userFolder = presetsFolder.getChildFile ("User");
    userFolder.createDirectory();

    auto expected = false;
    if (generatedPresetsWritten.compare_exchange_strong (expected, true))
        for (const auto& fileName : generatedFactoryPresetFileNames())
            writeFactoryPreset (fileName, makeFactoryPresetXml (fileName), fileName.equalsIgnoreCase ("Default.omb"));

    installShippedPresets (presetsFolder, getShippedPresetTable());

    if (! existsAsNamedFile (factoryFolder.getChildFile ("Default.omb")))
        saveDefaultFactoryPreset();
}

//==============================================================================
bool PresetManager::loadDefaultPreset()
{
    const auto file = factoryFolder.getChildFile ("Default.omb");
    return existsAsNamedFile (file) && loadPresetFile (file);
}

bool PresetManager::loadPresetFile (const juce::File& file, Bypass bypass)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return false;

    // Read against the parameter layout only, never the live tree: a host may restore its
    // state on another thread until the lock below is taken.
    const auto xml = parseXmlTextSafely (file.loadFileAsString());
    auto tree = xml != nullptr ? readIncomingParameterState (*xml, parameters, IncomingState::presetFile) : juce::ValueTree {};
    if (! tree.isValid())
        return false;

    {
        const OptionalScopedLock lock (wholeStateLock);

        // Read under the lock, so that a host state restore cannot change it in between.
        auto* liveBypass = parameters.getParameter (ParameterIds::bypassOn);
        if (bypass == Bypass::keepLive && liveBypass != nullptr)
            writeParamValue (tree, ParameterIds::bypassOn, liveBypass->convertFrom0to1 (liveBypass->getValue()));

        {
            const ScopedLoadFlags flags (stateSwapFlag, dirtyTrackingFlag);
            replaceLiveState (parameters, tree);
        }

        if (onPresetApplied)
            onPresetApplied (presetNameOf (file));
    }
    return true;
}

juce::String PresetManager::presetNameOf (const juce::File& file) const
{
    return withoutOmbExtension (file.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/'));
}

//==============================================================================
PresetResult PresetManager::checkPresetTarget (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return makePresetResult (2, "Failed to create preset parent directory.");

    // A link is replaced, never written through: only its folder has to take the new file.
    const auto probe = target.existsAsFile() && ! target.isSymbolicLink() ? target : folder;
    if (! probe.hasWriteAccess())
        return makePresetResult (3, "Write access denied for preset target.");

    return makePresetResult (0, {});
}

PresetResult PresetManager::savePresetFile (const juce::File& target)
{
    if (const auto check = checkPresetTarget (target); check.status != 0)
        return check;

    auto state = parameters.copyState();
    removeVolatileRootProperties (state);

    const auto xml = state.createXml();
    if (xml == nullptr)
        return makePresetResult (7, "Could not serialise preset state.");

    // The temporary file is deleted when temp goes out of scope, whatever happened.
    const TemporarySibling temp (target);
    {
        juce::FileOutputStream out (temp.getFile(), streamBufferBytes);
        if (! out.openedOk())
            return makePresetResult (4, "Failed to open temporary preset file.");

        xml->writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return makePresetResult (5, "Failed while writing temporary preset file.");
    }

    if (! temp.replaceTarget())
        return makePresetResult (6, "Failed to replace preset target with temporary file.");

    return makePresetResult (0, {});
}

PresetResult PresetManager::saveUserPreset (const juce::String& name, juce::String& savedName)
{
    savedName = {};

    const auto s = name.trim();
    if (s.isEmpty())
        return makePresetResult (1, "Preset name cannot be empty.");
    if (s.startsWithIgnoreCase ("Factory/"))
        return makePresetResult (1, "Cannot save into Factory.");

    const auto file = getUserPresetFile (s);
    if (file == juce::File())
        return makePresetResult (1, "Invalid user preset path.");

    if (const auto saved = savePresetFile (file); saved.status != 0)
        return saved;

    if (! file.existsAsFile() || file.getSize() <= 0)
        return makePresetResult (6, "We couldn't save your preset. Please try again.");

    savedName = "User/" + s;
    return makePresetResult (0, {});
}

void PresetManager::saveDefaultFactoryPreset()
{
    savePresetFile (factoryFolder.getChildFile ("Default.omb"));
}

bool PresetManager::writeFactoryPreset (const juce::String& fileName, const juce::String& text, bool overwrite)
{
    const auto file = factoryFolder.getChildFile (fileName);
    if (! overwrite && existsAsNamedFile (file))
        return true;
    if (text.isEmpty())
        return false;

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    if (! (file.existsAsFile() ? file : folder).hasWriteAccess())
        return false;

    const TemporarySibling temp (file);
    if (! temp.getFile().appendText (text, false, false, nullptr))
        return false;

    return temp.replaceTarget() && file.existsAsFile() && file.getSize() > 0;
}

//==============================================================================
juce::StringArray PresetManager::getAllPresetNames() const
{
    juce::StringArray names;
    for (const auto& file : findPresetFiles (presetsFolder))
        names.add (presetNameOf (file));

    names.sort (true);
    return names;
}

juce::File PresetManager::getPresetFile (const juce::String& presetName) const
{
    auto s = presetName.trim().replaceCharacter ('\\', '/');
    if (s.endsWithIgnoreCase (".omb"))
        s = s.dropLastCharacters (4).trim();

    if (s.containsChar ('/'))
        return childFileInside (presetsFolder, s + ".omb");

    const auto inUser = childFileInside (userFolder, s + ".omb");
    if (existsAsNamedFile (inUser))
        return inUser;

    const auto inFactory = childFileInside (factoryFolder, s + ".omb");
    if (existsAsNamedFile (inFactory))
        return inFactory;

    return inUser;
}

juce::File PresetManager::getUserPresetFile (const juce::String& name) const
{
    const auto file = getPresetFile ("User/" + name.trim());
    return file.isAChildOf (userFolder) && isInsideUserFolder (file) ? file : juce::File();
}

// The entry's folder is resolved, never the entry: a link lying in "User" is the user's own
// entry, whatever it points to, and a save or delete replaces or removes the link itself.
bool PresetManager::isInsideUserFolder (const juce::File& file) const
{
    const auto realFolder = realLocationOf (file.getParentDirectory()), realUserFolder = realLocationOf (userFolder);
    return realFolder != juce::File() && realUserFolder != juce::File()
           && (realFolder == realUserFolder || realFolder.isAChildOf (realUserFolder));
}
