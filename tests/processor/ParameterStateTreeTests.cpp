/*
 * Checks the helpers that read, check and rewrite the processor's parameter state as XML and
 * ValueTree. The helpers cover a strict number parser and a validator for a KLOMPARParamsV1 root
 * with PARAM children. They also cover completion, which drops unknown or later duplicate entries,
 * adjusts values to legal ones and adds missing parameters in host order. The rest write defaults,
 * migrate old filter-off values, carry and strip bypass entries, check raw XML text before parsing
 * and read binary XML. Most tests build trees from XML strings and compare ids and values against
 * a live processor's parameter state, which supplies the known ids, ranges and defaults.
 */
#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterStateTree.h"

#include <gtest/gtest.h>

namespace
{
struct NumberCase
{
    const char* text;
    bool accepted;
    double value;
};

class StrictNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P (StrictNumber, AcceptsOnlyPlainFiniteDecimals)
{
    const auto& c = GetParam();
    // The sentinel shows that a refused text leaves the output untouched, and the second check
    // relies on that.
    double value = -12345.0;
    EXPECT_EQ (parseStrictNumber (c.text, value), c.accepted) << c.text;
    EXPECT_DOUBLE_EQ (value, c.accepted ? c.value : -12345.0) << c.text;
}

// Surrounding spaces, a sign, an exponent in either case and a leading or trailing dot are
// accepted. A lone dot or sign, a dangling exponent, commas, hex, inf and nan are refused, as are
// an inner space, a double sign and 1e400, which overflows a double.
INSTANTIATE_TEST_SUITE_P (Table, StrictNumber, ::testing::Values (
    NumberCase { " 7 ", true, 7.0 },
    NumberCase { "+1.5e-3", true, 0.0015 },
    NumberCase { ".5", true, 0.5 },
    NumberCase { "5.", true, 5.0 },
    NumberCase { "-20001", true, -20001.0 },
    NumberCase { "2E+2", true, 200.0 },
    NumberCase { "0.123456789", true, 0.123456789 },
    NumberCase { ".", false, 0 },
    NumberCase { "", false, 0 },
    NumberCase { "-", false, 0 },
    NumberCase { "1e", false, 0 },
    NumberCase { "e5", false, 0 },
    NumberCase { "1,5", false, 0 },
    NumberCase { "0x10", false, 0 },
    NumberCase { "inf", false, 0 },
    NumberCase { "nan", false, 0 },
    NumberCase { "1e400", false, 0 },
    NumberCase { "1 2", false, 0 },
    NumberCase { "--1", false, 0 }));

//==============================================================================
// One processor for the whole file: its parameter state is what the functions check against.
class StateTreeTest : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, so every test works against a freshly
    // constructed processor's state.
    KlomparAudioProcessor processor;
    // This binds after processor because members are initialised in the order they are declared;
    // declaring it first would bind to an object not yet built.
    juce::AudioProcessorValueTreeState& state = processor.parameters;

    static juce::ValueTree treeFromXml (const char* xml)
    {
        auto element = juce::parseXML (juce::String (xml));
        // Text that does not parse gives an invalid ValueTree instead of a crash, so tests can
        // pass it on unchanged.
        return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree {};
    }

    // Collects the "id" property of each direct child in order; a child without one adds an empty
    // string.
    static juce::StringArray idsOf (const juce::ValueTree& tree)
    {
        juce::StringArray ids;
        for (const auto& child : tree)
            ids.add (child["id"].toString());
        return ids;
    }
};

struct ValidationCase
{
    const char* description;
    const char* xml;
    bool valid;
};

class ValidateXml : public StateTreeTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P (ValidateXml, RefusesAnythingButKnownStrictParams)
{
    const auto& c = GetParam();
    auto xml = juce::parseXML (juce::String (c.xml));
    ASSERT_NE (xml, nullptr) << c.description;
    EXPECT_EQ (validateParameterStateXml (*xml, state), c.valid) << c.description;
}

// Tag names and ids are case-sensitive. A root with attributes but no children is valid, and extra
// PARAM attributes are allowed. A repeated id passes only when both values are the same number
// ("3" and "3.0"). Text, nested children, a missing value, or an empty, unknown or non-numeric
// entry makes the whole state invalid.
INSTANTIATE_TEST_SUITE_P (Table, ValidateXml, ::testing::Values (
    ValidationCase { "root tag in another case", "<klomparparamsv1><PARAM id=\"inputGain\" value=\"1\"/></klomparparamsv1>", false },
    ValidationCase { "lower-case param", "<KLOMPARParamsV1><param id=\"inputGain\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "no children", "<KLOMPARParamsV1 foo=\"bar\"/>", true },
    ValidationCase { "extra attributes", "<KLOMPARParamsV1><PARAM id=\"hpfHz\" value=\"20\" x=\"y\"/></KLOMPARParamsV1>", true },
    ValidationCase { "same id, same number", "<KLOMPARParamsV1><PARAM id=\"globalMix\" value=\"3\"/><PARAM id=\"globalMix\" value=\"3.0\"/></KLOMPARParamsV1>", true },
    ValidationCase { "same id, other number", "<KLOMPARParamsV1><PARAM id=\"globalMix\" value=\"3\"/><PARAM id=\"globalMix\" value=\"4\"/></KLOMPARParamsV1>", false },
    ValidationCase { "other root", "<KLOMPARStateV1/>", false },
    ValidationCase { "other child", "<KLOMPARParamsV1><PRESET id=\"inputGain\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "text child", "<KLOMPARParamsV1>hello<PARAM id=\"inputGain\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "param with a child", "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1\"><X/></PARAM></KLOMPARParamsV1>", false },
    ValidationCase { "param with text", "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1\">1</PARAM></KLOMPARParamsV1>", false },
    ValidationCase { "no value", "<KLOMPARParamsV1><PARAM id=\"inputGain\"/></KLOMPARParamsV1>", false },
    ValidationCase { "empty id", "<KLOMPARParamsV1><PARAM id=\"\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "unknown id", "<KLOMPARParamsV1><PARAM id=\"drive\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "id in another case", "<KLOMPARParamsV1><PARAM id=\"INPUTGAIN\" value=\"1\"/></KLOMPARParamsV1>", false },
    ValidationCase { "value not a number", "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"5x\"/></KLOMPARParamsV1>", false },
    ValidationCase { "value not finite", "<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"1e999\"/></KLOMPARParamsV1>", false }));

//==============================================================================
TEST_F (StateTreeTest, CompletionKeepsFirstLegalEntriesThenAddsDefaultsInHostOrder)
{
    // The same input is completed twice: once keeping bypass and once with bypass excluded.
    for (const bool excludeBypass : { false, true })
    {
        auto tree = treeFromXml ("<KLOMPARParamsV1>"
                                 "<PARAM id=\"globalMix\" value=\"150\"/><PARAM id=\"drive\" value=\"1\"/>"
                                 "<PARAM id=\"globalMix\" value=\"20\"/><PARAM id=\"hpfHz\" value=\"5\"/>"
                                 "<PARAM id=\"bypassOn\" value=\"1\"/></KLOMPARParamsV1>");
        const juce::StringArray excluded = excludeBypass ? juce::StringArray { ParameterIds::bypassOn } : juce::StringArray {};
        ASSERT_TRUE (completeParameterTree (tree, state, excluded));

        // Kept entries stay in their original order: the first globalMix, then hpfHz, then
        // bypassOn. The unknown "drive" and the second globalMix are dropped. Missing parameters
        // follow in host order.
        juce::StringArray expectedIds { "globalMix", "hpfHz" };
        if (! excludeBypass)
            expectedIds.add ("bypassOn");
        for (auto* id : ParameterIds::hostOrder)
            if (! expectedIds.contains (id) && ! excluded.contains (id))
                expectedIds.add (id);

        EXPECT_EQ (idsOf (tree), expectedIds);
        // 150 is brought down to 100, and hpfHz 5 becomes 0 because it is below the 9.5 Hz
        // threshold, so it reads as off.
        EXPECT_EQ ((double) tree.getChild (0)["value"], 100.0);
        EXPECT_EQ ((double) tree.getChild (1)["value"], 0.0);
        EXPECT_EQ ((double) tree.getChildWithProperty ("id", "inputGain")["value"], 0.0);
        // Added defaults include lpfHz at 20001, its off value.
        EXPECT_EQ ((double) tree.getChildWithProperty ("id", "lpfHz")["value"], 20001.0);
        EXPECT_EQ ((double) tree.getChildWithProperty ("id", "klmpPedalKlmp")["value"], 50.0);
        EXPECT_EQ (tree.getChildWithProperty ("id", "bypassOn").isValid(), ! excludeBypass);
    }
}

struct CompletionValueCase
{
    const char* id;
    const char* value;
    double completed;
};

class CompletionValue : public StateTreeTest, public ::testing::WithParamInterface<CompletionValueCase> {};

TEST_P (CompletionValue, ClampsAndMakesLegal)
{
    const auto& c = GetParam();
    juce::ValueTree tree ("KLOMPARParamsV1");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", c.id }, { "value", c.value } }), nullptr);
    ASSERT_TRUE (completeParameterTree (tree, state, {}));
    EXPECT_NEAR ((double) tree.getChildWithProperty ("id", c.id)["value"], c.completed, 1.0e-6) << c.id << " " << c.value;
}

// Values outside the range are held to it: lpfHz 30000 becomes 20001, hpfHz -3 becomes 0 and
// inputGain -99 becomes -30. Choice and switch values round to a whole index: 1.6 becomes 2 and
// 0.7 becomes 1. The delay of 2.004 comes back as 2.0.
INSTANTIATE_TEST_SUITE_P (Table, CompletionValue, ::testing::Values (
    CompletionValueCase { "lpfHz", "30000", 20001.0 },
    CompletionValueCase { "hpfHz", "-3", 0.0 },
    CompletionValueCase { "inputGain", "-99", -30.0 },
    CompletionValueCase { "limiterButton", "1.6", 2.0 },
    CompletionValueCase { "msDelayForPhase", "2.004", 2.0 },
    CompletionValueCase { "wetPolarity", "0.7", 1.0 }));

TEST_F (StateTreeTest, CompletionRefusesWrongTypeOrBadKeptValueAndLeavesTreeAlone)
{
    auto badValue = treeFromXml ("<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"abc\"/></KLOMPARParamsV1>");
    const auto before = badValue.createCopy();
    EXPECT_FALSE (completeParameterTree (badValue, state, {}));
    // The copy shows that a refused completion changes nothing: no defaults are added and no
    // values are adjusted.
    EXPECT_TRUE (badValue.isEquivalentTo (before));

    // A bad value on an entry that is dropped anyway does not matter.
    auto droppedBad = treeFromXml ("<KLOMPARParamsV1><PARAM id=\"bypassOn\" value=\"abc\"/></KLOMPARParamsV1>");
    EXPECT_TRUE (completeParameterTree (droppedBad, state, { ParameterIds::bypassOn }));
    EXPECT_FALSE (droppedBad.getChildWithProperty ("id", "bypassOn").isValid());
    // 13 is the fourteen parameters listed in the layout tests minus the excluded bypass, all
    // added as defaults.
    EXPECT_EQ (droppedBad.getNumChildren(), 13);

    auto wrongType = treeFromXml ("<klomparparamsv1/>");
    EXPECT_FALSE (completeParameterTree (wrongType, state, {}));
    // A root with the wrong case is refused before anything is added.
    EXPECT_EQ (wrongType.getNumChildren(), 0);
}

TEST_F (StateTreeTest, DefaultsWriteOnlyKnownParamsAtAnyDepth)
{
    auto tree = treeFromXml ("<KLOMPARParamsV1><PARAM id=\"globalMix\" value=\"3\"/><PARAM id=\"drive\" value=\"3\"/>"
                             "<GROUP><PARAM id=\"hpfHz\" value=\"300\"/></GROUP></KLOMPARParamsV1>");
    // Only the values of known ids are reset, including the nested hpfHz. "drive" keeps its text,
    // and no entries are added or removed.
    writeDefaultValuesToTree (tree, state);
    EXPECT_EQ ((double) tree.getChild (0)["value"], 100.0);
    EXPECT_EQ (tree.getChild (1)["value"].toString(), "3");
    EXPECT_EQ ((double) tree.getChild (2).getChild (0)["value"], 0.0);
    EXPECT_EQ (tree.getNumChildren(), 3);
}

TEST_F (StateTreeTest, MigrationTurnsOnlyLegacyOffValuesIntoSentinels)
{
    auto tree = treeFromXml ("<KLOMPARParamsV1><PARAM id=\"hpfHz\" value=\"10.00005\"/><PARAM id=\"lpfHz\" value=\"20000\"/>"
                             "<PARAM id=\"hpfHz\" value=\"10.001\"/><PARAM id=\"globalMix\" value=\"10\"/>"
                             "<NEST><PARAM id=\"lpfHz\" value=\"20000\"/></NEST></KLOMPARParamsV1>");
    // 10.00005 Hz counts as the old 10 Hz high-pass off value and 10.001 does not. Every 20000 Hz
    // low-pass value becomes 20001, even inside a nested element. Other parameters are left alone,
    // and the root gets the version mark.
    migrateFilterOffSentinels (tree);
    EXPECT_EQ ((double) tree.getChild (0)["value"], 0.0);
    EXPECT_EQ ((double) tree.getChild (1)["value"], 20001.0);
    EXPECT_EQ ((double) tree.getChild (2)["value"], 10.001);
    EXPECT_EQ ((double) tree.getChild (3)["value"], 10.0);
    EXPECT_EQ ((double) tree.getChild (4).getChild (0)["value"], 20001.0);
    EXPECT_EQ ((int) tree["filterOffSentinelsVersion"], 1);

    auto marked = treeFromXml ("<KLOMPARParamsV1 filterOffSentinelsVersion=\"7\"><PARAM id=\"hpfHz\" value=\"10\"/></KLOMPARParamsV1>");
    // A root that already has a version mark of any value is skipped, so running the migration
    // twice cannot turn a real 10 Hz setting into off.
    migrateFilterOffSentinels (marked);
    EXPECT_EQ ((double) marked.getChild (0)["value"], 10.0);
    EXPECT_EQ (marked["filterOffSentinelsVersion"].toString(), "7");
}

TEST_F (StateTreeTest, CarryMovesFirstSourceEntryToTheEndAndStripRemovesEveryBypass)
{
    const auto source = treeFromXml ("<S><PARAM id=\"bypassOn\" value=\"1\"/><PARAM id=\"bypassOn\" value=\"0\"/></S>");
    auto target = treeFromXml ("<T isStateA=\"1\" presetName=\"x\" keep=\"1\"><PARAM id=\"bypassOn\" value=\"0\"/>"
                               "<PARAM id=\"inputGain\" value=\"2\"/><PARAM id=\"bypassOn\" value=\"0\"/></T>");

    // Every bypassOn entry in the target is removed, and a copy of the source's first one, with
    // value 1, is appended at the end.
    EXPECT_TRUE (carryParamFromTree (source, target, "bypassOn"));
    EXPECT_EQ (idsOf (target), (juce::StringArray { "inputGain", "bypassOn" }));
    EXPECT_EQ ((double) target.getChild (1)["value"], 1.0);

    // Even when the source has no such entry and the call returns false, the target's own bypassOn
    // entries are still removed.
    EXPECT_FALSE (carryParamFromTree (juce::ValueTree ("S"), target, "bypassOn"));
    EXPECT_EQ (idsOf (target), juce::StringArray { "inputGain" });

    target.appendChild (source.getChild (0).createCopy(), nullptr);
    target.appendChild (source.getChild (1).createCopy(), nullptr);
    // Stripping removes every bypassOn entry and the isStateA and presetName properties, and keeps
    // any other root property.
    stripVolatileStateItems (target);
    EXPECT_EQ (idsOf (target), juce::StringArray { "inputGain" });
    EXPECT_FALSE (target.hasProperty ("isStateA"));
    EXPECT_FALSE (target.hasProperty ("presetName"));
    EXPECT_TRUE (target.hasProperty ("keep"));
}

TEST_F (StateTreeTest, WriteParamValueUpdatesFirstEntryOrAppends)
{
    auto tree = treeFromXml ("<T><PARAM id=\"inputGain\" value=\"1\"/><PARAM id=\"inputGain\" value=\"2\"/></T>");
    // Only the first matching entry is updated, so the second inputGain keeps 2. An id with no
    // entry is appended at the end.
    writeParamValue (tree, "inputGain", 5.0);
    writeParamValue (tree, "globalMix", 50.0);
    EXPECT_EQ ((double) tree.getChild (0)["value"], 5.0);
    EXPECT_EQ ((double) tree.getChild (1)["value"], 2.0);
    EXPECT_EQ (idsOf (tree), (juce::StringArray { "inputGain", "inputGain", "globalMix" }));
}

//==============================================================================
struct UntrustedXmlCase
{
    const char* description;
    std::string xml;
    bool safe;
};

// Builds depth levels of nesting; for example, nested (2) is "<a><a></a></a>".
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

class UntrustedXml : public ::testing::TestWithParam<UntrustedXmlCase> {};

TEST_P (UntrustedXml, RefusesDeclarationsAndDeepNesting)
{
    const auto& c = GetParam();
    // The check takes a pointer and a length, so the text needs no terminating null.
    EXPECT_EQ (isXmlSafeToParse (c.xml.data(), c.xml.size()), c.safe) << c.description;
}

// Tag-like characters inside an attribute value, a comment or a CDATA section count neither as
// nesting nor as a reason to refuse. Nesting of exactly maxTrustedXmlDepth is accepted and one
// level more is refused. Any DOCTYPE, with internal entities or an external id, is refused.
INSTANTIATE_TEST_SUITE_P (Table, UntrustedXml, ::testing::Values (
    UntrustedXmlCase { "a state", "<?xml version=\"1.0\"?><S a=\"x/>y\"><!-- <<<< --><C><![CDATA[<<<]]></C><P/></S>", true },
    UntrustedXmlCase { "nesting at the limit", nested (maxTrustedXmlDepth), true },
    UntrustedXmlCase { "nesting past the limit", nested (maxTrustedXmlDepth + 1), false },
    UntrustedXmlCase { "a nesting bomb", nested (200000), false },
    UntrustedXmlCase { "entity declarations", "<!DOCTYPE a [<!ENTITY b \"bb\"><!ENTITY c \"&b;&b;\">]><a>&c;</a>", false },
    UntrustedXmlCase { "an external entity", "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>", false }));

TEST (BinaryXml, RefusesALengthFieldPastTheData)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("KLOMPARParamsV1"), block);
    EXPECT_NE (parseBinaryXmlSafely (block.getData(), block.getSize()), nullptr);

    // The second 32-bit word written by copyXmlToBinary is its length field, stored little-endian.
    // Setting it to the size of the whole block claims more bytes than follow the eight-byte
    // header.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize());
    EXPECT_EQ (parseBinaryXmlSafely (block.getData(), block.getSize()), nullptr);
    // Eight bytes hold only the header, and a null pointer with a non-zero size must also give
    // null rather than being read.
    EXPECT_EQ (parseBinaryXmlSafely (block.getData(), 8), nullptr);
    EXPECT_EQ (parseBinaryXmlSafely (nullptr, 100), nullptr);
}
} // namespace
