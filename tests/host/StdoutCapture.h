// Sends standard output, at the file descriptor, to a temporary file while
// it exists, so that what a plug-in writes through its own copy of the C
// runtime is caught too. One at a time.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace testhost {

class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Whether standard output was redirected.
    bool Active() const { return saved >= 0; }
    // Everything written since construction; standard output is restored
    // (the first call stops the capture, later calls answer the same text).
    const std::string& Text();

private:
    void Restore();

    std::filesystem::path path;
    std::FILE* file = nullptr;
    int saved = -1;
    bool stopped = false;
    std::string text;
};

} // namespace testhost
