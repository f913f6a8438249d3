/*
 * Slides a fixed buffer over the reader's bytes: ahead() refills and shows them, take() consumes
 * them.
 */
#include "platform/image_window.h"

#include <cstring>

namespace quillet::platform {

std::span<const std::uint8_t> ImageWindow::ahead() {
    if (end_ - begin_ < check_lookahead && !reader_.ended()) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        end_ += reader_.read(buffer_.data() + end_, buffer_.size() - end_);
    }
    return {buffer_.data() + begin_, end_ - begin_};
}

// At most the size ahead() last returned, or the unsigned end_ - begin_ wraps around.
void ImageWindow::take(std::size_t count) {
    begin_ += count;
    offset_ += count;
}

}  // namespace quillet::platform
