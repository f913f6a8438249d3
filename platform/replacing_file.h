// A file written whole or not at all. The new contents go to a new file
// beside the old one, which takes the old one's place with a single rename,
// so that anyone who looks, at any moment, finds the old file or the new one
// whole; a run that fails, or is ended by a signal, leaves the old file as
// it was. Every program writes the files it replaces this way.
#pragma once

#include <cstdio>
#include <string>

namespace quillet::platform {

/// Who may replace what. A file the user may write is always replaced.
struct ReplaceRules {
    /// An existing file the user may not write is replaced all the same, as
    /// an editor writing a file in place does: its directory decides. Without
    /// it such a file is refused (EACCES) and stays as it was.
    bool replace_read_only = false;
    /// A directory that takes no new file from the user: the file there, if
    /// the user may write it, is emptied and written directly, so that it no
    /// longer appears whole or not at all. Without it that is refused.
    bool write_directly_when_refused = false;
};

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    /// Discards what was not committed.
    ~ReplacingFile();

    /// Gets ready to write the file `path` names. A device or a FIFO there is
    /// opened and written directly. Otherwise the stream is a new file beside
    /// the file `path` leads to (a symbolic link stays, the file at the end of
    /// its chain is the one replaced), with that file's permission bits and,
    /// where the system lets it, its owner; or with what any new file there
    /// gets. A signal that ends the run before the commit (SIGINT, SIGTERM,
    /// SIGHUP; on Windows Ctrl-C, Ctrl-Break, a closed console) removes the
    /// new file. False when nothing can be written, errno saying why.
    bool open(const std::string& path, ReplaceRules rules = {});
    /// Where to write; null when nothing is open.
    std::FILE* stream() const { return file_; }
    bool is_open() const { return file_ != nullptr; }
    /// True when the stream is the file itself: a device, a FIFO, or a file
    /// whose directory takes no new one.
    bool writes_directly() const { return file_ != nullptr && new_path_.empty(); }

    /// Flushes and closes the stream, and puts the new file in place; false
    /// when anything written was not stored or the file could not be put in
    /// place, errno saying why, and then the old file is as it was.
    bool commit();
    /// Closes the stream without putting anything in place: the old file
    /// stays as it was. A file written directly keeps what reached it.
    void discard();

  private:
    bool open_directly(const std::string& path);

    std::FILE* file_ = nullptr;
    std::string new_path_;  // the new file being written; empty when writing directly
    std::string target_;    // the file it is to replace
};

}  // namespace quillet::platform
