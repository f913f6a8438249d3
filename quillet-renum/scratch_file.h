// A file the run makes for itself and removes again.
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
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }

    /// Flushes and closes it; the file stays until the end of the run. False
    /// when what was written did not all reach it, errno saying why.
    bool close();

  private:
    bool take(platform::NewFile made);

    std::FILE* file_ = nullptr;
    std::string path_;  // empty once nothing is left to remove
};

}  // namespace quillet::renum
