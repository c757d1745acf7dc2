// The registration record: how it fills its blocks, what it owns, and the
// record that this build registers at load.
#include "PluginInfo.h"

#include "EffectFactory.h"
#include "PluginIdentity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// This factory never makes an instance; only its address is used, to compare against Factory().
std::uint32_t NoFactory(ffgl::PluginBase**)
{
    return HostFailure;
}

// This copies exactly `size` bytes, embedded zeros included, so the zero padding of a fixed-width
// field can be compared.
std::string Bytes(const char* field, std::size_t size)
{
    return std::string(field, size);
}

// The arguments set API version 2.1 and plugin version 3.4, the same order that the layout test
// reads back. The description is "d", the about text is "a", and there is no extended data.
PluginInfo MakeRecord(const char* id, const char* name)
{
    return PluginInfo(&NoFactory, id, name, 2, 1, 3, 4, 0, "d", "a", 0, nullptr);
}

// A host reads the two blocks by address, so their offsets (0 and 32) and the total size of 80
// bytes are checked as raw layout.
TEST(PluginInfo, TheRecordIsTheInfoBlockThenTheExtendedBlockThenTheFactory)
{
    const PluginInfo record = MakeRecord("ABCD", "Name");
    const auto* start = reinterpret_cast<const char*>(&record);
    EXPECT_EQ(reinterpret_cast<const char*>(record.InfoBlock()), start);
    EXPECT_EQ(reinterpret_cast<const char*>(record.ExtendedBlock()), start + 32);
    EXPECT_EQ(sizeof record, 80u);
    EXPECT_EQ(record.Factory(), &NoFactory);
    EXPECT_EQ(record.InfoBlock()->apiMajor, 2u);
    EXPECT_EQ(record.InfoBlock()->apiMinor, 1u);
    EXPECT_EQ(record.ExtendedBlock()->pluginMajor, 3u);
    EXPECT_EQ(record.ExtendedBlock()->pluginMinor, 4u);
}

// The name field holds 16 bytes and the id field 4. Longer text is cut, shorter text is
// zero-padded, and null is treated like "". For example, "LongerThanSixteenChars" keeps
// "LongerThanSixtee", and "AB" gains 14 zero bytes.
TEST(PluginInfo, NameAndIdAreCutToTheirFieldsAndZeroPadded)
{
    const struct
    {
        const char* text;
        std::string name;
        std::string id;
    } cases[] = {
        {"_Knobscatter16", std::string("_Knobscatter16\0\0", 16), "_Kno"},
        {"ExactlySixteen16", "ExactlySixteen16", "Exac"},
        {"LongerThanSixteenChars", "LongerThanSixtee", "Long"},
        {"AB", std::string("AB", 2) + std::string(14, '\0'), std::string("AB\0\0", 4)},
        {"", std::string(16, '\0'), std::string(4, '\0')},
        {nullptr, std::string(16, '\0'), std::string(4, '\0')},
    };
    for (const auto& c : cases) {
        const PluginInfo record = MakeRecord(c.text, c.text);
        // A null pointer cannot be streamed into the failure message, so it is labelled "(null)".
        const std::string shown = c.text != nullptr ? c.text : "(null)";
        EXPECT_EQ(Bytes(record.InfoBlock()->pluginName, 16), c.name) << shown;
        EXPECT_EQ(Bytes(record.InfoBlock()->pluginId, 4), c.id) << shown;
    }
}

// Every source is changed after construction, so the record must hold its own copies of the two
// texts and of the extended data bytes.
TEST(PluginInfo, OwnsCopiesOfItsTextsAndExtendedData)
{
    std::string description = "Dummy";
    std::string about = "About";
    unsigned char data[3] = {1, 2, 3};
    const PluginInfo record(&NoFactory, "ABCD", "Name", 2, 1, 2, 1, 0, description.c_str(), about.c_str(),
                            sizeof data, data);
    description[0] = 'X';
    about[0] = 'X';
    data[0] = 9;
    EXPECT_STREQ(record.ExtendedBlock()->description, "Dummy");
    EXPECT_STREQ(record.ExtendedBlock()->about, "About");
    EXPECT_EQ(record.ExtendedBlock()->extendedDataSize, 3u);
    ASSERT_NE(record.ExtendedBlock()->extendedData, nullptr);
    EXPECT_EQ(static_cast<const unsigned char*>(record.ExtendedBlock()->extendedData)[0], 1);
}

// Extended data is kept only when the size is nonzero and the pointer is non-null. Either one
// alone yields size 0 and a null pointer.
TEST(PluginInfo, ExtendedDataNeedsBothASizeAndAPointer)
{
    const unsigned char data[2] = {1, 2};
    const PluginInfo noPointer(&NoFactory, "ABCD", "N", 2, 1, 2, 1, 0, "", "", 2, nullptr);
    EXPECT_EQ(noPointer.ExtendedBlock()->extendedDataSize, 0u);
    EXPECT_EQ(noPointer.ExtendedBlock()->extendedData, nullptr);
    const PluginInfo noSize(&NoFactory, "ABCD", "N", 2, 1, 2, 1, 0, "", "", 0, data);
    EXPECT_EQ(noSize.ExtendedBlock()->extendedDataSize, 0u);
    EXPECT_EQ(noSize.ExtendedBlock()->extendedData, nullptr);
}

// Constructing any record publishes it in gPluginInfo. Destroying it sets gPluginInfo to null, not
// back to the record registered at load.
TEST(PluginInfo, PublishesItselfUntilItIsDestroyed)
{
    const PluginInfo* const registered = gPluginInfo;
    ASSERT_NE(registered, nullptr) << "the registration at load";
    {
        const PluginInfo record = MakeRecord("ABCD", "Name");
        EXPECT_EQ(gPluginInfo, &record);
    }
    EXPECT_EQ(gPluginInfo, nullptr) << "a destroyed record is never left published";
}

// The two description pointers must differ while their texts match, which shows that the
// registered record copied the identity text.
TEST(PluginInfo, TheRecordRegisteredAtLoadCarriesTheIdentityAndTheEffectsFactory)
{
    ASSERT_NE(gPluginInfo, nullptr);
    EXPECT_EQ(gPluginInfo->Factory(), &CreateQvorKnobscatter);
    EXPECT_EQ(Bytes(gPluginInfo->InfoBlock()->pluginId, 4), identity::kPluginId);
    EXPECT_STREQ(gPluginInfo->ExtendedBlock()->description, identity::kDescription);
    EXPECT_NE(gPluginInfo->ExtendedBlock()->description, identity::kDescription) << "a heap copy";
    EXPECT_STREQ(gPluginInfo->ExtendedBlock()->about, identity::kAbout);
}

} // namespace
