/*
 * Passes an image's bytes to a replacing file and remembers a failed commit, so that later commits
 * report it too until the next create.
 */
#include "platform/binary_writer.h"

namespace quillet::platform {

BinaryWriter::~BinaryWriter() {
    discard();
}

bool BinaryWriter::create(const std::string& path, ReplaceRules rules) {
    discard();
    failed_ = false;
    return file_.open(path, rules);
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    return file_.is_open() && file_.output().put(bytes, count);
}

bool BinaryWriter::commit() {
    // With nothing open, this repeats whether a commit has failed.
    if (!file_.is_open()) return !failed_;
    if (!file_.commit()) failed_ = true;
    return !failed_;
}

void BinaryWriter::discard() {
    file_.discard();
}

}  // namespace quillet::platform
