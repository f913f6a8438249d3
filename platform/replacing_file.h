// A file written whole or not at all. The new contents go to a new file
// beside the old one, which takes the old one's place with a single rename,
// so that anyone who looks, at any moment, finds the old file or the new one
// whole; a run that fails, or is ended by a signal, leaves the old file as
// it was. Every program writes the files it replaces this way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/buffered_output.h"

namespace quillet::platform {

/// Who may replace what. A file the user may write is always replaced.
struct ReplaceRules {
    /// An existing file the user may not write is replaced all the same, as
    /// an editor writing a file in place does: its directory decides. Without
    /// it such a file is refused (EACCES) and stays as it was.
    bool replace_read_only = false;
};

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    /// Discards what was not committed.
    ~ReplacingFile();

    /// Gets ready to write the file `path` names. A device or a FIFO there is
    /// opened and written directly. Otherwise the output goes to a new file
    /// beside the file `path` leads to (a symbolic link stays, the file at
    /// the end of its chain is the one replaced), with that file's permission
    /// bits and, where the system lets it, its owner; or with what any new
    /// file there gets. A signal that ends the run before the commit (SIGINT,
    /// SIGTERM, SIGHUP; on Windows Ctrl-C, Ctrl-Break, a closed console)
    /// removes the new file. In a directory that takes no new file from the
    /// user, the file there, when the user may write it, is written over at
    /// the commit, and until then the output is held in memory. False when
    /// nothing can be written, errno saying why.
    bool open(const std::string& path, ReplaceRules rules = {});
    /// Where to write, until the commit.
    BufferedOutput& output() { return out_; }
    bool is_open() const { return file_ != nullptr || writes_over_; }
    /// True when the output goes to the file itself: a device or a FIFO.
    bool writes_directly() const { return file_ != nullptr && new_path_.empty(); }
    /// True when the output is held in memory, to be written over the file
    /// at the commit.
    bool writes_over() const { return writes_over_; }
    /// After an open that failed: true when the directory takes no new file
    /// from the user and there is no file of that name to write over.
    bool directory_refused() const { return directory_refused_; }

    /// Hands on all that was written and puts it in place; false when
    /// anything written was not stored or could not be put in place, errno
    /// saying why, and then the old file is as it was. A file written over
    /// gets the room for its new contents first, and a failure to get it
    /// leaves the file as it was; the signals that end a run wait until the
    /// writing is over.
    bool commit();
    /// Drops what was written without putting it in place: the old file
    /// stays as it was. A device or a FIFO keeps what reached it, all that was
    /// written.
    void discard();

  private:
    bool open_directly(const std::string& path);
    bool hold_for_writing_over(const std::string& path, bool file_there);
    void attach(std::FILE* file);
    bool write_held_over(bool gathered);

    std::FILE* file_ = nullptr;
    std::string new_path_;  // the new file being written; empty when writing directly
    std::string target_;    // the file it is to replace
    bool writes_over_ = false;
    bool directory_refused_ = false;
    std::vector<std::uint8_t> held_;  // what is to be written over target_
    BufferedOutput out_;
};

}  // namespace quillet::platform
