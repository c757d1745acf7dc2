// The registration record of a library, byte for byte as a host reads it:
// the same checks for both builds, whether one library is loaded or all.
#pragma once

#include "ExpectedTexts.h"
#include "LibraryHost.h"

#include <cstring>
#include <string>

namespace libhost {

// A wrong answer must fail the case, not crash the host reading through it.
inline bool IsPointer(Word answer)
{
    return answer != 0 && answer != hostrec::kFailure && answer != hostrec::kAllOnes;
}

// Checks the record that GetInfo answered (`info`) and the extended block
// behind it, and that the library's file carries its deliverable name.
inline void ExpectRecord(const Library& library, Word info)
{
    const BuildAnswers& answers = library.Answers();
    const std::uint32_t n = library.N();
    const std::string label = library.Label();
    EXPECT_EQ(label.substr(0, label.rfind('.')), testhost::ExpectedDeliverable(n, answers.tag))
        << "the file name";

    ASSERT_TRUE(IsPointer(info)) << "GetInfo answered " << Hex64(info);
    const auto* block = hostrec::ToPointer<const hostrec::InfoBlock>(info);
    EXPECT_EQ(block->apiMajor, answers.apiMajor);
    EXPECT_EQ(block->apiMinor, answers.apiMinor);
    EXPECT_EQ(block->type, 0u) << "an effect";
    // The ID fills its four bytes (no terminator); the name is padded with zeros to 16.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->id), 4), testhost::ExpectedId(n));
    const std::string name = testhost::ExpectedName(n);
    ASSERT_EQ(name.size(), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->name), 16), name + std::string(2, '\0'));
    EXPECT_EQ(library.Call(hostcode::GetInfo), info) << "the same record on every call";

    const Word extendedWord = library.Call(hostcode::GetExtendedInfo);
    ASSERT_EQ(extendedWord, info + 32) << "the extended block follows the record";
    const auto* extended = hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(extendedWord);
    EXPECT_EQ(extended->pluginMajor, 2u);
    EXPECT_EQ(extended->pluginMinor, 1u);
    EXPECT_EQ(extended->extendedDataSize, 0u);
    EXPECT_EQ(extended->extendedData, nullptr);
    std::uint32_t padding;
    std::memcpy(&padding, reinterpret_cast<const unsigned char*>(extended) + 28, sizeof padding);
    EXPECT_EQ(padding, 0u) << "the padding after extendedDataSize";

    ASSERT_NE(extended->description, nullptr);
    EXPECT_STREQ(extended->description, testhost::ExpectedDescription(n).c_str());

    ASSERT_NE(extended->about, nullptr);
    const std::string about = extended->about;
    const std::string lead = std::string("v2.1 (") + answers.tag + "-x64) by Tarnwick (";
    const std::string middle = "). For support visit ";
    ASSERT_EQ(about.compare(0, lead.size(), lead), 0) << about;
    const std::size_t middleAt = about.find(middle);
    ASSERT_NE(middleAt, std::string::npos) << about;
    const std::string email = about.substr(lead.size(), middleAt - lead.size());
    const std::string url = about.substr(middleAt + middle.size());
    EXPECT_NE(email.find('@'), std::string::npos) << "support e-mail address: " << email;
    EXPECT_FALSE(url.empty()) << about;
    EXPECT_EQ(url.find_first_of(" ()"), std::string::npos) << "support web address: " << url;
}

} // namespace libhost
