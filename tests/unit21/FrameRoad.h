// The GL calls of one frame of the effect, in order: the program, the six
// built-in uniforms by name, the wrap modes, Draw's input binding and quad,
// then the binding reset.
#pragma once

#include "HostGL.h"

#include <cstdint>
#include <string>
#include <vector>

struct FrameStep
{
    const char* name;
    // The call's integer arguments; a uniform set's location stands as
    // kUniformLocation, whatever the lookup before it answered.
    std::vector<std::int64_t> ints;
    // The uniform name of a lookup.
    const char* text = nullptr;
};

constexpr std::int64_t kUniformLocation = -0x10000;

// The frame numbered `frame` of an instance whose program and vertex array
// are `program` and `vertexArray`, with input texture `texture`.
inline std::vector<FrameStep> EffectFrameSteps(std::int64_t program, std::int64_t vertexArray,
                                               std::int64_t texture, std::int64_t frame)
{
    const std::int64_t location = kUniformLocation;
    return {
        {"glUseProgram", {program}},
        {"glGetUniformLocation", {program}, "time"},
        {"glUniform1f", {location}},
        {"glGetUniformLocation", {program}, "deltaTime"},
        {"glUniform1f", {location}},
        {"glGetUniformLocation", {program}, "frame"},
        {"glUniform1i", {location, frame}},
        {"glGetUniformLocation", {program}, "resolution"},
        {"glUniform2f", {location}},
        {"glGetUniformLocation", {program}, "bpm"},
        {"glUniform1f", {location}},
        {"glGetUniformLocation", {program}, "phase"},
        {"glUniform1f", {location}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER}},
        {"glUseProgram", {program}},
        {"glGetUniformLocation", {program}, "inputTexture"},
        {"glUniform1i", {location, 0}},
        {"glActiveTexture", {GL_TEXTURE0}},
        {"glBindTexture", {GL_TEXTURE_2D, texture}},
        {"glGetUniformLocation", {program}, "maxUV"},
        {"glUniform2f", {location}},
        {"glBindVertexArray", {vertexArray}},
        {"glDrawArrays", {GL_TRIANGLES, 0, 6}},
        {"glBindVertexArray", {0}},
        {"glBindTexture", {GL_TEXTURE_2D, 0}},
        {"glActiveTexture", {GL_TEXTURE0}},
        {"glUseProgram", {0}},
        {"glBindBuffer", {GL_ARRAY_BUFFER, 0}},
    };
}

// The names alone.
inline const std::vector<std::string>& EffectFrameRoad()
{
    static const std::vector<std::string> road = [] {
        std::vector<std::string> names;
        for (const FrameStep& step : EffectFrameSteps(0, 0, 0, 0))
            names.push_back(step.name);
        return names;
    }();
    return road;
}
