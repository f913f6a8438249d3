// A stream on a scratch file for the unit tests, the same on every system.
#pragma once

#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace quillet::test {

/// A stream on a new empty file that goes when it is closed, or null. The
/// C runtime's tmpfile on Windows makes its file in the root of the drive,
/// where test programs run side by side sometimes get none; a file of the
/// temporary folder, named for this call, is got every time.
inline std::FILE* scratch_stream() {
#ifdef _WIN32
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0) return nullptr;
    if (GetTempFileNameW(folder, L"qt", 0, path) == 0) return nullptr;
    return _wfopen(path, L"w+bD");
#else
    return std::tmpfile();
#endif
}

}  // namespace quillet::test
