// Ready-made GLSL functions that an instance can splice into its fragment
// source. Built once while the library loads and only read afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

enum class SnippetId : std::int32_t {
    Random = 0, // hash-based random numbers
    Map = 1,    // range remapping
    Noise = 2,  // 3D simplex noise and fractal noise
};

// One text per id (none when the library could not get the memory for them
// at load). Each starts and ends with a newline, so it can follow any
// complete line of a fragment source. Random's random() reads the header's
// "resolution" and "frame" uniforms, so it belongs after the header.
extern const std::map<SnippetId, std::string> gShaderSnippets;

// The snippets that a snippet needs in the same source. Noise carries its own
// float random3, so it needs nothing.
extern const std::map<SnippetId, std::set<SnippetId>> gSnippetDependencies;
