// What the web page calls. The converter, the lister and the renumberer run
// on the bytes the page hands over, each through the program's own phases,
// in a folder of the file system in memory; what they write is gathered for
// the page to draw. The editor's text is judged by the language server's
// analysis, one document kept from call to call.
// One call at a time: its result stays until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/document.h"
#include "line_conversion/image_format.h"
#include "platform/file_search.h"
#include "platform/memory/memory_folder.h"
#include "quillet-list/driver.h"
#include "quillet-renum/arguments.h"
#include "quillet-renum/driver.h"
#include "quillet/command_line.h"
#include "quillet/driver.h"
#include "quillet/file_names.h"
#include "web/page_interface.h"
#include "web/page_words.h"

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

using quillet::page::no_number;
using quillet::page::Part;
using quillet::page::RenumOption;

struct PageResult {
    std::vector<std::uint8_t> messages;  // what the program wrote as messages
    std::string name;                    // the image's name, or the listing's
    // The image, the listing or the dump; or what the analysis or the
    // judging of options gave, packed.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::vector<std::uint8_t> outcome;  // how a conversion ended, packed
};

PageResult result;

// Numbers and texts one after another, for the worker to read back in the
// same order: a number in four bytes, the lowest first (the order of the
// module's own memory, so that a run of numbers can be read as a
// Uint32Array); a text as its length and then its bytes.
class Packed {
  public:
    void number(std::uint64_t n) {
        auto value = static_cast<std::uint32_t>(n);
        std::uint8_t at[sizeof value];
        std::memcpy(at, &value, sizeof value);
        bytes_.insert(bytes_.end(), at, at + sizeof value);
    }
    void place(const quillet::analysis::Place& p) {
        number(p.line);
        number(p.byte);
    }
    void span(const quillet::analysis::Span& s) {
        place(s.begin);
        place(s.end);
    }
    void text(std::string_view t) {
        number(t.size());
        bytes_.insert(bytes_.end(), t.begin(), t.end());
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// What the worker writes the text of the next document into, and the
// document made of it, kept for the edits and questions that follow.
std::string next_document_text;
std::unique_ptr<quillet::analysis::Document> document;

// Each diagnostic: its span, its severity (in the order of
// analysis::Severity), its code and its message.
std::vector<std::uint8_t> packed_problems(const quillet::analysis::Document& doc) {
    Packed packed;
    for (const quillet::analysis::Diagnostic& d : doc.diagnostics()) {
        packed.span(d.span);
        packed.number(static_cast<std::uint32_t>(d.severity));
        packed.text(d.code);
        packed.text(d.message);
    }
    return packed.take();
}

// How a conversion ended: the page's sentence for it, the lines whose
// record the image took, the lines left out for want of a number, and the
// line of the text where a refused line stopped the run (no_number when
// none did).
std::vector<std::uint8_t> packed_outcome(const quillet::RunState& st, quillet::ExitStatus status,
                                         std::string_view source_name, std::size_t image_size) {
    Packed packed;
    packed.text(quillet::page::conversion_words(st, status, source_name, image_size));
    packed.number(st.loop.records);
    packed.number(st.loop.unnumbered);
    bool stopped = status == quillet::ExitStatus::line_error;
    packed.number(stopped ? st.loop.at.text_line : no_number);
    return packed.take();
}

// An option as typed: empty when not given, and a number only when the
// renumberer would take it.
struct TypedOption {
    bool given = false;
    bool read = false;
    unsigned value = 0;
};

TypedOption typed_option(const char* text) {
    TypedOption typed;
    typed.given = *text != '\0';
    typed.read = typed.given && quillet::renum::read_number(text, &typed.value);
    return typed;
}

// The image as the converter left it: nothing when it made none, and not
// the source when the image would have overwritten it.
std::optional<std::vector<std::uint8_t>> written_image(const quillet::RunState& st) {
    std::optional<std::string> path =
        quillet::platform::place_destination(st.wasaus_typed, st.wasaus);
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
/// the messages after the command line, the image's name, the image and how
/// the run ended (packed_outcome). Returns the converter's exit status.
EMSCRIPTEN_KEEPALIVE int quillet_convert(const char* name, const std::uint8_t* source,
                                         std::size_t size) {
    result = {};
    // The run state holds the reader's and the writer's buffers: too large
    // for the stack of a WebAssembly module.
    auto st = std::make_unique<quillet::RunState>(0, nullptr);
    Gathered messages;
    st->dest = messages.stream();
    st->ein_puffer = st->ein_puffer_typed = name;
    quillet::upper_case(st->ein_puffer);
    quillet::derive_file_names(*st);
    result.name = st->wasaus;
    quillet::ExitStatus status = quillet::ExitStatus::file_error;
    if (quillet::platform::memory::enter_empty_folder(work_folder) &&
        quillet::platform::memory::put_file(st->wasein, {source, size}))
        status = quillet::convert_named_files(*st);
    result.messages = messages.take();
    result.bytes = written_image(*st);
    result.outcome = packed_outcome(*st, status, name, result.bytes ? result.bytes->size() : 0);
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
/// as `quillet-renum [--start START] [--step STEP] [--from FROM] [--to TO]
/// name` would, or with `check` as `quillet-renum --check name`. An empty
/// START, STEP, FROM or TO is not given; any other is checked as the command
/// line checks it. The result holds the messages, the name and, for a
/// program renumbered, its text. Returns quillet-renum's exit status.
EMSCRIPTEN_KEEPALIVE int quillet_renum(const char* name, const std::uint8_t* source,
                                       std::size_t size, const char* start, const char* step,
                                       const char* from, const char* to, int check) {
    result = {};
    result.name = name;
    std::vector<std::string> words = {"quillet-renum"};
    if (check != 0) words.push_back("--check");
    const char* const values[] = {start, step, from, to};
    for (const quillet::page::RenumOptionText& option : quillet::page::renum_options) {
        const char* value = values[static_cast<std::size_t>(option.option)];
        if (*value == '\0') continue;
        words.push_back("--" + std::string(option.name));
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

/// Judges the renumberer's options as typed, before anything is run: each
/// one given (not empty) by the renumberer's own rule for a number, and TO
/// against FROM. The result's bytes hold, for each one wrong, the option (in
/// the order start, step, from, to) and what is wrong with it. Returns how
/// many are wrong.
EMSCRIPTEN_KEEPALIVE int quillet_renum_options(const char* start, const char* step,
                                               const char* from, const char* to) {
    result = {};
    const TypedOption typed[] = {typed_option(start), typed_option(step), typed_option(from),
                                 typed_option(to)};
    auto typed_as = [&typed](RenumOption option) -> const TypedOption& {
        return typed[static_cast<std::size_t>(option)];
    };
    Packed packed;
    int wrong = 0;
    auto refuse = [&](RenumOption option, std::string_view why) {
        packed.number(static_cast<std::uint32_t>(option));
        packed.text(why);
        ++wrong;
    };
    for (const quillet::page::RenumOptionText& option : quillet::page::renum_options) {
        const TypedOption& given = typed_as(option.option);
        if (given.given && !given.read) refuse(option.option, option.wrong);
    }
    const TypedOption& first = typed_as(RenumOption::from);
    const TypedOption& last = typed_as(RenumOption::to);
    if (first.read && last.read && last.value < first.value)
        refuse(RenumOption::to, quillet::page::to_below_from);
    result.bytes = packed.take();
    return wrong;
}

/// Where the worker writes the text of the next document: room for `size`
/// bytes, which quillet_open then takes without a copy.
EMSCRIPTEN_KEEPALIVE std::uint8_t* quillet_document_text(std::size_t size) {
    next_document_text = {};
    next_document_text.resize(size);
    return reinterpret_cast<std::uint8_t*>(next_document_text.data());
}

/// Makes the document of the text written at quillet_document_text, read as
/// quillet reads a file, in place of any earlier one. The result's bytes
/// hold its diagnostics (packed_problems).
EMSCRIPTEN_KEEPALIVE void quillet_open() {
    result = {};
    document.reset();  // its memory free before the new one takes its own
    document = std::make_unique<quillet::analysis::Document>(std::move(next_document_text), true);
    next_document_text = {};
    result.bytes = packed_problems(*document);
}

/// Puts `size` bytes in place of the document's text from (from_line,
/// from_byte) up to (to_line, to_byte). False when there is no document.
EMSCRIPTEN_KEEPALIVE int quillet_edit(std::size_t from_line, std::size_t from_byte,
                                      std::size_t to_line, std::size_t to_byte,
                                      const std::uint8_t* text, std::size_t size) {
    if (!document) return 0;
    document->edit({{from_line, from_byte}, {to_line, to_byte}},
                   {reinterpret_cast<const char*>(text), size});
    return 1;
}

/// The document's diagnostics into the result's bytes, as quillet_open
/// gives them. False when there is no document.
EMSCRIPTEN_KEEPALIVE int quillet_problems() {
    result = {};
    if (!document) return 0;
    result.bytes = packed_problems(*document);
    return 1;
}

/// The parts of the document's lines from `first` up to `last` (not
/// including) into the result's bytes: four numbers each, its line, where
/// it begins, its length and its kind (in the order of
/// analysis::TokenKind). False when there is no document.
EMSCRIPTEN_KEEPALIVE int quillet_tokens(std::size_t first, std::size_t last) {
    result = {};
    if (!document) return 0;
    Packed packed;
    for (const quillet::analysis::Token& t : document->tokens(first, last)) {
        packed.number(t.line);
        packed.number(t.begin);
        packed.number(t.length);
        packed.number(static_cast<std::uint32_t>(t.kind));
    }
    result.bytes = packed.take();
    return 1;
}

/// The edits that lay the document out as the machine lists it into the
/// result's bytes: each one's span and its new text. False when there is no
/// document.
EMSCRIPTEN_KEEPALIVE int quillet_format() {
    result = {};
    if (!document) return 0;
    Packed packed;
    for (const quillet::analysis::TextEdit& e : document->format()) {
        packed.span(e.span);
        packed.text(e.text);
    }
    result.bytes = packed.take();
    return 1;
}

/// Where a part of the last result starts; null when it has none (a run
/// that wrote no image).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quillet_result_data(int part) {
    static constexpr std::uint8_t nothing = 0;
    switch (static_cast<Part>(part)) {
        case Part::messages:
            return result.messages.empty() ? &nothing : result.messages.data();
        case Part::name:
            return reinterpret_cast<const std::uint8_t*>(result.name.c_str());
        case Part::bytes:
            if (!result.bytes) return nullptr;
            return result.bytes->empty() ? &nothing : result.bytes->data();
        case Part::outcome:
            return result.outcome.empty() ? &nothing : result.outcome.data();
    }
    return nullptr;
}

/// How many bytes a part of the last result holds.
EMSCRIPTEN_KEEPALIVE std::size_t quillet_result_size(int part) {
    switch (static_cast<Part>(part)) {
        case Part::messages:
            return result.messages.size();
        case Part::name:
            return result.name.size();
        case Part::bytes:
            return result.bytes ? result.bytes->size() : 0;
        case Part::outcome:
            return result.outcome.size();
    }
    return 0;
}

}  // extern "C"
