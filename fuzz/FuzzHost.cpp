/*
 * Turns each fuzz input into a sequence of plugMain calls and fake-driver changes, and checks
 * every answer against the linked build's BuildRules and the deliverable's identity. Reader
 * decodes the bytes into codes, instance slots and host records. Records keeps each record in a
 * block of its own exact size and checks afterwards that the read-only ones are untouched. Host
 * tracks the instances the plug-in created and the values set in them, so that later queries have
 * a known answer. A broken rule goes to Fail, and every input ends in TearDown.
 */
#include "FuzzHost.h"

#include "HostCodes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fuzzhost {
namespace {

using namespace hostrec;

constexpr std::uint32_t kFloatType = 10;

// The settings of the linked deliverable, as its variant file gives them.
struct Identity
{
    std::uint32_t paramCount;
    const char* pluginId;
    const char* pluginName;
    const char* description;
};

// The FUZZ_ macros come from the build, so the expected count and texts follow the deliverable
// that is linked in.
const Identity kIdentity{FUZZ_PARAM_COUNT, FUZZ_PLUGIN_ID, FUZZ_PLUGIN_NAME, FUZZ_DESCRIPTION};

// Reads the input front to back; past its end every byte is 0.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), left(size) {}

    bool Done() const { return left == 0; }

    // Answering 0 past the end lets a cut-off input still decode into whole calls and records.
    std::uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }

    // Little-endian: the first byte read is the lowest.
    std::uint64_t Bytes(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return value;
    }

    // A byte below 0xFE is the number itself; 0xFE announces four more bytes and 0xFF eight.
    // Example: FE 01 02 00 00 reads as 0x0201 = 513, and a lone 07 as 7.
    Word Number()
    {
        const std::uint8_t first = Byte();
        if (first == 0xFE)
            return Bytes(4);
        if (first == 0xFF)
            return Bytes(8);
        return first;
    }

    std::uint32_t Number32() { return static_cast<std::uint32_t>(Number()); }

    std::uint32_t FloatBits() { return static_cast<std::uint32_t>(Bytes(4)); }

private:
    const std::uint8_t* data;
    std::size_t left;
};

float FloatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Where a step is, for the report of a broken rule.
struct Position
{
    std::size_t step = 0;
    std::uint32_t code = 0;
    Word input = 0;
    int instanceSlot = -1; // -1: null
    Word answer = 0;
};

// Filled in around each plugMain call so that Fail can name the step and the call; reset for every
// input.
Position gAt;

// Prints the position of the current step before the message. abort ends the run, so libFuzzer
// reports the input as a crash.
[[noreturn]] void Fail(const char* format, ...)
{
    std::fprintf(stderr,
                 "\nRULE BROKEN at step %zu: code %u, input 0x%016llx, instance %d, answer 0x%016llx\n  ",
                 gAt.step, gAt.code, static_cast<unsigned long long>(gAt.input), gAt.instanceSlot,
                 static_cast<unsigned long long>(gAt.answer));
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

void ExpectAnswer(Word expected, const char* what)
{
    if (gAt.answer != expected)
        Fail("%s: expected 0x%016llx", what, static_cast<unsigned long long>(expected));
}

// The answer must point at a terminated text equal to `expected`.
void ExpectText(const char* expected, const char* what)
{
    // A null answer is reported on its own, since strcmp cannot take it; the text that came back
    // is cut to 64 characters in the report.
    const char* text = ToPointer<const char>(gAt.answer);
    if (text == nullptr)
        Fail("%s: expected the text \"%s\", got null", what, expected);
    if (std::strcmp(text, expected) != 0)
        Fail("%s: expected the text \"%s\", got \"%.64s\"", what, expected, text);
}

// The records of one call. Each lives in a block of its own exact size, and
// everything the plug-in may only read is compared after the call.
class Records
{
public:
    // Read-only records go into the watched list. Only the range record passes false, because the
    // plug-in writes its answer into it.
    template <typename T> T* Make(const T& value, bool readOnly = true)
    {
        return static_cast<T*>(Place(&value, sizeof value, 0, readOnly));
    }

    // `size` bytes at `offset` into a block that ends right behind them.
    void* Place(const void* bytes, std::size_t size, std::size_t offset, bool readOnly)
    {
        // The block is exactly offset + size bytes long, so any access past the record leaves the
        // allocation.
        blocks.emplace_back(new unsigned char[offset + size]);
        unsigned char* at = blocks.back().get() + offset;
        std::memcpy(at, bytes, size);
        // The snapshot holds only the record's bytes, not the offset bytes in front of it.
        if (readOnly)
            watched.push_back({at, std::vector<unsigned char>(at, at + size)});
        return at;
    }

    char* Text(const std::string& text)
    {
        return static_cast<char*>(Place(text.c_str(), text.size() + 1, 0, true));
    }

    // Runs after the call returns. The blocks live until this step's Records is destroyed, so the
    // pointers that the plug-in got are valid only for that one call.
    void ExpectUnchanged() const
    {
        for (const Watched& record : watched) {
            if (std::memcmp(record.at, record.copy.data(), record.copy.size()) != 0)
                Fail("the plug-in wrote into a host record that it may only read");
        }
    }

private:
    struct Watched
    {
        const void* at;
        std::vector<unsigned char> copy;
    };
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::vector<Watched> watched;
};

// What a code takes as its input.
enum class Input {
    Number, // an index, a capability, a rate, or nothing the plug-in reads
    Viewport,
    Frame,
    ParamValue,
    Time,
    ElementRef,
    ElementValue,
    Range,
    Beat,
    HostInfo,
};

// Every code not listed here takes a plain Number, which the plug-in may read as an index, a
// capability or nothing.
Input InputOf(std::uint32_t code)
{
    switch (code) {
    case hostcode::SetParamValue:
        return Input::ParamValue;
    case hostcode::ProcessGLFrame:
        return Input::Frame;
    case hostcode::CreateGLInstance:
    case hostcode::SetViewport:
        return Input::Viewport;
    case hostcode::SetHostTime:
        return Input::Time;
    case hostcode::GetParamElementName:
    case hostcode::GetParamElementValue:
        return Input::ElementRef;
    case hostcode::SetParamElementValue:
        return Input::ElementValue;
    case hostcode::SetBeatInfo:
        return Input::Beat;
    case hostcode::SetHostInfo:
        return Input::HostInfo;
    case hostcode::GetParamRange:
        return Input::Range;
    default:
        return Input::Number;
    }
}

// One instance that the sequence created, with the parameter values that
// the host has set in it.
struct LiveInstance
{
    // The pointer that CreateGLInstance answered. values holds, per parameter, the low half of the
    // last value that SetParamValue set, starting at 0.
    void* pointer;
    std::vector<std::uint32_t> values;
};

class Host
{
public:
    explicit Host(const BuildRules& rules) : plugMain(rules.plugMain), rules(rules), identity(kIdentity) {}

    void Play(Reader& in)
    {
        // canStart starts true for each input, and only a driver step changes it afterwards.
        rules.setUpDriver();
        canStart = true;
        // Each step consumes at least its op byte, so the loop always reaches the end of the
        // input.
        while (!in.Done()) {
            ++gAt.step;
            Step(in);
        }
        TearDown();
    }

private:
    // The decoded input of the current call.
    struct Call
    {
        std::uint32_t code = 0;
        Word input = 0;
        LiveInstance* instance = nullptr;
        // False when the presence byte was 0 and the plug-in was handed a null input.
        bool recordGiven = false;
        ParamValueRecord paramValue{};
        FrameRecord frame{};
        // True only for a frame whose array has at least one entry and whose first texture pointer
        // is not null.
        bool frameUsable = false;
        RangeRecord* range = nullptr;
        std::uint32_t rangeIndex = 0;
    };

    // Example: with lastCode 33, the codes 3, 11, 12, 14, 24 to 30 and 34 and above are outside.
    // Code 1 is outside too unless the build handles CreatePrototype.
    bool Handles(std::uint32_t code) const
    {
        if (code > rules.lastCode || code == 3 || code == 11 || code == 12 || code == 14)
            return false;
        if (code >= 24 && code <= 30)
            return false;
        return code != hostcode::CreatePrototype || rules.handlesCreatePrototype;
    }

    void Step(Reader& in)
    {
        const std::uint8_t op = in.Byte();
        // 0xF0 to 0xFE pick a driver step of kind op - 0xF0 (0 to 14), with the next byte as its
        // choice. The step makes no plugMain call, but its result decides whether CreateGLInstance
        // must succeed.
        if (op >= 0xF0 && op != 0xFF) {
            const std::uint8_t choice = in.Byte();
            canStart = rules.driverStep(static_cast<std::uint8_t>(op - 0xF0), choice);
            return;
        }
        Call call;
        // 0xFF reads a full 32-bit code and so reaches codes far outside the interface. Any other
        // op maps into 0 to 47; for example 0x41 = 65 gives 65 % 48 = 17, ProcessGLFrame.
        call.code = op == 0xFF ? static_cast<std::uint32_t>(in.Bytes(4)) : op % 48u;
        const std::uint8_t slot = in.Byte();
        // Slot 0 passes null. Any other slot picks a live instance modulo their count, so slot 5
        // with three live gives index 4 % 3 = 1. With none live, every slot is null.
        if (slot != 0 && !live.empty())
            call.instance = &live[(slot - 1u) % live.size()];

        Records records;
        // An unhandled code gets a plain Number and no records, since its answer must be the
        // failure word whatever the input.
        call.input = Handles(call.code) ? ReadInput(in, InputOf(call.code), call, records) : in.Number();

        gAt.code = call.code;
        gAt.input = call.input;
        gAt.instanceSlot = call.instance != nullptr ? static_cast<int>(call.instance - live.data()) : -1;
        gAt.answer =
            plugMain(call.code, call.input, call.instance != nullptr ? call.instance->pointer : nullptr);

        // Checked before the answer, so a write into a read-only record is reported even when the
        // answer is right.
        records.ExpectUnchanged();
        if (!Handles(call.code))
            ExpectAnswer(kFailure, "a code outside the interface");
        else
            CheckAnswer(call);
    }

    Word ReadInput(Reader& in, Input kind, Call& call, Records& records)
    {
        if (kind == Input::Number)
            return in.Number();
        // Presence 0 passes a null pointer. Any other value builds the record, and for a time it
        // also chooses the offset.
        const std::uint8_t presence = in.Byte();
        if (presence == 0)
            return 0;
        call.recordGiven = true;
        switch (kind) {
        case Input::Viewport: {
            ViewportRecord viewport{};
            viewport.x = in.Number32();
            viewport.y = in.Number32();
            viewport.width = in.Number32();
            viewport.height = in.Number32();
            return FromPointer(records.Make(viewport));
        }
        case Input::Frame:
            return FromPointer(ReadFrame(in, call, records));
        case Input::ParamValue:
            call.paramValue.paramIndex = in.Number32();
            call.paramValue.value = in.Number();
            return FromPointer(records.Make(call.paramValue));
        case Input::Time: {
            const std::uint64_t bits = in.Bytes(8);
            // Example: presence 3 places the 8-byte time 3 bytes into its block, and presence 1 or
            // 8 places it at 0. The plug-in may therefore get a pointer that is not 8-byte
            // aligned.
            return FromPointer(records.Place(&bits, sizeof bits, presence > 1 ? presence % 8u : 0, true));
        }
        case Input::ElementRef: {
            ElementRefRecord element{};
            element.paramIndex = in.Number32();
            element.elementIndex = in.Number32();
            return FromPointer(records.Make(element));
        }
        case Input::ElementValue: {
            ElementValueRecord element{};
            element.paramIndex = in.Number32();
            element.elementIndex = in.Number32();
            element.value = FloatOf(in.FloatBits());
            return FromPointer(records.Make(element));
        }
        case Input::Range: {
            RangeRecord range{};
            range.paramIndex = in.Number32();
            range.min = FloatOf(in.FloatBits());
            range.max = FloatOf(in.FloatBits());
            call.range = records.Make(range, false); // min and max are the answer
            call.rangeIndex = range.paramIndex;
            return FromPointer(call.range);
        }
        case Input::Beat: {
            BeatRecord beat{};
            beat.bpm = FloatOf(in.FloatBits());
            beat.phase = FloatOf(in.FloatBits());
            return FromPointer(records.Make(beat));
        }
        case Input::HostInfo: {
            HostInfoRecord info{};
            info.hostName = ReadText(in, records);
            info.hostVersion = ReadText(in, records);
            return FromPointer(records.Make(info));
        }
        case Input::Number:
            break;
        }
        return 0;
    }

    static const char* ReadText(Reader& in, Records& records)
    {
        // Length 0xFF gives a null text. Any other length reads that many bytes, which may include
        // zeros, and the record gets a terminated copy.
        const std::uint8_t length = in.Byte();
        if (length == 0xFF)
            return nullptr;
        std::string text;
        for (std::uint8_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>(in.Byte()));
        return records.Text(text);
    }

    // The array holds exactly inputCount entries; only a null array comes
    // with any count.
    static FrameRecord* ReadFrame(Reader& in, Call& call, Records& records)
    {
        const std::uint8_t shape = in.Byte();
        FrameRecord& frame = call.frame;
        // Bit 7 set gives a null array with any count, read as a Number. Otherwise the count is
        // shape % 5 (0 to 4), and each entry is led by a byte whose value 0 leaves that pointer
        // null.
        if ((shape & 0x80) != 0) {
            frame.inputCount = in.Number32();
            frame.inputTextures = nullptr;
            return records.Make(frame);
        }
        frame.inputCount = shape % 5u;
        std::vector<TextureRecord*> textures;
        for (std::uint32_t i = 0; i < frame.inputCount; ++i) {
            if (in.Byte() == 0) {
                textures.push_back(nullptr);
                continue;
            }
            TextureRecord texture{};
            texture.width = in.Number32();
            texture.height = in.Number32();
            texture.hardwareWidth = in.Number32();
            texture.hardwareHeight = in.Number32();
            texture.handle = in.Number32();
            textures.push_back(records.Make(texture));
        }
        // With a count of 0 the array pointer stays null, because call.frame started zeroed.
        if (!textures.empty())
            frame.inputTextures = static_cast<TextureRecord**>(
                records.Place(textures.data(), textures.size() * sizeof(TextureRecord*), 0, true));
        call.frameUsable = frame.inputCount >= 1 && frame.inputTextures != nullptr && textures[0] != nullptr;
        return records.Make(frame);
    }

    // The rules of each handled code.
    void CheckAnswer(Call& call)
    {
        // The index travels in the low half. It is present when it names one of the paramCount
        // parameters: with 16 parameters, 15 is present and 16 is not.
        const std::uint32_t index = Low(call.input);
        const bool present = index < identity.paramCount;
        LiveInstance* const instance = call.instance;

        switch (call.code) {
        case hostcode::GetInfo:
            return CheckInfoBlock();
        case hostcode::GetExtendedInfo:
            return CheckExtendedBlock();
        case hostcode::CreatePrototype:
        case hostcode::CreatePrototypeV2:
        case hostcode::DestroyPrototype:
            return ExpectAnswer(kSuccess, "a prototype code");
        case hostcode::GetParamCount:
            return ExpectAnswer(identity.paramCount, "GetParamCount is N");
        case hostcode::GetParamName:
            if (present)
                return ExpectText(ParamName(index).c_str(), "GetParamName");
            return ExpectAnswer(0, "GetParamName of an absent parameter");
        case hostcode::GetParamDefault:
            // 0 is the bits of 0.0, the default of every parameter.
            return ExpectAnswer(present ? 0 : kFailure, "GetParamDefault");
        case hostcode::GetParamType:
            return ExpectAnswer(present ? kFloatType : kFailure, "GetParamType");
        case hostcode::GetParamElementCount:
            return ExpectAnswer(present ? rules.elementCountOfParam : kFailure, "GetParamElementCount");
        case hostcode::GetParamUsage:
            return ExpectAnswer(present ? rules.usageOfParam : kFailure, "GetParamUsage");
        case hostcode::GetCapability:
            return ExpectAnswer(Capability(index), "GetCapability");
        case hostcode::GetExtraInfoText:
            return ExpectAnswer(0, "GetExtraInfoText");

        case hostcode::CreateGLInstance:
            return CheckCreate(call);
        case hostcode::GetParamDisplayText:
            if (instance == nullptr)
                return ExpectAnswer(rules.displayTextWithoutInstance,
                                    "GetParamDisplayText without an instance");
            if (!present)
                return ExpectAnswer(rules.displayTextOfAbsent, "GetParamDisplayText of an absent parameter");
            // The expected text is the stored bits printed as a float with %f, so bits 0 give
            // "0.000000".
            return ExpectText(DisplayText(instance->values[index]).c_str(), "GetParamDisplayText");
        case hostcode::GetParamValue:
            if (instance == nullptr)
                return ExpectAnswer(kFailure, "GetParamValue without an instance");
            return ExpectAnswer(present ? instance->values[index] : rules.valueOfAbsent, "GetParamValue");
        case hostcode::SetParamValue:
            if (instance == nullptr || !call.recordGiven)
                return ExpectAnswer(kFailure, "SetParamValue without an instance or a record");
            if (call.paramValue.paramIndex >= identity.paramCount)
                return ExpectAnswer(kFailure, "SetParamValue of an absent parameter");
            ExpectAnswer(kSuccess, "SetParamValue");
            // Stored only after a successful set, so later GetParamValue and GetParamDisplayText
            // calls expect these bits. The high half of the value is dropped.
            instance->values[call.paramValue.paramIndex] = Low(call.paramValue.value);
            return;
        case hostcode::GetInputStatus:
            if (instance == nullptr)
                return ExpectAnswer(kFailure, "GetInputStatus without an instance");
            return ExpectAnswer(index == 0 ? 1 : kFailure, "GetInputStatus: one input");
        case hostcode::ProcessGLFrame:
            return CheckFrame(call);
        case hostcode::DestroyGLInstance:
            if (instance == nullptr)
                return ExpectAnswer(kFailure, "DestroyGLInstance without an instance");
            ExpectAnswer(kSuccess, "DestroyGLInstance");
            // Erasing moves later instances down one place, so the same slot byte may pick a
            // different instance afterwards.
            live.erase(live.begin() + (instance - live.data()));
            return;
        case hostcode::SetHostTime:
            if (instance == nullptr || !call.recordGiven)
                return ExpectAnswer(kFailure, "SetHostTime without an instance or a time");
            return ExpectAnswer(rules.hostTimeAnswer, "SetHostTime");
        case hostcode::AttachInstance:
        case hostcode::DetachInstance:
            return ExpectAnswer(instance == nullptr ? kFailure : kSuccess, "Attach/DetachInstance");
        case hostcode::SetViewport:
            if (instance == nullptr || (!call.recordGiven && rules.viewportRecordRequired))
                return ExpectAnswer(kFailure, "SetViewport without an instance or a record");
            return ExpectAnswer(kSuccess, "SetViewport");

        case hostcode::GetParamElementName:
            return ExpectAnswer(0, "GetParamElementName: float parameters have no elements");
        case hostcode::GetParamElementValue:
            return ExpectAnswer(kFailure, "GetParamElementValue: float parameters have no elements");
        case hostcode::SetParamElementValue:
            return ExpectAnswer(kFailure, "SetParamElementValue: float parameters have no elements");
        case hostcode::SetBeatInfo:
        case hostcode::SetHostInfo:
            if (instance == nullptr || !call.recordGiven)
                return ExpectAnswer(kFailure, "SetBeatInfo/SetHostInfo without an instance or a record");
            return ExpectAnswer(kSuccess, "SetBeatInfo/SetHostInfo");
        case hostcode::SetHostSampleRate:
            return ExpectAnswer(instance == nullptr ? kFailure : kSuccess, "SetHostSampleRate");
        case hostcode::GetParamRange:
            if (!call.recordGiven)
                return ExpectAnswer(kFailure, "GetParamRange without a record");
            ExpectAnswer(kSuccess, "GetParamRange");
            // The plug-in must leave the index as it was given and write 0 and 1 as the range.
            if (call.range->paramIndex != call.rangeIndex || call.range->min != 0.0f ||
                call.range->max != 1.0f)
                Fail("GetParamRange: expected index %u, 0 to 1; got index %u, %g to %g", call.rangeIndex,
                     call.range->paramIndex, static_cast<double>(call.range->min),
                     static_cast<double>(call.range->max));
            return;
        default:
            Fail("no rule for a code that the build handles");
        }
    }

    // 4 and 5 differ per build; 10 and 11 both answer 1, one input; any other capability answers
    // 0.
    Word Capability(std::uint32_t capability) const
    {
        switch (capability) {
        case 4:
            return rules.glProcessingCapability;
        case 5:
            return rules.hostTimeCapability;
        case 10:
        case 11:
            return 1; // exactly one input
        default:
            return 0;
        }
    }

    void CheckCreate(const Call& call)
    {
        // canStart is the result of the last driver step. Without a viewport record or a working
        // driver, the build's createFailure word is expected.
        if (!call.recordGiven || !canStart)
            return ExpectAnswer(rules.createFailure,
                                "CreateGLInstance without a viewport or a working driver");
        const Word made = gAt.answer;
        // A working create must answer a pointer that differs from 0, from both failure words and
        // from every live instance.
        if (made == 0 || made == kFailure || made == kAllOnes)
            Fail("CreateGLInstance failed on a working driver");
        for (const LiveInstance& other : live) {
            if (FromPointer(other.pointer) == made)
                Fail("CreateGLInstance answered a live instance again");
        }
        // Every new instance starts from the defaults, 0.0.
        live.push_back({ToPointer<void>(made), std::vector<std::uint32_t>(identity.paramCount, 0u)});
    }

    void CheckFrame(const Call& call)
    {
        if (call.instance == nullptr || !call.recordGiven || !call.frameUsable)
            return ExpectAnswer(kFailure, "ProcessGLFrame without an instance, a record or an input texture");
        ExpectAnswer(kSuccess, "ProcessGLFrame with an input texture");
    }

    void CheckInfoBlock() const
    {
        const InfoBlock* info = ToPointer<const InfoBlock>(gAt.answer);
        if (info == nullptr)
            Fail("GetInfo answered null");
        // strncpy zero-fills the rest of the 16 bytes, so a shorter name must be followed by zeros
        // in the block. A longer name is compared on its first 16 characters only.
        char name[16] = {};
        std::strncpy(name, identity.pluginName, sizeof name);
        if (info->apiMajor != rules.apiMajor || info->apiMinor != rules.apiMinor ||
            std::memcmp(info->id, identity.pluginId, 4) != 0 || std::memcmp(info->name, name, 16) != 0 ||
            info->type != 0)
            Fail("the info block is not the registered one (API %u.%u, name \"%.16s\")", info->apiMajor,
                 info->apiMinor, reinterpret_cast<const char*>(info->name));
    }

    void CheckExtendedBlock() const
    {
        const ExtendedInfoBlock* extended = ToPointer<const ExtendedInfoBlock>(gAt.answer);
        if (extended == nullptr)
            Fail("GetExtendedInfo answered null");
        // The plug-in version must be 2.1 whatever the build. The about text need only be
        // non-empty, and there must be no extended data.
        if (extended->pluginMajor != 2 || extended->pluginMinor != 1 || extended->description == nullptr ||
            std::strcmp(extended->description, identity.description) != 0 || extended->about == nullptr ||
            std::strlen(extended->about) == 0 || extended->extendedDataSize != 0 ||
            extended->extendedData != nullptr)
            Fail("the extended info block is not the registered one");
    }

    static std::string ParamName(std::uint32_t index)
    {
        char name[32];
        // Names count from 1 with two digits: index 0 gives "Param 01" and index 11 gives "Param
        // 12".
        std::snprintf(name, sizeof name, "Param %02u", index + 1);
        return name;
    }

    static std::string DisplayText(std::uint32_t bits)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(FloatOf(bits)));
        return text;
    }

    // The host's end of the session: nothing stays allocated.
    void TearDown()
    {
        // Counted as a step of its own, so a failure here reports a step past the last decoded
        // one.
        ++gAt.step;
        // Destroys the newest instance first, each with input 0, then the prototype; every one of
        // these calls must answer success.
        while (!live.empty()) {
            gAt.code = hostcode::DestroyGLInstance;
            gAt.instanceSlot = static_cast<int>(live.size() - 1);
            gAt.answer = plugMain(hostcode::DestroyGLInstance, 0, live.back().pointer);
            ExpectAnswer(kSuccess, "DestroyGLInstance at the end");
            live.pop_back();
        }
        gAt.code = hostcode::DestroyPrototype;
        gAt.instanceSlot = -1;
        gAt.answer = plugMain(hostcode::DestroyPrototype, 0, nullptr);
        ExpectAnswer(kSuccess, "DestroyPrototype at the end");
    }

    PlugMainFn plugMain;
    const BuildRules& rules;
    const Identity& identity;
    std::vector<LiveInstance> live;
    bool canStart = true;
};

} // namespace

// Splits the choice as the fault layer does: bits 0 to 2 pick compile, link and object failures,
// and (choice >> 3) * 13 gives the log length. Example: 0x14 sets noObjects alone and gives 26
// characters.
testhost::fakegl::Settings ShaderFaults(std::uint8_t choice)
{
    testhost::fakegl::Settings faults;
    faults.compileFails = (choice & 1) != 0;
    faults.linkFails = (choice & 2) != 0;
    faults.noObjects = (choice & 4) != 0;
    faults.logLength = (choice >> 3) * 13u;
    return faults;
}

} // namespace fuzzhost

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh gAt and a new Host per input keep runs apart: step counts start at 0 and no instance
    // carries over from the previous input.
    fuzzhost::gAt = fuzzhost::Position{};
    fuzzhost::Reader in(data, size);
    fuzzhost::Host host(fuzzhost::kBuildRules);
    host.Play(in);
    return 0;
}
