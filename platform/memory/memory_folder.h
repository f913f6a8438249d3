// The web page's files. Compiled to WebAssembly, the programs see a file
// system that lives in memory; the page puts a source or an image into a
// folder of it, runs the program's own phases there, and takes the image
// back out. Nothing reaches a disk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet::platform::memory {

/// Makes `path` the current folder, created if need be, with every file of
/// an earlier run removed; false when that fails.
bool enter_empty_folder(const std::string& path);

/// Writes `bytes` as the file `name` of the current folder; false when that fails.
bool put_file(const std::string& name, std::span<const std::uint8_t> bytes);

/// Every byte of the file at `path`; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_file(const std::string& path);

}  // namespace quillet::platform::memory
