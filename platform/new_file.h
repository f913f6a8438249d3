// Files a program makes for itself: a scratch file for what it cannot keep
// in memory, and a new file written beside one it replaces, renamed over it
// only once it is complete. Each is made exclusively, under a name that
// nobody can guess or take first.
#pragma once

#include <cstdio>
#include <string>

namespace quillet::platform {

/// The directory for scratch files: the one the user's environment names,
/// or the system's.
std::string scratch_directory();

/// The directory a file at `path` is in, or "." for a bare name.
std::string directory_of(const std::string& path);

/// The path of the file that a symbolic link at `path` leads to, through
/// every link on the way; `path` itself when it is no link.
std::string follow_links(const std::string& path);

/// Makes a new, empty file in `directory` under a name no other file has or
/// can be given meanwhile, and opens it for reading and writing in binary
/// mode; sets *path to its name. Null when that fails, errno saying why.
std::FILE* create_new_file(const std::string& directory, std::string* path);

/// Renames the closed file `from` to `to`, in one step that replaces any
/// file there; `from` gets the permission bits that file had, or a new
/// file's when there was none. False when that fails, errno saying why.
bool rename_over(const std::string& from, const std::string& to);

}  // namespace quillet::platform
