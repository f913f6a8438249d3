#include "platform/binary_writer.h"

#include <cstdio>
#include <cstring>

namespace quillet::platform {

BinaryWriter::~BinaryWriter() {
    discard();
}

bool BinaryWriter::create(const std::string& path, ReplaceRules rules) {
    discard();
    failed_ = false;
    used_ = 0;
    if (!file_.open(path, rules)) return false;
    std::setvbuf(file_.stream(), nullptr, _IONBF, 0);
    return true;
}

bool BinaryWriter::pass_on(const std::uint8_t* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, file_.stream()) != count) failed_ = true;
    return !failed_;
}

bool BinaryWriter::flush() {
    if (!failed_ && used_ > 0) pass_on(buffer_, used_);
    used_ = 0;
    return !failed_;
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    if (!file_.is_open() || failed_) return false;
    if (count == 0) return true;  // an empty block may come without bytes
    if (count > sizeof buffer_ - used_ && !flush()) return false;
    if (count > sizeof buffer_) return pass_on(bytes, count);
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
    return true;
}

bool BinaryWriter::commit() {
    if (!file_.is_open()) return !failed_;
    if (!flush()) {
        file_.discard();
        return false;
    }
    if (!file_.commit()) failed_ = true;
    return !failed_;
}

void BinaryWriter::discard() {
    // What was written to a device reaches it, the gathered blocks too.
    if (file_.writes_directly()) flush();
    file_.discard();
    used_ = 0;
}

}  // namespace quillet::platform
