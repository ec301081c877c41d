/*
 * Checks the generated resource table in three ways. Its lists must hold the fifteen resources in
 * a fixed order, with their lookup names and file names. Lookup by name must succeed only for an
 * exact resource name and must report size zero for any miss. The five factory presets must be
 * UTF-8 XML text that uses line feeds only. The tables below are the expected side of each
 * comparison, so adding or reordering a resource means editing them in the same order.
 */
#include "resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Pairs a resource's lookup name with the file name it was built from; the array's order is the
// order the table must list them in.
struct ExpectedResource
{
    const char* name;
    const char* fileName;
};

const ExpectedResource expectedResources[] = {
    { "Default_omb", "Default.omb" },
    { "Punchy_Pancakes_omb", "Punchy Pancakes.omb" },
    { "Glue_Factory_omb", "Glue Factory.omb" },
    { "Drumzilla_Hug_omb", "Drumzilla Hug.omb" },
    { "Whisper_Smasher_omb", "Whisper Smasher.omb" },
    { "PEDALS_Grid_png", "PEDALS Grid.png" },
    { "ELE_PEDALS_OD_LED_png", "ELE_PEDALS_OD_LED.png" },
    { "JostBlack_ttf", "JostBlack.ttf" },
    { "VUR_PEDALS_CMP_TOGGLE_png", "VUR_PEDALS_CMP_TOGGLE.png" },
    { "VUR_PEDALS_OD_KNOB_png", "VUR_PEDALS_OD_KNOB.png" },
    { "MontserratBold_ttf", "MontserratBold.ttf" },
    { "MontserratLight_ttf", "MontserratLight.ttf" },
    { "MontserratMedium_ttf", "MontserratMedium.ttf" },
    { "PEDALS_BG_png", "PEDALS_BG.png" },
    { "PEDALS_WHITE_KNOB_png", "PEDALS_WHITE_KNOB.png" },
};
} // namespace

TEST (ResourceTable, ListsTheFifteenResourcesInOrderWithTheirFileNames)
{
    // This is an assertion rather than an expectation because the loop below indexes
    // expectedResources by the table's own size, and a longer table would read past the array.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (expectedResources));

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE (expectedResources[i].name);
        EXPECT_STREQ (BinaryData::namedResourceList[i], expectedResources[i].name);
        EXPECT_STREQ (BinaryData::resourceFilenames[i], expectedResources[i].fileName);

        // Starting at -1 means a lookup that never writes the size fails EXPECT_GT.
        int size = -1;
        EXPECT_NE (BinaryData::getNamedResource (expectedResources[i].name, size), nullptr);
        EXPECT_GT (size, 0);
    }
}

TEST (ResourceTable, LooksUpByResourceNameOnly)
{
    struct Lookup { const char* name; bool found; int size; };
    // Sizes are the byte lengths of the embedded presets. A miss must write 0 over the -1 set
    // before each call. The misses cover a file name, a name differing only in case (so matching
    // is case-sensitive), an empty string and a null pointer.
    const Lookup lookups[] = {
        { "Default_omb", true, 677 },
        { "Punchy_Pancakes_omb", true, 678 },
        { "Glue_Factory_omb", true, 679 },
        { "Drumzilla_Hug_omb", true, 678 },
        { "Whisper_Smasher_omb", true, 678 },
        { "Default.omb", false, 0 },   // a file name is not a resource name
        { "default_omb", false, 0 },
        { "", false, 0 },
        { nullptr, false, 0 },
    };

    for (const auto& lookup : lookups)
    {
        SCOPED_TRACE (lookup.name != nullptr ? lookup.name : "(null)");
        int size = -1;
        const auto* data = BinaryData::getNamedResource (lookup.name, size);
        EXPECT_EQ (data != nullptr, lookup.found);
        EXPECT_EQ (size, lookup.size);
    }
}

TEST (ResourceTable, FactoryPresetTextsAreUtf8WithLineFeedsOnly)
{
    for (const auto* name : { "Default_omb", "Punchy_Pancakes_omb", "Glue_Factory_omb", "Drumzilla_Hug_omb", "Whisper_Smasher_omb" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        const std::string text (data, (size_t) size);

        // rfind from position 0 only tests a prefix: it yields 0 when the text starts with this
        // header and npos otherwise.
        EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<KLOMPARParamsV1 filterOffSentinelsVersion=\"1\">\n", 0), 0u);
        EXPECT_EQ (text.find ('\r'), std::string::npos);
        // 19 is the length of "</KLOMPARParamsV1>\n" (18 characters plus the line feed), so each
        // preset must end with the closing tag and exactly one line feed.
        EXPECT_EQ (text.substr (text.size() - 19), "</KLOMPARParamsV1>\n");
    }
}
