// Writing the image: bytes reach the file unchanged, every failure is
// reported, including one that only shows when the output is handed on, and
// the image appears whole or not at all, through a replacing file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/replacing_file.h"

namespace quillet::platform {

class BinaryWriter {
  public:
    BinaryWriter() = default;
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;
    /// Discards what was not committed.
    ~BinaryWriter();

    /// Gets ready to write the image `path` names, as ReplacingFile::open
    /// does with `rules`: until commit() whatever is there stays as it was,
    /// but for a device or a FIFO, which is written directly. False when the
    /// image cannot be made.
    bool create(const std::string& path, ReplaceRules rules = {});
    /// Writes one block; false once any write has failed. Records are small:
    /// the replacing file's output gathers them and hands them on a block at
    /// a time, one call, and one system call, for many.
    bool write(const std::uint8_t* bytes, std::size_t count);
    /// Hands on and closes the image, and puts it in place; false when
    /// anything written was not stored or the image could not be put in
    /// place, and then the file there is as it was before.
    bool commit();
    /// Closes the image without putting it in place: the file there stays as
    /// it was. A device or a FIFO keeps what was written to it.
    void discard();
    bool is_open() const { return file_.is_open(); }

  private:
    ReplacingFile file_;
    bool failed_ = false;  // committing failed
};

}  // namespace quillet::platform
