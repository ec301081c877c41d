/*
 * Tests the host-facing save and restore of the whole processor. It checks the root element's
 * attributes and its two slot children, and round trips that reproduce the bytes. It covers
 * restores in which one slot or one baseline cannot be read, and the refusal of malformed input,
 * either whole or per slot. A randomized run feeds in thousands of mutated states. The HostState
 * fixture builds two distinct slots, so each check can tell which slot's data ended up where.
 */
#include "processor/SlotTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace slot_test_support;

// A processor with two distinct, named slots: A edited after its baseline (dirty), B active
// and clean, shortcuts off.
class HostState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        // A's baseline is taken before its edits, so those edits make A dirty.
        processor.captureSlotBaseline (0);
        setReal (processor, "inputGain", 5.0f);
        setReal (processor, "hpfHz", 150.0f);
        processor.setSlotPresetName (0, "User/Edited A");

        processor.switchToSlotB();
        setReal (processor, "inputGain", -5.0f);
        setReal (processor, "limiterButton", 2.0f);
        // presetApplied comes after B's edits and names B, and the final tick settles both slots'
        // dirty state before any test reads it.
        processor.presetApplied ("Factory/Bright B");
        processor.setUiShortcutsEnabled (false);
        processor.handleAsyncUpdate();
    }

    // Returns the full host state as getStateInformation writes it; the tests compare these blocks
    // byte for byte.
    static juce::MemoryBlock stateOf (KlomparAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    KlomparAudioProcessor processor;
};

TEST_F (HostState, WritesTheDocumentedAttributesInOrder)
{
    const auto xml = savedStateXml (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KLOMPARStateV1");

    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i) + "=" + xml->getAttributeValue (i).substring (0, 33));

    // A's baseline starts at 0.5 while B's starts at 0.4166. B's baseline was taken after its
    // inputGain was set to -5, and the first entry follows inputGain, as the baseline test below
    // checks.
    EXPECT_EQ (attributes.joinIntoString (" ").toStdString(),
               "isStateA=0 globalBypassOn=0 uiShortcutsEnabled=0 slotPresetA=User/Edited A "
               "slotPresetB=Factory/Bright B slotDirtyA=1 slotDirtyB=0 slotHasBaselineA=1 slotHasBaselineB=1 "
               "slotBaselineA01=0.500000000,0.500000000,0.5000000 slotBaselineB01=0.416666657,0.500000000,0.5000000 "
               "pluginVersion=1.5.0");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");
    // The slot text uses MemoryBlock's base64 form: a byte count, a dot, then the encoded bytes.
    EXPECT_TRUE (xml->getChildElement (0)->getAllSubText().matchesWildcard ("*.*", false));
}

TEST_F (HostState, RoundTripRestoresEverythingAndReproducesTheBytes)
{
    // These edits come after B's block was last stored, so the restore must show the live values.
    setReal (processor, "bypassOn", 1.0f);
    setReal (processor, "globalMix", 60.0f); // edited after the last save of B's block
    const auto saved = stateOf (processor);

    KlomparAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (restored.getActiveSlot(), 1);
    EXPECT_EQ (names (restored), names (processor));
    EXPECT_FALSE (restored.areUiShortcutsEnabled());
    EXPECT_EQ (realValue (restored, "bypassOn"), 1.0f);
    EXPECT_EQ (realValue (restored, "globalMix"), 60.0f);
    EXPECT_EQ (realValue (restored, "inputGain"), -5.0f);
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (restored.isSlotDirty (slot), processor.isSlotDirty (slot)) << slot;
        EXPECT_EQ (restored.getSlotDiffMask (slot), processor.getSlotDiffMask (slot)) << slot;
        for (const auto* id : { "inputGain", "hpfHz", "limiterButton", "globalMix" })
            EXPECT_EQ (slotValue (restored, slot, id), slotValue (processor, slot, id)) << slot << " " << id;
        // Baselines are compared with a tolerance because they pass through text.
        const auto expected = processor.getSlotBaseline (slot), actual = restored.getSlotBaseline (slot);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-9) << slot << " " << i;
    }
    // Both slots are dirty: A from the fixture's edits and B from the two edits above.
    EXPECT_TRUE (restored.isSlotDirty (0));
    EXPECT_TRUE (restored.isSlotDirty (1));

    // Saving the restored processor must give the same bytes.
    EXPECT_EQ (stateOf (restored), saved);
}

TEST (HostStateFresh, RestoringAFreshInstancesStateReproducesItsBytes)
{
    KlomparAudioProcessor fresh, other;
    juce::MemoryBlock first, second;
    fresh.getStateInformation (first);

    // Before the first preparation slot B's block is empty: restoring fills it from A.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int) first.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("STATE_B")->getAllSubText(), juce::MemoryBlock().toBase64Encoding());

    other.setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (other.getActiveSlot(), 0);
    // The restore fills B from A and gives it a baseline, so its values are finite.
    EXPECT_TRUE (other.hasSlotBaseline (1));
    EXPECT_TRUE (std::isfinite (slotValue (other, 1, "globalMix")));

    // A restore leaves both slots with a baseline (their own values when none was stored), so
    // the baseline attributes of a slot that had none are the one difference after a round
    // trip; from then on the state is a fixed point, byte for byte.
    KlomparAudioProcessor prepared, again, thirdTime;
    prepared.prepareToPlay (44100.0, 512);
    prepared.getStateInformation (first);
    again.setStateInformation (first.getData(), (int) first.getSize());
    again.getStateInformation (second);

    // Strips the four baseline attributes, the only ones expected to differ between the first save
    // and the restored one.
    const auto withoutBaselines = [] (const juce::MemoryBlock& block)
    {
        auto stateXml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        for (auto* name : { "slotHasBaselineA", "slotHasBaselineB", "slotBaselineA01", "slotBaselineB01" })
            stateXml->removeAttribute (name);
        return stateXml->toString().toStdString();
    };
    EXPECT_EQ (withoutBaselines (first), withoutBaselines (second));

    juce::MemoryBlock third;
    thirdTime.setStateInformation (second.getData(), (int) second.getSize());
    thirdTime.getStateInformation (third);
    // By the second round trip the state must come back exactly.
    EXPECT_EQ (third, second);
}

//==============================================================================
// Restoring a state that one slot of cannot be read: the other slot fills both and is active.
struct MissingSlotCase
{
    // removed names the slot child to delete; isStateA is set so that the deleted slot is the one
    // named as active.
    const char* removed;
    const char* isStateA;
    int expectedActive;
    float expectedInputGain;
};

class HostStateMissingSlot : public HostState, public ::testing::WithParamInterface<MissingSlotCase> {};

TEST_P (HostStateMissingSlot, TheOtherSlotFillsBothAndBecomesActive)
{
    const auto& c = GetParam();
    auto xml = savedStateXml (processor);
    // The second argument deletes the removed element as well as detaching it.
    xml->removeChildElement (xml->getChildByName (c.removed), true);
    xml->setAttribute ("isStateA", c.isStateA);

    KlomparAudioProcessor restored;
    restore (restored, *xml);
    EXPECT_EQ (restored.getActiveSlot(), c.expectedActive);
    EXPECT_EQ (realValue (restored, "inputGain"), c.expectedInputGain);
    EXPECT_EQ (slotValue (restored, 0, "inputGain"), c.expectedInputGain);
    EXPECT_EQ (slotValue (restored, 1, "inputGain"), c.expectedInputGain);
    // Both slots also carry the surviving slot's preset name.
    EXPECT_EQ (names (restored).first, names (restored).second);
}

INSTANTIATE_TEST_SUITE_P (Table, HostStateMissingSlot, ::testing::Values (
    MissingSlotCase { "STATE_B", "0", 0, 5.0f },
    MissingSlotCase { "STATE_A", "1", 1, -5.0f }));

//==============================================================================
// Baseline data that cannot be trusted restores the slot clean, with its own values as baseline.
struct BaselineCase
{
    const char* description;
    const char* attribute;
    // The replacement text, or "<remove>" to delete the attribute instead.
    juce::String value;
};

class HostStateBaseline : public HostState, public ::testing::WithParamInterface<BaselineCase> {};

TEST_P (HostStateBaseline, MalformedBaselineRestoresTheSlotClean)
{
    const auto& c = GetParam();
    auto xml = savedStateXml (processor);
    // A is made active, so the restored live values are A's and can be compared with its baseline.
    xml->setAttribute ("isStateA", "1");
    // A's saved dirty flag is 1, so a clean result shows that the baseline was replaced, not
    // merely matched.
    ASSERT_EQ (xml->getStringAttribute ("slotDirtyA"), "1");
    if (c.value == "<remove>")
        xml->removeAttribute (c.attribute);
    else
        xml->setAttribute (c.attribute, c.value);

    KlomparAudioProcessor restored;
    restore (restored, *xml);
    ASSERT_EQ (restored.getActiveSlot(), 0) << c.description;
    EXPECT_FALSE (restored.isSlotDirty (0)) << c.description;
    EXPECT_EQ (restored.getSlotDiffMask (0), 0) << c.description;
    EXPECT_TRUE (restored.hasSlotBaseline (0));
    // The replacement baseline is A's own restored values, so its first entry equals inputGain's
    // normalised value.
    EXPECT_EQ (restored.getSlotBaseline (0)[0], parameter (restored, "inputGain").getValue()) << c.description;
}

// The empty-piece and word lists have thirteen entries, with one piece unreadable. The first list
// has only twelve.
INSTANTIATE_TEST_SUITE_P (Table, HostStateBaseline, ::testing::Values (
    BaselineCase { "twelve values", "slotBaselineA01", "0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5" },
    BaselineCase { "an empty piece", "slotBaselineA01", "0.5,,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5" },
    BaselineCase { "a word", "slotBaselineA01", "0.5,x,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5" },
    BaselineCase { "no baseline flag", "slotHasBaselineA", "0" },
    BaselineCase { "baseline flag missing", "slotHasBaselineA", "<remove>" },
    BaselineCase { "baseline missing", "slotBaselineA01", "<remove>" }));

//==============================================================================
TEST_F (HostState, BypassIsRestoredOnlyWhenStoredAndRootTagCaseIsIgnored)
{
    auto xml = savedStateXml (processor);
    // A lower-case root tag is still accepted.
    xml->setTagName ("klomparstatev1");
    // Without globalBypassOn, the restore must leave the existing bypass of 1 alone.
    xml->removeAttribute ("globalBypassOn");

    KlomparAudioProcessor restored;
    setReal (restored, "bypassOn", 1.0f);
    restore (restored, *xml);
    EXPECT_EQ (restored.getActiveSlot(), 1) << "accepted";
    EXPECT_EQ (realValue (restored, "bypassOn"), 1.0f);

    xml->setAttribute ("globalBypassOn", "0");
    restore (restored, *xml);
    EXPECT_EQ (realValue (restored, "bypassOn"), 0.0f);
    xml->setAttribute ("globalBypassOn", "1");
    restore (restored, *xml);
    EXPECT_EQ (realValue (restored, "bypassOn"), 1.0f);
}

//==============================================================================
// Bad input from the host. Whole refusals leave the processor's saved state byte for byte as it
// was; a refused slot is replaced by the other one.
enum class Outcome { unchanged, slotBCopiesA };

struct BadInputCase
{
    const char* description;
    std::function<juce::MemoryBlock (juce::MemoryBlock saved)> corrupt;
    Outcome outcome;
};

// Parses a host state blob back to XML.
juce::XmlElement xmlOf (const juce::MemoryBlock& b)
{
    return *juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
}

// Rewrites a state by editing its XML and converting it back to binary.
juce::MemoryBlock withXml (const juce::MemoryBlock& saved, const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = xmlOf (saved);
    edit (xml);
    return binaryOf (xml);
}

// Replaces a slot child's content with the given text, which stands where the base64 block would
// be.
juce::MemoryBlock withSlotText (const juce::MemoryBlock& saved, const char* slot, const juce::String& text)
{
    return withXml (saved, [&] (juce::XmlElement& xml)
    {
        auto* child = xml.getChildByName (slot);
        child->deleteAllChildElements();
        child->addTextElement (text);
    });
}

// Slot B holding the given slot XML as its block.
juce::MemoryBlock withSlotXml (const juce::MemoryBlock& saved, const juce::String& slotXml)
{
    // Builds the block in the layout getXmlFromBinary reads: four magic bytes, the text length as
    // a little-endian 32-bit value, the text, and a closing zero byte.
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto text = slotXml.toStdString();
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return withSlotText (saved, "STATE_B", block.toBase64Encoding());
}

// Returns depth nested empty a elements; a depth of 2 gives <a><a></a></a>.
std::string nestedElements (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// The rows up to the 100-deep nesting case break the whole state and must change nothing. The
// later rows break only slot B, which must then be refused and filled from A. "header only" keeps
// the first 8 bytes, that is the magic and the length. "length past the data" raises that length.
// "not XML" overwrites the first 8 bytes of the text.
const BadInputCase badInputs[] = {
    { "empty", [] (juce::MemoryBlock) { return juce::MemoryBlock(); }, Outcome::unchanged },
    { "truncated", [] (juce::MemoryBlock b) { b.setSize (b.getSize() / 2); return b; }, Outcome::unchanged },
    { "header only", [] (juce::MemoryBlock b) { b.setSize (8); return b; }, Outcome::unchanged },
    { "wrong magic", [] (juce::MemoryBlock b) { static_cast<char*> (b.getData())[0] = 'X'; return b; }, Outcome::unchanged },
    { "length past the data", [] (juce::MemoryBlock b) { static_cast<juce::uint32*> (b.getData())[1] += 100; return b; }, Outcome::unchanged },
    { "over 4 MiB", [] (juce::MemoryBlock b) { b.setSize (4 * 1024 * 1024 + 1, true); return b; }, Outcome::unchanged },
    { "not XML", [] (juce::MemoryBlock b) { b.copyFrom ("<<<<<<<<", 8, 8); return b; }, Outcome::unchanged },
    { "wrong root", [] (juce::MemoryBlock b) { return withXml (b, [] (juce::XmlElement& x) { x.setTagName ("KLOMPARStateV2"); }); }, Outcome::unchanged },
    { "slot blocks as root", [] (juce::MemoryBlock b) { return withXml (b, [] (juce::XmlElement& x) { x.setTagName ("KLOMPARParamsV1"); }); }, Outcome::unchanged },
    { "both slots empty", [] (juce::MemoryBlock b) { return withSlotText (withSlotText (b, "STATE_A", ""), "STATE_B", ""); }, Outcome::unchanged },
    { "entity bomb", [] (juce::MemoryBlock b)
      {
          // Each entity expands to ten copies of the one before, so every &d; in slotPresetA
          // stands for 10,000 characters. The blob is then written out by hand in the binary XML
          // layout.
          const juce::String text = "<!DOCTYPE k [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                                    + xmlOf (b).toString (juce::XmlElement::TextFormat().withoutHeader().singleLine())
                                          .replace ("slotPresetA=\"", "slotPresetA=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;");
          juce::MemoryBlock out;
          juce::MemoryOutputStream stream (out, false);
          stream.write ("VC2!", 4);
          // The length counts UTF-8 bytes, not characters.
          stream.writeInt ((int) text.getNumBytesAsUTF8());
          stream << text;
          stream.writeByte (0);
          stream.flush();
          return out;
      }, Outcome::unchanged },
    { "nesting bomb", [] (juce::MemoryBlock b)
      {
          // Adds a 100-deep nest of elements under the root.
          return withXml (b, [] (juce::XmlElement& x) { x.addChildElement (juce::parseXML (nestedElements (100)).release()); });
      }, Outcome::unchanged },
    { "count of 0", [] (juce::MemoryBlock b) { return withSlotText (b, "STATE_B", "0.abc"); }, Outcome::slotBCopiesA },
    { "count over 1 MiB", [] (juce::MemoryBlock b) { return withSlotText (b, "STATE_B", "1048577.abc"); }, Outcome::slotBCopiesA },
    { "count not a number", [] (juce::MemoryBlock b) { return withSlotText (b, "STATE_B", "-5.abc"); }, Outcome::slotBCopiesA },
    { "no count", [] (juce::MemoryBlock b) { return withSlotText (b, "STATE_B", "abcdef"); }, Outcome::slotBCopiesA },
    { "text over 2 M characters", [] (juce::MemoryBlock b)
      { return withSlotText (b, "STATE_B", "4." + juce::String::repeatedString ("A", 2 * 1024 * 1024)); }, Outcome::slotBCopiesA },
    { "non-numeric value", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"loud\"/></KLOMPARParamsV1>"); }, Outcome::slotBCopiesA },
    { "non-finite value", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1e999\"/></KLOMPARParamsV1>"); }, Outcome::slotBCopiesA },
    { "duplicate id", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARParamsV1><PARAM id=\"globalMix\" value=\"1\"/><PARAM id=\"globalMix\" value=\"2\"/></KLOMPARParamsV1>"); }, Outcome::slotBCopiesA },
    { "unknown id", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARParamsV1><PARAM id=\"drive\" value=\"1\"/></KLOMPARParamsV1>"); }, Outcome::slotBCopiesA },
    { "host state as slot", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARStateV1/>"); }, Outcome::slotBCopiesA },
    { "slot nesting bomb", [] (juce::MemoryBlock b)
      { return withSlotXml (b, "<KLOMPARParamsV1>" + juce::String (nestedElements (5000)) + "</KLOMPARParamsV1>"); }, Outcome::slotBCopiesA },
};

class HostStateBadInput : public HostState, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P (HostStateBadInput, IsRefusedWholeOrPerSlot)
{
    const auto& c = GetParam();
    // A is made active, so a refused slot B must take A's data.
    processor.switchToSlotA();
    const auto before = stateOf (processor);
    const auto corrupted = c.corrupt (before);

    processor.setStateInformation (corrupted.getData(), (int) corrupted.getSize());

    if (c.outcome == Outcome::unchanged)
    {
        EXPECT_EQ (stateOf (processor), before) << c.description;
    }
    else
    {
        EXPECT_EQ (processor.getActiveSlot(), 0) << c.description;
        // B's inputGain of 5 and its preset name both come from A.
        EXPECT_EQ (slotValue (processor, 1, "inputGain"), 5.0) << c.description;
        EXPECT_EQ (names (processor).second, "User/Edited A") << c.description;
    }
}

// Test names may hold only letters, digits and underscores, so each description is reduced to
// letters and digits.
INSTANTIATE_TEST_SUITE_P (Table, HostStateBadInput, ::testing::ValuesIn (badInputs),
                          [] (const auto& testInfo) { return juce::String (testInfo.param.description).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString(); });

TEST_F (HostState, NullDataIsIgnored)
{
    const auto before = stateOf (processor);
    // A null pointer, a zero size and a negative size must each be ignored.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (before.getData(), 0);
    processor.setStateInformation (before.getData(), -1);
    EXPECT_EQ (stateOf (processor), before);
}

//==============================================================================
// Thousands of mutated copies of a real state, mutated at three levels (raw bytes, the XML of
// the state, the bytes of a slot block). Whatever arrives, the processor keeps working and keeps
// saving a state that restores.
TEST_F (HostState, SurvivesMutatedStates)
{
    const auto original = stateOf (processor);
    const auto originalXml = xmlOf (original);
    // A fixed seed makes every run apply the same mutations.
    std::mt19937 random (20240611);
    // Returns a number below n, or 0 when n is 0, which keeps the modulo from dividing by zero.
    const auto pick = [&] (size_t n) { return n == 0 ? size_t { 0 } : (size_t) (random() % n); };

    // Applies one to four random edits at or after byte from, so the bytes before it survive. Each
    // edit does one of four things: overwrites a byte, flips one bit, truncates the block, or
    // inserts 1 to 7 characters from a set common in XML and numbers.
    const auto mutateBytes = [&] (juce::MemoryBlock block, size_t from)
    {
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        // The loop also stops once the block has shrunk to from bytes.
        for (int edits = 1 + (int) pick (4); --edits >= 0 && block.getSize() > from;)
        {
            const auto at = from + pick (block.getSize() - from);
            switch (pick (4))
            {
                case 0:  bytes[at] = (juce::uint8) random(); break;
                case 1:  bytes[at] ^= (juce::uint8) (1u << pick (8)); break;
                // Truncation and insertion may move the data, so the pointer is read again.
                case 2:  block.setSize (at, false); bytes = static_cast<juce::uint8*> (block.getData()); break;
                default: block.insert ("<\"&.,-9e", 1 + pick (7), at); bytes = static_cast<juce::uint8*> (block.getData()); break;
            }
        }
        return block;
    };

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;

    for (int i = 0; i < 3000; ++i)
    {
        juce::MemoryBlock mutated;
        // The three kinds take turns: raw bytes of the whole blob, the state's XML text before it
        // is wrapped, and the bytes inside one slot block.
        switch (i % 3)
        {
            case 0:
                mutated = mutateBytes (original, 0);
                break;
            case 1:
            {
                const auto text = originalXml.toString (juce::XmlElement::TextFormat().singleLine());
                // The first 40 bytes of the text are never mutated.
                auto changed = mutateBytes (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 40);
                changed.append ("", 1);
                mutated.append ("VC2!", 4);
                // The length excludes the closing zero that was just appended.
                const auto length = (juce::uint32) changed.getSize() - 1;
                mutated.append (&length, 4);
                mutated.append (changed.getData(), changed.getSize());
                break;
            }
            default:
            {
                // These rows run at i = 2, 5, 8 and so on, so the slot alternates between A and B.
                const char* slot = i % 2 == 0 ? "STATE_A" : "STATE_B";
                juce::MemoryBlock inner;
                inner.fromBase64Encoding (originalXml.getChildByName (slot)->getAllSubText());
                // Starting at offset 8 leaves the slot block's magic and length header intact.
                mutated = withSlotText (original, slot, mutateBytes (inner, 8).toBase64Encoding());
                break;
            }
        }

        processor.setStateInformation (mutated.getData(), (int) mutated.getSize());

        // On every hundredth state a silent block is processed and the notifier ticks, which shows
        // the processor still runs with whatever it accepted.
        if (i % 100 == 0)
        {
            audio.clear();
            processor.processBlock (audio, midi);
            processor.handleAsyncUpdate();
        }
    }

    juce::MemoryBlock a, b;
    // Both slots must still yield a readable block.
    EXPECT_TRUE (processor.getSlotStateBlob (0, a));
    EXPECT_TRUE (processor.getSlotStateBlob (1, b));

    const auto final = stateOf (processor);
    KlomparAudioProcessor restored;
    restored.setStateInformation (final.getData(), (int) final.getSize());
    // The final state must restore to the same bytes.
    EXPECT_EQ (stateOf (restored), final);
}
} // namespace
