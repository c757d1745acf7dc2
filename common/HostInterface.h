// Records and codes of the host interface that both plug-in builds speak.
//
// Everything here is plain data whose layout the host reads byte for byte.
// Each build includes this header; neither build calls code of the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The 8-byte value that plugMain takes and answers. A 32-bit number or the
// bits of a float travel in the low half with a zero high half; a pointer
// fills all 64 bits.
using HostValue = std::uint64_t;

// The host function code, plugMain's first argument.
using HostCode = std::uint32_t;

constexpr std::uint32_t HostSuccess = 0;
constexpr std::uint32_t HostFailure = 0xFFFFFFFFu;

// The answer word that every call starts from: HostFailure in the low half.
constexpr HostValue kFailureWord = HostFailure;
// The answer of a pointer code that fails with all 64 bits set.
constexpr HostValue kAllOnesWord = ~HostValue{0};

inline HostValue HostValueFromU32(std::uint32_t value)
{
    return value;
}

inline HostValue HostValueFromPointer(const void* pointer)
{
    return static_cast<HostValue>(reinterpret_cast<std::uintptr_t>(pointer));
}

inline std::uint32_t LowHalf(HostValue value)
{
    return static_cast<std::uint32_t>(value);
}

inline void* PointerFromHostValue(HostValue value)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

inline std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Replaces the low half of a host value and keeps its high half.
inline void WriteLowHalf(HostValue& target, std::uint32_t low)
{
    target = (target & 0xFFFFFFFF00000000ull) | low;
}

namespace HostCodes {
enum : HostCode {
    GetInfo = 0,
    CreatePrototype = 1, // 1.6 build only
    DestroyPrototype = 2,
    GetParamCount = 4,
    GetParamName = 5,
    GetParamDefault = 6,
    GetParamDisplayText = 7,
    SetParamValue = 8,
    GetParamValue = 9,
    GetCapability = 10,
    GetExtendedInfo = 13,
    GetParamType = 15,
    GetInputStatus = 16,
    ProcessGLFrame = 17,
    CreateGLInstance = 18,
    DestroyGLInstance = 19,
    SetHostTime = 20,
    AttachInstance = 21,
    DetachInstance = 22,
    SetViewport = 23,
    GetParamElementCount = 31,
    GetParamUsage = 32,
    GetExtraInfoText = 33,
    // 2.1 build only
    CreatePrototypeV2 = 34,
    GetParamElementName = 35,
    GetParamElementValue = 36,
    SetParamElementValue = 37,
    SetBeatInfo = 38,
    SetHostInfo = 39,
    SetHostSampleRate = 40,
    GetParamRange = 41,
};
}

enum class PluginType : std::uint32_t { Effect = 0 };

enum class ParamType : std::uint32_t {
    Bool = 0,
    Trigger = 1,
    Float = 10,
    Option = 11,
    Buffer = 12,
    Integer = 13,
    Text = 100,
    Hue = 200,
    Saturation = 201,
    Brightness = 202,
    Alpha = 203,
};

enum class Capability : std::uint32_t {
    GLProcessing = 4,
    HostTime = 5,
    MinInputs = 10,
    MaxInputs = 11,
};

enum class BufferUsage : std::uint32_t { Plain = 0, Fft = 1 };

struct PluginInfoBlock
{
    std::uint32_t apiMajor;
    std::uint32_t apiMinor;
    char pluginId[4];
    char pluginName[16];
    std::uint32_t pluginType;
};

struct PluginExtendedInfoBlock
{
    std::uint32_t pluginMajor;
    std::uint32_t pluginMinor;
    char* description;
    char* about;
    std::uint32_t extendedDataSize;
    void* extendedData;
};

struct Viewport
{
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t width;
    std::uint32_t height;
};

struct TextureInfo
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t hardwareWidth;
    std::uint32_t hardwareHeight;
    std::uint32_t handle;
};

struct FrameInput
{
    std::uint32_t inputCount;
    TextureInfo** inputTextures;
};

struct ParamValueInput
{
    std::uint32_t paramIndex;
    HostValue value;
};

// 2.1 build only.
struct ElementRef
{
    std::uint32_t paramIndex;
    std::uint32_t elementIndex;
};

struct ElementValueInput
{
    std::uint32_t paramIndex;
    std::uint32_t elementIndex;
    float value;
};

struct RangeQuery
{
    std::uint32_t paramIndex;
    float min;
    float max;
};

struct BeatInfo
{
    float bpm;
    float phase;
};

struct HostInfo
{
    const char* hostName;
    const char* hostVersion;
};

static_assert(sizeof(HostValue) == 8, "HostValue is 8 bytes");
static_assert(sizeof(PluginInfoBlock) == 32, "PluginInfoBlock is 32 bytes");
static_assert(sizeof(PluginExtendedInfoBlock) == 40, "PluginExtendedInfoBlock is 40 bytes");
static_assert(offsetof(PluginExtendedInfoBlock, extendedData) == 32, "extendedData after padding");
static_assert(sizeof(Viewport) == 16, "Viewport is 16 bytes");
static_assert(sizeof(TextureInfo) == 20, "TextureInfo is 20 bytes");
static_assert(offsetof(FrameInput, inputTextures) == 8, "inputTextures after padding");
static_assert(sizeof(ParamValueInput) == 16, "ParamValueInput is 16 bytes");
static_assert(offsetof(ParamValueInput, value) == 8, "value after padding");
static_assert(sizeof(RangeQuery) == 12, "RangeQuery is 12 bytes");
static_assert(sizeof(HostInfo) == 16, "HostInfo is two pointers");
