// The platform's dynamic loader, under PluginLibrary: dlopen on Linux,
// LoadLibraryA on Windows.
#pragma once

#include <string>

namespace testhost::loader {

// Answers null and fills `error` when the library cannot be loaded.
void* Open(const std::string& path, std::string* error);
void Close(void* handle);
void* Find(void* handle, const char* name);

} // namespace testhost::loader
