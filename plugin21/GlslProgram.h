// The OpenGL program of one shader-based instance: a program object and up to
// three shader objects, compiled and linked from source texts.
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <string>
#include <vector>

// Owns every GL name stored in it; a name is 0 exactly when no object of that
// kind is held. Destruction makes no GL call: the owner runs Release first,
// while its context is current. Not copyable, so that no name has two owners.
//
// Uniform writes go to the program that is current in GL, so callers run
// Activate before the setters. By-name forms look the name up on every call
// and pass -1 on for a name the program lacks (GL ignores that write).
class GlslProgram
{
public:
    GlslProgram() = default;
    GlslProgram(const GlslProgram&) = delete;
    GlslProgram& operator=(const GlslProgram&) = delete;

    // Compiles the stages whose text is not empty (vertex, geometry, fragment,
    // in that order) and links them; called on an empty object only. An empty
    // vertex text, or an empty fragment text while feedbackVaryings is empty,
    // answers false at once, with no GL call and nothing logged. A stage that
    // does not compile, or a failed link, writes the driver's log and a
    // failure line, deletes every GL object again and answers false.
    bool CompileAndLink(const std::string& vertexText, const std::string& geometryText,
                        const std::string& fragmentText);
    // The link step of CompileAndLink; deletes nothing itself.
    bool LinkStages();
    // Deletes the shaders and the program held and zeroes their names. Safe to
    // repeat: on an empty object it makes no GL call.
    void Release();

    void Activate() const;
    // -1 when the linked program has no active uniform of that name.
    std::int32_t UniformLocation(const char* name) const;
    // Points the sampler at `unit`, makes that unit active and binds the
    // texture there as a 2D texture; the unit stays active afterwards.
    void BindTextureSampler(const char* name, std::uint32_t unit, const TextureInfo& texture) const;

    void SetInt(const char* name, std::int32_t value) const;
    void SetFloat(const char* name, float value) const;
    void SetVec2(const char* name, float x, float y) const;

    // Per-frame forms for locations found earlier: pure forwarding.
    void SetIntAt(std::int32_t location, std::int32_t value) const;
    void SetFloatAt(std::int32_t location, float value) const;
    void SetVec2At(std::int32_t location, float x, float y) const;
    void SetVec3At(std::int32_t location, float x, float y, float z) const;
    void SetVec4At(std::int32_t location, float x, float y, float z, float w) const;

    std::uint32_t vertexShader = 0;
    std::uint32_t geometryShader = 0;
    std::uint32_t fragmentShader = 0;
    std::uint32_t programId = 0;
    // Transform-feedback varyings handed to the link, interleaved, in order.
    std::vector<std::string> feedbackVaryings;
};
