// The registration record of an FFGL 1.6 library, byte for byte.
#include "Ffgl16Host.h"

#include <cstring>
#include <string>

namespace {

using namespace ffgl16;

// Pads to at least two digits: 7 gives "07", while 123 gives "123".
std::string TwoDigits(std::uint32_t n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02u", n);
    return text;
}

using Ffgl16Record = Library;

TEST_F(Ffgl16Record, InfoBlockHoldsVersionIdentityAndType)
{
    const Word info = Call(GetInfo);
    ASSERT_NE(info, 0u);
    const auto* block = hostrec::ToPointer<const hostrec::InfoBlock>(info);
    EXPECT_EQ(block->apiMajor, 1u);
    EXPECT_EQ(block->apiMinor, 600u);
    // The id field is four bytes with no terminator, so with N = 16 it must read exactly "_K16".
    const std::string id = "_K" + TwoDigits(N());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->id), 4), id); // no terminator
    const std::string name = "_Knobscatter" + TwoDigits(N());
    // With a two-digit N the name is 14 characters, so the 16-byte field must end in two zero
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->name), 16), name + std::string(2, '\0'));
    EXPECT_EQ(block->type, 0u);
    // GetInfo is a record read: it makes no prototype and answers the same address again.
    EXPECT_EQ(Call(GetInfo), info);
}

TEST_F(Ffgl16Record, ExtendedBlockFollowsAt32Bytes)
{
    const Word info = Call(GetInfo);
    const Word extended = Call(GetExtendedInfo);
    // The extended block is expected 32 bytes after the info block, in the same registration
    // record.
    EXPECT_EQ(extended, info + 32);
    const auto* block = hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(extended);
    EXPECT_EQ(block->pluginMajor, 2u);
    EXPECT_EQ(block->pluginMinor, 1u);
    ASSERT_NE(block->description, nullptr);
    EXPECT_EQ(std::string(block->description), "Dummy plugin with " + std::to_string(N()) + " parameters");
    EXPECT_EQ(block->extendedDataSize, 0u);
    EXPECT_EQ(block->extendedData, nullptr);
    std::uint32_t padding;
    // The four bytes at offset 28 are treated as padding and must be zero; memcpy reads them
    // without an aliasing or unaligned access.
    std::memcpy(&padding, reinterpret_cast<const unsigned char*>(block) + 28, sizeof padding);
    EXPECT_EQ(padding, 0u);
}

TEST_F(Ffgl16Record, AboutTextNamesTheBuildAndBothSupportAddresses)
{
    const auto* block = hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(Call(GetExtendedInfo));
    ASSERT_NE(block->about, nullptr);
    const std::string about = block->about;
    const std::string head = "v2.1 (ffgl16-x64) by Tarnwick (";
    const std::string middle = "). For support visit ";
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // head.
    ASSERT_EQ(about.rfind(head, 0), 0u) << about;
    const auto middleAt = about.find(middle);
    ASSERT_NE(middleAt, std::string::npos) << about;
    // The text between the two fixed parts must contain an at sign, and the rest after the second
    // part must be non-empty and hold no space.
    const std::string email = about.substr(head.size(), middleAt - head.size());
    const std::string url = about.substr(middleAt + middle.size());
    EXPECT_NE(email.find('@'), std::string::npos) << about;
    EXPECT_FALSE(url.empty()) << about;
    EXPECT_EQ(url.find(' '), std::string::npos) << about;
}

} // namespace
