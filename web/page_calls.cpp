// What the web page calls. The converter, the lister and the renumberer run
// on the bytes the page hands over, each through the program's own phases,
// in a folder of the file system in memory; what they write is gathered for
// the page to draw.
// One call at a time: its result stays until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_search.h"
#include "platform/memory/memory_folder.h"
#include "quillet-list/driver.h"
#include "quillet-renum/driver.h"
#include "quillet/command_line.h"
#include "quillet/driver.h"
#include "quillet/file_names.h"

namespace {

constexpr char work_folder[] = "/quillet";

// A stream whose bytes stay in memory: what a phase writes to standard
// output or standard error.
class Gathered {
  public:
    Gathered() : stream_(open_memstream(&data_, &size_)) {}
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;
    ~Gathered() {
        close();
        std::free(data_);
    }

    std::FILE* stream() const { return stream_; }
    std::vector<std::uint8_t> take() {
        close();
        return {data_, data_ + size_};
    }

  private:
    void close() {
        if (stream_ != nullptr) std::fclose(stream_);
        stream_ = nullptr;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

// The parts of a result, by the numbers the page asks for them with.
enum Part { messages_part = 0, name_part = 1, bytes_part = 2 };

struct PageResult {
    std::vector<std::uint8_t> messages;              // what the program wrote as messages
    std::string name;                                // the image's name, or the listing's
    std::optional<std::vector<std::uint8_t>> bytes;  // the image, the listing or the dump
};

PageResult result;

// The image as the converter left it: nothing when it made none, and not
// the source when the image would have overwritten it.
std::optional<std::vector<std::uint8_t>> written_image(const quillet::RunState& st) {
    std::optional<std::string> path = quillet::platform::place_destination(st.wasaus);
    if (!path || quillet::platform::is_same_file(*path, st.wasein)) return std::nullopt;
    return quillet::platform::memory::read_file(*path);
}

// A listing is saved under the image's name with the extension .BAS, in the
// upper case the converter gives the names it makes.
std::string listing_name(std::string image_name) {
    std::size_t last_part = image_name.find_last_of("/\\");
    std::size_t dot = image_name.rfind('.');
    if (dot != std::string::npos && (last_part == std::string::npos || dot > last_part))
        image_name.erase(dot);
    quillet::upper_case(image_name);
    return image_name + ".BAS";
}

}  // namespace

extern "C" {

/// Converts `size` bytes of source text, picked under the file name `name`,
/// as `quillet name` would convert them from a folder holding nothing else:
/// the names derived from the picked one, and the source put under the name
/// derived for it, so the picked file is the one converted. The result holds
/// the messages after the command line, the image's name and the image.
/// Returns the converter's exit status.
EMSCRIPTEN_KEEPALIVE int quillet_convert(const char* name, const std::uint8_t* source,
                                         std::size_t size) {
    result = {};
    // The run state holds the reader's and the writer's buffers: too large
    // for the stack of a WebAssembly module.
    auto st = std::make_unique<quillet::RunState>(0, nullptr);
    Gathered messages;
    st->dest = messages.stream();
    st->ein_puffer = name;
    quillet::upper_case(st->ein_puffer);
    quillet::derive_file_names(*st);
    result.name = st->wasaus;
    if (!quillet::platform::memory::enter_empty_folder(work_folder) ||
        !quillet::platform::memory::put_file(st->wasein, {source, size}))
        return static_cast<int>(quillet::ExitStatus::file_error);
    quillet::ExitStatus status = quillet::convert_named_files(*st);
    result.messages = messages.take();
    result.bytes = written_image(*st);
    return static_cast<int>(status);
}

/// Lists `size` bytes of image, picked under the file name `name`, as
/// `quillet-list name` does, or as `quillet-list --dump name` when `dump`
/// is not 0. The result holds the listing or the table, the messages and
/// the name to save the listing under. Returns the lister's exit status.
EMSCRIPTEN_KEEPALIVE int quillet_list(const char* name, const std::uint8_t* image, std::size_t size,
                                      int dump) {
    result = {};
    auto st = std::make_unique<quillet::list::ListState>(0, nullptr);
    Gathered out, err;
    st->out.attach(out.stream());
    st->err = err.stream();
    st->mode = dump != 0 ? quillet::list::Mode::dump : quillet::list::Mode::list;
    st->image_name = name;
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(image), size, "rb");
    if (stream == nullptr) return static_cast<int>(quillet::list::ExitStatus::trouble);
    st->image.attach(stream);
    quillet::list::ExitStatus status = quillet::list::list_image(*st);
    st->image.close();
    std::fclose(stream);
    result.bytes = out.take();
    result.messages = err.take();
    result.name = listing_name(name);
    return static_cast<int>(status);
}

/// Renumbers `size` bytes of source text, picked under the file name `name`,
/// as `quillet-renum [--start START] [--step STEP] [--from FROM] name`
/// would, or with `check` as `quillet-renum --check name`. An empty START,
/// STEP or FROM is not given; any other is checked as the command line
/// checks it. The result holds the messages, the name and, for a program
/// renumbered, its text. Returns quillet-renum's exit status.
EMSCRIPTEN_KEEPALIVE int quillet_renum(const char* name, const std::uint8_t* source,
                                       std::size_t size, const char* start, const char* step,
                                       const char* from, int check) {
    result = {};
    result.name = name;
    std::vector<std::string> words = {"quillet-renum"};
    if (check != 0) words.push_back("--check");
    for (auto [option, value] : {std::pair{"--start", start}, {"--step", step}, {"--from", from}}) {
        if (*value == '\0') continue;
        words.push_back(option);
        words.push_back(value);
    }
    words.insert(words.end(), {"--", name});  // a name may begin with a dash
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    if (!quillet::platform::memory::enter_empty_folder(work_folder) ||
        !quillet::platform::memory::put_file(name, {source, size}))
        return static_cast<int>(quillet::renum::ExitStatus::trouble);
    // The run state holds the table of new numbers: too large for the stack.
    auto st =
        std::make_unique<quillet::renum::RenumState>(static_cast<int>(argv.size()), argv.data());
    Gathered out, err;
    st->out = out.stream();
    st->err = err.stream();
    quillet::renum::ExitStatus status = quillet::renum::run(*st);
    st.reset();  // its messages reach their stream
    result.messages = err.take();
    if (status == quillet::renum::ExitStatus::done && check == 0) result.bytes = out.take();
    return static_cast<int>(status);
}

/// Where a part of the last result starts; null when it has none (a run
/// that wrote no image).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quillet_result_data(int part) {
    static constexpr std::uint8_t nothing = 0;
    switch (part) {
        case messages_part:
            return result.messages.empty() ? &nothing : result.messages.data();
        case name_part:
            return reinterpret_cast<const std::uint8_t*>(result.name.c_str());
        case bytes_part:
            if (!result.bytes) return nullptr;
            return result.bytes->empty() ? &nothing : result.bytes->data();
    }
    return nullptr;
}

/// How many bytes a part of the last result holds.
EMSCRIPTEN_KEEPALIVE std::size_t quillet_result_size(int part) {
    switch (part) {
        case messages_part:
            return result.messages.size();
        case name_part:
            return result.name.size();
        case bytes_part:
            return result.bytes ? result.bytes->size() : 0;
    }
    return 0;
}

}  // extern "C"
