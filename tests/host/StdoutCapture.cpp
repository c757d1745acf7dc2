/*
 * Redirects standard output at the descriptor level: the constructor flushes both output streams,
 * opens a temporary file, saves a duplicate of the stdout descriptor and duplicates the file's
 * descriptor onto it. Restore reverses this. Text calls it once and then reads the file, and the
 * destructor calls it again and deletes the file.
 */
#include "StdoutCapture.h"

#include <atomic>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define QVOR_DUP _dup
#define QVOR_DUP2 _dup2
#define QVOR_CLOSE _close
#define QVOR_FILENO _fileno
#define QVOR_GETPID _getpid
#else
#include <unistd.h>
#define QVOR_DUP dup
#define QVOR_DUP2 dup2
#define QVOR_CLOSE close
#define QVOR_FILENO fileno
#define QVOR_GETPID getpid
#endif

namespace testhost {

namespace {
std::atomic<int> gSerial{0};
}

StdoutCapture::StdoutCapture()
    : path(std::filesystem::temp_directory_path() /
           ("qvor-stdout-" + std::to_string(QVOR_GETPID()) + "-" + std::to_string(gSerial++) + ".txt"))
{
    // Flushing first sends text buffered before the capture to the real output instead of into the
    // file.
    std::cout.flush();
    std::fflush(stdout);
    file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr)
        return;
    saved = QVOR_DUP(QVOR_FILENO(stdout));
    // When either step fails, Restore leaves saved at -1, so Active answers false.
    if (saved < 0 || QVOR_DUP2(QVOR_FILENO(file), QVOR_FILENO(stdout)) < 0)
        Restore();
}

StdoutCapture::~StdoutCapture()
{
    Restore();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

const std::string& StdoutCapture::Text()
{
    if (!stopped) {
        Restore();
        stopped = true;
        // Read only after Restore has flushed and closed the file, so everything written is in it.
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

void StdoutCapture::Restore()
{
    // Flushing here moves buffered captured text into the file before stdout is switched back.
    std::cout.flush();
    std::fflush(stdout);
    // These guards make Restore safe to repeat, so the destructor after Text only flushes.
    if (saved >= 0) {
        QVOR_DUP2(saved, QVOR_FILENO(stdout));
        QVOR_CLOSE(saved);
        saved = -1;
    }
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

} // namespace testhost
