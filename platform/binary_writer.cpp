/*
 * Gathers an image's bytes in out_ and passes them to the stream of file_, which commit flushes
 * before it puts the file in place.
 */
#include "platform/binary_writer.h"

#include <cstdio>

namespace quillet::platform {

BinaryWriter::~BinaryWriter() {
    discard();
}

bool BinaryWriter::create(const std::string& path, ReplaceRules rules) {
    discard();
    failed_ = false;
    if (!file_.open(path, rules)) return false;
    std::setvbuf(file_.stream(), nullptr, _IONBF, 0);
    out_.attach(file_.stream());
    return true;
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    return file_.is_open() && out_.put(bytes, count);
}

bool BinaryWriter::commit() {
    // With no file open, an earlier failure still shows: a flush error stays in out_ until the
    // next attach, a failed replacement in failed_ until the next create.
    if (!file_.is_open()) return !failed_ && !out_.failed();
    if (!out_.flush()) {
        file_.discard();
        return false;
    }
    if (!file_.commit()) failed_ = true;
    return !failed_;
}

void BinaryWriter::discard() {
    // What was written to a device reaches it, the gathered blocks too.
    if (file_.writes_directly()) out_.flush();
    file_.discard();
    out_.attach(nullptr);
}

}  // namespace quillet::platform
