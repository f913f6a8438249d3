// Any bytes as an image through quillet-list, listed and dumped. Beside it
// runs a plain model of the image's rules; the lister must agree with it on
// whether the image is sound, and must have written one line for every good
// record before the first fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "quillet-list/driver.h"

namespace {

struct Model {
    bool sound = false;
    std::size_t good_records = 0;     // before the first fault
    std::size_t body_line_feeds = 0;  // in those records' bodies
};

// Records of a length byte from 1 to 253 that reaches a 0x0D, line numbers
// rising from 1 to 65279, and one end marker 0xFF, last.
Model model_of(const std::uint8_t* data, std::size_t size) {
    Model m;
    std::size_t at = 0;
    unsigned previous = 0;
    while (at < size && data[at] != 0xFF) {
        if (size - at < 3) return m;
        std::size_t length = data[at + 2];
        if (length < 1 || length > 253 || at + 3 + length > size) return m;
        if (data[at + 2 + length] != 0x0D) return m;
        unsigned number = data[at] * 256u + data[at + 1];
        if (number < 1 || number <= previous) return m;
        previous = number;
        for (std::size_t k = at + 3; k < at + 2 + length; ++k) m.body_line_feeds += data[k] == '\n';
        at += 3 + length;
        ++m.good_records;
    }
    m.sound = at + 1 == size;
    return m;
}

std::FILE* open_memory(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

struct Run {
    int status;
    std::string out;
};

Run list(const std::uint8_t* data, std::size_t size, quillet::list::Mode mode) {
    auto st = std::make_unique<quillet::list::ListState>(0, nullptr);
    char* out_text = nullptr;
    std::size_t out_size = 0;
    st->out.attach(open_memstream(&out_text, &out_size));
    st->err = std::fopen("/dev/null", "w");
    std::FILE* image = open_memory(data, size);
    FUZZ_CHECK(st->out.stream() && st->err && image, "cannot open the streams");
    st->mode = mode;
    st->image_name = "IMAGE";
    st->image.attach(image);
    int status = static_cast<int>(quillet::list::list_image(*st));
    std::fclose(st->out.stream());
    std::fclose(st->err);
    std::fclose(image);
    Run run{status, std::string(out_text, out_size)};
    std::free(out_text);
    return run;
}

std::size_t count_lines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model model = model_of(data, size);
    Run listed = list(data, size, quillet::list::Mode::list);
    FUZZ_CHECK(listed.status == (model.sound ? 0 : 1),
               "status " + std::to_string(listed.status) + " for a " +
                   (model.sound ? "sound" : "damaged") + " image");
    // A listed line holds the bytes of its record as stored, so a line feed in
    // a body starts one more output line.
    FUZZ_CHECK(count_lines(listed.out) == model.good_records + model.body_line_feeds,
               std::to_string(count_lines(listed.out)) + " lines for " +
                   std::to_string(model.good_records) + " good records");
    Run dumped = list(data, size, quillet::list::Mode::dump);
    FUZZ_CHECK(dumped.status == listed.status, "the dump judges otherwise");
    return 0;
}
