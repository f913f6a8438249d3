// Finding files by the names a DOS user types: case does not matter, and a
// backslash separates directories as a slash does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::platform {

struct FoundFile {
    std::string path;        // the path to open it by
    std::uint64_t size = 0;  // the file's size in bytes
};

/// Looks `name` up the way a directory search for ordinary files does: every
/// part of the path is matched without regard to case, and only an ordinary
/// file, or a link to one, counts as found: no directory, device or FIFO, and
/// no file marked hidden or system. "*" and "?" are plain characters. Where
/// the file system tells case apart, of the entries that differ in case only
/// the spelling given wins, then the part in upper case, then in lower case,
/// then the first in byte order.
std::optional<FoundFile> find_source(std::string_view name);

/// The path under which the image named `name` is to be written: its
/// directories matched as find_source matches them, and an existing entry of
/// that name in any case reused, found in the same order. Otherwise the last
/// part is that of `new_name`, the same name in the case a new file gets.
/// Empty when a directory of the path is already known not to exist.
std::optional<std::string> place_destination(std::string_view name, std::string_view new_name);

/// True when `name` leads to an existing directory, its parts matched as
/// place_destination matches them: "." and ".." do.
bool is_folder(std::string_view name);

/// The directory `path` names its file in, as `path` writes it: "." for a
/// bare name, the root for a file in it.
std::string directory_as_written(const std::string& path);

/// True when both paths exist and name the same file.
bool is_same_file(const std::string& a, const std::string& b);

/// True when `path` names an ordinary file, or a link to one, that
/// find_source would count: no directory, device or FIFO, and no file
/// marked hidden or system.
bool is_ordinary_file(const std::string& path);

}  // namespace quillet::platform
