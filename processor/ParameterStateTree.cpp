/*
 * Turns stored parameter state, given as binary or text XML, into a complete parameter tree, and
 * edits such trees. Raw data first passes parseBinaryXmlSafely or parseXmlTextSafely, which reject
 * bad lengths, invalid UTF-8, declarations and too-deep nesting before the XML parser runs.
 * readIncomingParameterState then checks the element shape and numbers, builds a ValueTree,
 * rewrites old filter-off values for slots, snaps each value to its range, drops unknown,
 * duplicate and excluded entries and appends defaults for parameters with no entry. The remaining
 * functions write, copy and remove PARAM entries by their id property.
 */
#include "processor/ParameterStateTree.h"

#include "processor/ParameterIds.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
// Root property marking a tree whose filters already use the off values 0 and 20001, so a 10 Hz or
// 20 kHz in it is a real cut-off.
const juce::Identifier filterOffSentinelsVersion ("filterOffSentinelsVersion");

// Before the filters had off positions, these cut-offs stood for "off".
constexpr float legacyHighPassOffHz = 10.0f;
constexpr float legacyLowPassOffHz  = 20000.0f;
constexpr float legacyOffTolerance  = 0.0001f;
// The current off values, equal to highPassOffHz and lowPassOffHz.
constexpr double migratedHighPassOffHz = 0.0;
constexpr double migratedLowPassOffHz  = 20001.0;

bool isParam (const juce::ValueTree& node) { return node.getType() == paramType; }

// Root properties that no stored parameter state keeps.
void removeVolatileRootProperties (juce::ValueTree& tree)
{
    tree.removeProperty ("isStateA", nullptr);
    tree.removeProperty ("presetName", nullptr);
}

// The parameter's real value at its default: normalised default clamped to 0..1, converted
// through the range, then made legal.
double defaultRealValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    // The snap applies each range's own rounding, so for the high-pass the default comes out as 0.
    return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

// Clamped to the range in double precision, then snapped by the range's legal-value rule.
double legalRealValue (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamping in double before the cast keeps a stored 1e300 from overflowing the float. Example:
    // for the high-pass 5 stays 5, then rounds below 10 and snaps to 0 (off); for the low-pass
    // 20000.6 snaps to 20001 (off).
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return (double) range.snapToLegalValue ((float) clamped);
}

template <typename Visit>
void forEachParameterInHostOrder (const juce::AudioProcessorValueTreeState& state, Visit&& visit)
{
    // Host order is the processor's parameter order; parameters that are not ranged are skipped.
    for (auto* p : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            visit (*ranged);
}

void migrateFilterOffSentinelsInNode (juce::ValueTree node)
{
    if (isParam (node))
    {
        const auto id = node[idProperty].toString();
        const auto value = (float) (double) node[valueProperty];

        // Only values within 0.0001 of 10 Hz (high-pass) or 20 kHz (low-pass) change; a missing
        // value reads as 0 and 10.5 Hz stays a cut-off.
        if (id == ParameterIds::hpfHz && std::abs (value - legacyHighPassOffHz) <= legacyOffTolerance)
            node.setProperty (valueProperty, migratedHighPassOffHz, nullptr);
        else if (id == ParameterIds::lpfHz && std::abs (value - legacyLowPassOffHz) <= legacyOffTolerance)
            node.setProperty (valueProperty, migratedLowPassOffHz, nullptr);
    }

    for (auto child : node)
        migrateFilterOffSentinelsInNode (child);
}
} // namespace

//==============================================================================
bool parseStrictNumber (const juce::String& text, double& out)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    // Grammar: optional sign, digits with an optional fraction, at least one digit in all, then an
    // optional exponent with its own digits, then nothing. "-.5", "5." and "2e-3" pass; ".", "1e",
    // "0x10" and "nan" fail.
    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;
    while (isDigit (*p)) { ++p; ++digits; }

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p)) { ++p; ++digits; }
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;

        int exponentDigits = 0;
        while (isDigit (*p)) { ++p; ++exponentDigits; }

        if (exponentDigits == 0)
            return false;
    }

    // Trailing text such as "12abc" or "1.2.3" fails instead of being read as a prefix.
    if (! p.isEmpty())
        return false;

    // JUCE's reader uses the "C" locale whatever locale the host has set.
    const auto value = trimmed.getDoubleValue();
    // A result that is not finite is rejected; out is left unchanged on every failure.
    if (! std::isfinite (value))
        return false;

    out = value;
    return true;
}

bool validateParameterStateXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state)
{
    // Tags are compared exactly, as completion and the bypass stripping find entries by their
    // exact tag: an entry they would not see must not pass as one.
    if (xml.getTagName() != parameterStateType)
        return false;

    // Keeps the first value per id; a repeated id passes only with an equal value, so completion
    // keeping the first entry cannot change the result.
    std::map<juce::String, double> seen;

    for (auto* child : xml.getChildIterator())
    {
        if (child->isTextElement() || child->getTagName() != paramType.toString())
            return false;

        // Nested elements fail, and both id and value must be present; other attributes are
        // allowed.
        if (child->getNumChildElements() != 0
            || ! child->hasAttribute (idProperty.toString())
            || ! child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty.toString());
        if (id.isEmpty() || state.getParameter (id) == nullptr)
            return false;

        double value = 0.0;
        if (! parseStrictNumber (child->getStringAttribute (valueProperty.toString()), value))
            return false;

        if (const auto [it, inserted] = seen.emplace (id, value); ! inserted && it->second != value)
            return false;
    }

    return true;
}

bool completeParameterTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state,
                            const juce::StringArray& excludedIds)
{
    if (! tree.isValid() || tree.getType() != juce::Identifier (parameterStateType))
        return false;

    // The tree is replaced by the copy only at the end, so an unparsable value returns false with
    // the caller's tree untouched.
    auto completed = tree.createCopy();
    juce::StringArray taken;

    for (int i = 0; i < completed.getNumChildren();)
    {
        auto child = completed.getChild (i);
        if (! isParam (child))
        {
            ++i;
            continue;
        }

        const auto id = child[idProperty].toString();
        auto* parameter = state.getParameter (id);

        // Unknown ids, excluded ids and repeats of an id already kept are removed, so the first
        // entry per id wins; i stays put because the next child shifts into slot i.
        if (parameter == nullptr || excludedIds.contains (id) || taken.contains (id))
        {
            completed.removeChild (i, nullptr);
            continue;
        }

        double value = 0.0;
        if (! parseStrictNumber (child[valueProperty].toString(), value))
            return false;

        // The value becomes a clamped, snapped double; "9.4" for the high-pass becomes 0.
        child.setProperty (valueProperty, legalRealValue (*parameter, value), nullptr);
        taken.add (id);
        ++i;
    }

    forEachParameterInHostOrder (state, [&] (const juce::RangedAudioParameter& parameter)
    {
        const auto id = parameter.getParameterID();
        if (! excludedIds.contains (id) && ! taken.contains (id))
            writeParamValue (completed, id, defaultRealValue (parameter));
    });

    tree = completed;
    return true;
}

juce::ValueTree readIncomingParameterState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state,
                                            IncomingState destination)
{
    if (! validateParameterStateXml (xml, state))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    // Only slot states are migrated and lose their bypass entry; migration runs on the raw values
    // before completion snaps them.
    const auto forSlot = destination == IncomingState::slot;
    if (forSlot)
        migrateFilterOffSentinels (tree);

    if (! completeParameterTree (tree, state, forSlot ? juce::StringArray { ParameterIds::bypassOn } : juce::StringArray {}))
        return {};

    removeVolatileRootProperties (tree);
    return tree;
}

void writeParamValue (juce::ValueTree& tree, const juce::String& id, double value)
{
    // Matches any direct child with this id property, whatever its type; only when none exists is
    // a new PARAM entry appended.
    auto entry = tree.getChildWithProperty (idProperty, id);
    if (! entry.isValid())
    {
        entry = juce::ValueTree (paramType);
        entry.setProperty (idProperty, id, nullptr);
        tree.appendChild (entry, nullptr);
    }

    entry.setProperty (valueProperty, value, nullptr);
}

void writeDefaultValuesToTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state)
{
    for (auto child : tree)
    {
        if (isParam (child))
            if (auto* parameter = state.getParameter (child[idProperty].toString()))
                child.setProperty (valueProperty, defaultRealValue (*parameter), nullptr);

        writeDefaultValuesToTree (child, state);
    }
}

bool carryParamFromTree (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id)
{
    // Target entries go first, so when the source has none the target ends up without an entry for
    // the id and false is returned.
    removeParamsWithId (target, id);

    for (const auto& child : source)
    {
        if (isParam (child) && child[idProperty].toString() == id)
        {
            target.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void removeParamsWithId (juce::ValueTree& tree, const juce::String& id)
{
    // Walks backwards so a removal never shifts a child not yet visited; only direct children are
    // checked.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (isParam (child) && child[idProperty].toString() == id)
            tree.removeChild (i, nullptr);
    }
}

void stripVolatileStateItems (juce::ValueTree& tree)
{
    removeVolatileRootProperties (tree);
    removeParamsWithId (tree, ParameterIds::bypassOn);
}

void migrateFilterOffSentinels (juce::ValueTree& tree)
{
    // A marked tree is left alone, so a real 10 Hz or 20 kHz in it is not turned off by a second
    // call; the mark is set even when nothing changed.
    if (! tree.isValid() || tree.hasProperty (filterOffSentinelsVersion))
        return;

    migrateFilterOffSentinelsInNode (tree);
    tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
}

//==============================================================================
bool isXmlSafeToParse (const char* utf8, size_t numBytes)
{
    const auto startsWith = [&] (size_t at, const char* token)
    {
        const auto length = std::strlen (token);
        return at + length <= numBytes && std::memcmp (utf8 + at, token, length) == 0;
    };
    const auto skipPast = [&] (size_t from, const char* terminator) -> size_t
    {
        for (auto i = from; i < numBytes; ++i)
            if (startsWith (i, terminator))
                return i + std::strlen (terminator);
        return numBytes;
    };

    // Counts element nesting the way a parser would see it. Markup inside comments, CDATA and
    // quoted attribute values is skipped; overcounting in odd input only makes us stricter.
    int depth = 0;
    // depth counts open elements: opening tags that are not self-closing raise it, closing tags
    // lower it; an unterminated comment or tag ends the scan.
    for (size_t i = 0; i < numBytes;)
    {
        if (utf8[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (i, "<!--"))        { i = skipPast (i + 4, "-->"); continue; }
        if (startsWith (i, "<![CDATA["))   { i = skipPast (i + 9, "]]>"); continue; }
        if (startsWith (i, "<?"))          { i = skipPast (i + 2, "?>"); continue; }
        if (startsWith (i, "<!"))          return false; // DOCTYPE or other declarations
        if (startsWith (i, "</"))          { --depth; i = skipPast (i + 2, ">"); continue; }

        char quote = 0;
        bool selfClosing = false;
        // Scans to the closing ">" outside quotes, so a ">" inside an attribute value does not end
        // the tag.
        for (++i; i < numBytes; ++i)
        {
            const auto c = utf8[i];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                // A tag ending in "/>" leaves depth unchanged; i - 1 is at least the '<' position,
                // so the read stays in bounds.
                selfClosing = utf8[i - 1] == '/';
                ++i;
                break;
            }
        }

        if (! selfClosing && ++depth > maxTrustedXmlDepth)
            return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseBinaryXmlSafely (const void* data, size_t numBytes)
{
    constexpr size_t headerBytes = 8;
    // At least one byte past the 8-byte header is required, and the size must fit an int because
    // the UTF-8 check and String::fromUTF8 take int lengths.
    if (data == nullptr || numBytes <= headerBytes || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    // The text must lie wholly inside the data and be valid UTF-8: the framework's reader would
    // otherwise cut it short silently or decode past its end.
    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto* text = bytes + headerBytes;
    // Example: with 100 bytes in all, 92 follow the header, so a stated length of 95 fails; a zero
    // length fails too.
    if (textBytes == 0 || textBytes > numBytes - headerBytes
        || ! juce::CharPointer_UTF8::isValidString (text, (int) textBytes)
        || ! isXmlSafeToParse (text, textBytes))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) textBytes));
}

std::unique_ptr<juce::XmlElement> parseXmlTextSafely (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    // The scan covers the UTF-8 form of the text up to its first null byte.
    if (! isXmlSafeToParse (utf8, std::strlen (utf8)))
        return {};

    return juce::parseXML (text);
}
