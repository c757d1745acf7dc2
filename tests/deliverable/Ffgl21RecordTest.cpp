// The registration record of a 2.1 deliverable, byte for byte as the host
// reads it.
#include "ExpectedTexts.h"
#include "Ffgl21Fixture.h"

#include <string>

namespace {

// Reads the registration record through code 0.
class Ffgl21Record : public Ffgl21Library
{
protected:
    // Code 0 answers a pointer to the info block as a word.
    const hostrec::InfoBlock* Info() const { return hostrec::ToPointer<const hostrec::InfoBlock>(Call(0)); }
};

// Builds the string with an explicit size, so zero padding is compared and the field needs no
// terminator.
std::string Field(const unsigned char* bytes, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

TEST_F(Ffgl21Record, TheLibraryIsTheDeliverableForItsParameterCount)
{
    EXPECT_EQ(testhost::Target().deliverable, testhost::ExpectedDeliverable(ParamCount(), "ffgl21"));
}

TEST_F(Ffgl21Record, GetInfoAsTheFirstCallAnswersTheInfoBlock)
{
    const hostrec::InfoBlock* info = Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->apiMajor, 2u);
    EXPECT_EQ(info->apiMinor, 1u);
    EXPECT_EQ(info->type, 0u) << "an effect";

    // The ID fills its four bytes; the name is padded with zeros to 16.
    const std::string id = testhost::ExpectedId(ParamCount());
    EXPECT_EQ(Field(info->id, 4), id);
    const std::string name = testhost::ExpectedName(ParamCount());
    // A 14-byte name leaves exactly 2 zero bytes in the 16-byte field.
    ASSERT_EQ(name.size(), 14u);
    EXPECT_EQ(Field(info->name, 16), name + std::string(2, '\0'));
    // A second call must return the same record address.
    EXPECT_EQ(Info(), info) << "the same record on every call";
}

TEST_F(Ffgl21Record, GetExtendedInfoAnswersTheBlockBehindTheInfoBlock)
{
    const auto* extended =
        hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(Call(hostcode::GetExtendedInfo));
    ASSERT_NE(extended, nullptr);
    // The extended block must begin exactly 32 bytes after the info block.
    EXPECT_EQ(reinterpret_cast<const char*>(extended), reinterpret_cast<const char*>(Info()) + 32);
    EXPECT_EQ(extended->pluginMajor, 2u);
    EXPECT_EQ(extended->pluginMinor, 1u);
    EXPECT_EQ(extended->extendedDataSize, 0u);
    EXPECT_EQ(extended->extendedData, nullptr);

    ASSERT_NE(extended->description, nullptr);
    EXPECT_STREQ(extended->description, testhost::ExpectedDescription(ParamCount()).c_str());

    ASSERT_NE(extended->about, nullptr);
    const std::string about = extended->about;
    // The about text must start with this prefix, and the middle text must follow it later.
    const std::string lead = "v2.1 (ffgl21-x64) by Tarnwick (";
    const std::string middle = "). For support visit ";
    EXPECT_EQ(about.compare(0, lead.size(), lead), 0) << about;
    const std::size_t middleAt = about.find(middle);
    ASSERT_NE(middleAt, std::string::npos) << about;
    // The support address sits between the prefix and the middle text and must contain '@'.
    const std::string email = about.substr(lead.size(), middleAt - lead.size());
    const std::string url = about.substr(middleAt + middle.size());
    EXPECT_NE(email.find('@'), std::string::npos) << "support e-mail address: " << email;
    EXPECT_FALSE(url.empty()) << about;
    // The part after the middle text must be non-empty and contain no space or parenthesis.
    EXPECT_EQ(url.find_first_of(" ()"), std::string::npos) << "support web address: " << url;
}

} // namespace
