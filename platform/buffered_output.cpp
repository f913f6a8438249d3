/*
 * Gathers pieces in a block and passes it to a stream or vector when the next would not fit. The
 * first error stops later writes until attach or hold_in clears it. What the block still holds at
 * the end needs a flush.
 */
#include "platform/buffered_output.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace quillet::platform {

void BufferedOutput::attach(std::FILE* stream) {
    stream_ = stream;
    memory_ = nullptr;
    error_ = 0;
    used_ = 0;
}

void BufferedOutput::hold_in(std::vector<std::uint8_t>& memory) {
    // This clears memory_, so it must come first.
    attach(nullptr);
    memory_ = &memory;
}

// Memory that runs out is a failed write like a full disk.
bool BufferedOutput::hand_on(const void* bytes, std::size_t count) {
    if (error_ != 0 || count == 0) return error_ == 0;
    errno = 0;
    if (memory_ != nullptr) {
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        try {
            memory_->insert(memory_->end(), from, from + count);
        } catch (const std::bad_alloc&) {
            error_ = ENOMEM;
        }
    } else if (stream_ == nullptr) {
        error_ = EBADF;
    } else if (std::fwrite(bytes, 1, count, stream_) != count) {
        error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
}

bool BufferedOutput::put(const void* bytes, std::size_t count) {
    if (error_ != 0) return false;
    // The subtraction cannot wrap, since used_ stays within the block. With 262000 of 262144 bytes
    // used, 144 more fit; 145 send the block on first.
    if (count > sizeof block_ - used_) {
        if (!hand_on(block_, used_)) return false;
        used_ = 0;
    }
    // A piece larger than a block goes on as it is.
    if (count > sizeof block_) return hand_on(bytes, count);
    // An empty piece may have a null pointer, which memcpy must not get.
    if (count > 0) std::memcpy(block_ + used_, bytes, count);
    used_ += count;
    return true;
}

bool BufferedOutput::flush() {
    hand_on(block_, used_);
    used_ = 0;
    if (error_ != 0 || stream_ == nullptr) return error_ == 0;
    errno = 0;
    if (std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
}

}  // namespace quillet::platform
