/*
 * Gives one run a folder of its own: enter_empty_folder clears it and makes it current, so that
 * the bare names handed to put_file land there, and read_file gives a file's bytes back whole or
 * not at all.
 */
#include "platform/memory/memory_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/binary_reader.h"

namespace quillet::platform::memory {

namespace {

// A run leaves ordinary files only: the source and the image.
bool remove_files(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return false;
    bool removed = true;
    while (const dirent* entry = ::readdir(folder)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // One failure does not stop the loop, but it makes the result false; a subfolder, which
        // unlink does not remove, has that effect.
        if (::unlink((path + "/" + entry->d_name).c_str()) != 0) removed = false;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace

bool enter_empty_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return remove_files(path) && ::chdir(path.c_str()) == 0;
}

bool put_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it happens even after a short write; it also
    // flushes, so it can fail by itself.
    return std::fclose(file) == 0 && written;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    BinaryReader file;
    std::vector<std::uint8_t> bytes;
    if (!file.open(path) || !file.read_to_end(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace quillet::platform::memory
