// What each system does for a replacing file (replacing_file.h): what a
// name leads to, whether the user may write it, the new file beside it and
// the rename that puts that file in its place, or writing a file over where
// no new file can be made. A new file beside another is removed again when
// the run is ended by a signal that can be caught (on Windows: Ctrl-C,
// Ctrl-Break, a closed console), so that only a kill leaves one behind.
// Scratch files are made the same way, so that nobody can name one first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace quillet::platform {

enum class PathKind {
    none,           // nothing of that name yet
    ordinary_file,  // a file on a disk, as find_source would count it
    other,          // a directory, a device, a FIFO, or what cannot be looked at
};

struct FileBehind {
    std::string path;  // the file a name leads to: for a symbolic link, the end of its chain
    PathKind kind = PathKind::none;
};

/// What `path` leads to, following symbolic links to the file at their end.
FileBehind look_up_file(const std::string& path);

/// True when the existing file `path` may be written over: the user has the
/// permission, the disk is not read-only and no other program holds it.
/// False with errno saying why.
bool may_write(const std::string& path);

struct NewFile {
    std::FILE* file = nullptr;  // open for writing; null when it could not be made
    std::string path;
    bool refused = false;  // the directory takes no new file from this user
};

/// Makes a new, empty file in the directory of `beside`, under a name of its
/// own that no other file has (quillet-XXXXXX.tmp), created exclusively. It
/// gets the permissions of `beside` when that is a file, else those any new
/// file there gets. Until put_in_place or remove_new_file, a signal that
/// ends the run removes it. errno says why when it cannot be made.
NewFile create_file_beside(const std::string& beside);

/// Puts the closed new file `from` in the place of `to` with one rename,
/// replacing what is there; false when that cannot be done, errno saying
/// why. Either way a signal no longer removes `from`.
bool put_in_place(const std::string& from, const std::string& to);

/// Removes the closed new file `path`; errno stays as it was.
void remove_new_file(const std::string& path);

/// Calls `start`, which starts threads, with the signals that end a run
/// held back on this thread: the threads it starts hold them back for their
/// whole life, so that the handler that removes the new files runs only on
/// the thread that holds those signals back while it changes their table.
void start_threads_without_ending_signals(const std::function<void()>& start);

/// Writes `bytes` over the existing file `path` from its start and cuts it
/// to their length. The room they need past the file's end is reserved
/// first, and when it cannot be, the file stays as it was. The signals that
/// end a run are held back until the writing is over, so that the file holds
/// the old contents or the new ones, and only a kill can leave it between
/// the two. False when it cannot be done, errno saying why.
bool write_over(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace quillet::platform
