// The host side of the plug-in interface, declared here on its own so that
// the tests check the binary layout as a host sees it. No plug-in header is
// included anywhere in the test host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hostrec {

using Word = std::uint64_t; // plugMain's input and answer
using PlugMainFn = Word (*)(std::uint32_t code, Word input, void* instance);

// kFailure sets only the low 32 bits, so a test can tell it apart from kAllOnes, which fills all
// 64.
constexpr Word kFailure = 0x00000000FFFFFFFFull;
constexpr Word kAllOnes = 0xFFFFFFFFFFFFFFFFull;
constexpr Word kSuccess = 0;

struct InfoBlock
{
    std::uint32_t apiMajor;
    std::uint32_t apiMinor;
    unsigned char id[4];
    unsigned char name[16];
    std::uint32_t type;
};

struct ExtendedInfoBlock
{
    std::uint32_t pluginMajor;
    std::uint32_t pluginMinor;
    // Pointers here are 8 bytes, so the layout asserts below hold only on 64-bit targets.
    const char* description;
    const char* about;
    std::uint32_t extendedDataSize;
    const void* extendedData;
};

struct ViewportRecord
{
    std::uint32_t x, y, width, height;
};

struct TextureRecord
{
    std::uint32_t width, height, hardwareWidth, hardwareHeight, handle;
};

struct FrameRecord
{
    std::uint32_t inputCount;
    TextureRecord** inputTextures;
};

struct ParamValueRecord
{
    std::uint32_t paramIndex;
    Word value;
};

struct ElementRefRecord
{
    std::uint32_t paramIndex, elementIndex;
};

struct ElementValueRecord
{
    std::uint32_t paramIndex, elementIndex;
    float value;
};

struct RangeRecord
{
    std::uint32_t paramIndex;
    float min, max;
};

struct BeatRecord
{
    float bpm, phase;
};

struct HostInfoRecord
{
    const char* hostName;
    const char* hostVersion;
};

// Pins each record as the host sees it. For example, ExtendedInfoBlock has two 32-bit fields at 0
// and 4, pointers at 8 and 16, and extendedDataSize at 24. That field is padded to 32 for the last
// pointer, for 40 bytes in all.
static_assert(sizeof(Word) == 8, "64-bit word");
static_assert(sizeof(InfoBlock) == 32 && offsetof(InfoBlock, id) == 8 && offsetof(InfoBlock, name) == 12 &&
                  offsetof(InfoBlock, type) == 28,
              "PluginInfoBlock layout");
static_assert(sizeof(ExtendedInfoBlock) == 40 && offsetof(ExtendedInfoBlock, description) == 8 &&
                  offsetof(ExtendedInfoBlock, about) == 16 &&
                  offsetof(ExtendedInfoBlock, extendedDataSize) == 24 &&
                  offsetof(ExtendedInfoBlock, extendedData) == 32,
              "PluginExtendedInfoBlock layout");
static_assert(sizeof(ViewportRecord) == 16, "Viewport layout");
static_assert(sizeof(TextureRecord) == 20 && offsetof(TextureRecord, handle) == 16, "TextureInfo layout");
// The 32-bit count at 0 is padded by 4 bytes, so the pointer starts at 8.
static_assert(offsetof(FrameRecord, inputTextures) == 8, "FrameInput layout");
// Here too, 4 bytes of padding after the index put the 64-bit value at 8, for 16 bytes in all.
static_assert(sizeof(ParamValueRecord) == 16 && offsetof(ParamValueRecord, value) == 8,
              "ParamValueInput layout");
static_assert(sizeof(ElementRefRecord) == 8, "ElementRef layout");
static_assert(sizeof(ElementValueRecord) == 12 && offsetof(ElementValueRecord, value) == 8,
              "ElementValueInput layout");
static_assert(sizeof(RangeRecord) == 12 && offsetof(RangeRecord, max) == 8, "RangeQuery layout");
static_assert(sizeof(BeatRecord) == 8, "BeatInfo layout");
static_assert(sizeof(HostInfoRecord) == 16, "HostInfo layout");

inline std::uint32_t Low(Word w)
{
    return static_cast<std::uint32_t>(w);
}
inline std::uint32_t High(Word w)
{
    return static_cast<std::uint32_t>(w >> 32);
}
inline Word FromPointer(const void* p)
{
    // A pointer travels as the whole 64-bit word.
    return static_cast<Word>(reinterpret_cast<std::uintptr_t>(p));
}
template <typename T> T* ToPointer(Word w)
{
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(w));
}
// A float's bits, as a float travels in the low half of a word.
inline std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
// A float answer: its bits in the low half, the high half zero.
inline Word FloatWord(float value)
{
    // For example, FloatWord(1.0f) is 0x000000003F800000.
    return FloatBits(value);
}
inline float FloatFromWord(Word w)
{
    // Only the low half is read, so anything in the high half is ignored.
    const std::uint32_t bits = Low(w);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace hostrec
