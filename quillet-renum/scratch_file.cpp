/*
 * Holds one temporary file: close gives up the stream but keeps the path, so the destructor can
 * still remove the file.
 */
#include "quillet-renum/scratch_file.h"

#include <cerrno>

#include "platform/file_replace.h"

namespace quillet::renum {

ScratchFile::~ScratchFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
}

bool ScratchFile::take(platform::NewFile made) {
    file_ = made.file;
    path_ = made.path;
    return file_ != nullptr;
}

bool ScratchFile::create(const std::string& directory) {
    return take(platform::create_scratch_file(directory));
}

bool ScratchFile::close() {
    if (file_ == nullptr) return true;
    errno = 0;
    bool stored = std::fflush(file_) == 0 && !std::ferror(file_);
    // Saved before fclose can change errno; EIO stands in when the stream had failed without
    // leaving an error there.
    int error = errno;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!stored) errno = error != 0 ? error : EIO;
    return stored && closed;
}

}  // namespace quillet::renum
