// A file the run makes for itself and removes again, unless it is renamed
// into the place of another as the run's result.
#pragma once

#include <cstdio>
#include <string>

#include "platform/file_replace.h"

namespace quillet::renum {

class ScratchFile {
  public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    /// Makes a new file in `directory`, open for reading and writing; false
    /// when that fails, errno saying why.
    bool create(const std::string& directory);
    /// Makes the new file that is to replace `file`, in its directory and
    /// with its permission bits, open for writing; false when that fails,
    /// errno saying why.
    bool create_beside(const std::string& file);
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }

    /// Flushes and closes it; the file stays until the end of the run. False
    /// when what was written did not all reach it, errno saying why.
    bool close();
    /// Closes it and renames it to `target`, replacing the file there; false
    /// when anything of that fails, errno saying why.
    bool put_in_place_of(const std::string& target);

  private:
    bool take(platform::NewFile made);

    std::FILE* file_ = nullptr;
    std::string path_;  // empty once nothing is left to remove
};

}  // namespace quillet::renum
