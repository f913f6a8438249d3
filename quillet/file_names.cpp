#include "quillet/file_names.h"

#include <algorithm>
#include <memory>

#include "line_conversion/image_records.h"
#include "line_conversion/line_messages.h"
#include "platform/binary_reader.h"
#include "platform/image_window.h"
#include "quillet/command_line.h"
#include "quillet/messages.h"

namespace quillet {

namespace {

// Moves the next name from the front of `text` to the end of `name`: the
// text up to the end of its argument, without the whitespace at either end.
// A blank typed inside an argument is part of the name; an argument that
// holds nothing but whitespace is no name.
void take_word(std::string& text, std::string& name) {
    std::size_t start = 0;
    while (start < text.size() && is_whitespace(text[start])) ++start;
    std::size_t end = std::min(text.find(argument_end, start), text.size());
    std::size_t last = end;
    while (last > start && is_whitespace(text[last - 1])) --last;
    name.append(text, start, last - start);
    text.erase(0, end);
}

// Only the file's own name counts: a dot in a directory is no extension.
bool has_extension(std::string_view name) {
    return last_path_part(name).find('.') != std::string_view::npos;
}

// An image the user may not write is refused; in a directory that takes no
// new file the image there is written directly, emptied first, as it always
// was.
constexpr platform::ReplaceRules image_rules{.replace_read_only = false,
                                             .write_directly_when_refused = true};

// True when the file reads as a program image from its first byte: an image
// given to convert, which quillet-list reads.
bool is_program_image(const std::string& path) {
    platform::BinaryReader file;
    if (!file.open(path)) return false;
    auto window = std::make_unique<platform::ImageWindow>(file);
    return reads_as_image(*window) && !file.failed();
}

// A source that no image can be made of, refused before the image is made:
// the image itself, which making it would empty before a line of it is read,
// an image already, and UTF-16 text, of which not one line would be read as
// it was meant.
ExitStatus refuse_source(RunState& st, const std::string& destination) {
    if (platform::is_same_file(destination, st.fileinfo.path)) {
        say(st.dest, msg::same_file, st.wasaus.c_str());
        return ExitStatus::file_error;
    }
    if (is_program_image(st.fileinfo.path)) {
        st.image_source = true;
        say(st.dest, msg::image_source, st.wasein.c_str());
        return ExitStatus::file_error;
    }
    if (st.dateiein.starts_as_utf16()) {
        st.utf16_source = true;
        say(st.dest, msg::utf16_source, st.wasein.c_str(), msg::utf16_text);
        return ExitStatus::file_error;
    }
    return ExitStatus::done;
}

}  // namespace

void derive_file_names(RunState& st) {
    take_word(st.ein_puffer, st.wasein);
    if (!has_extension(st.wasein)) st.wasein += ".BAS";
    take_word(st.ein_puffer, st.wasaus);
    if (st.wasaus.empty()) {
        // The last part of wasein holds a dot by now, so the last dot of the
        // name is that of its extension.
        st.wasaus = st.wasein.substr(0, st.wasein.rfind('.'));
        st.wasaus += ".IMG";
    } else if (!has_extension(st.wasaus)) {
        st.wasaus += ".IMG";
    }
}

ExitStatus check_target_model(RunState& st) {
    if (st.pc_type == default_pc_type) return ExitStatus::done;
    say(st.dest, msg::only_pc1500);
    return ExitStatus::other_model;
}

ExitStatus open_files(RunState& st) {
    std::optional<platform::FoundFile> found = platform::find_source(st.wasein);
    if (!found) return ExitStatus::not_found;
    st.fileinfo = *found;
    if (!st.dateiein.open(st.fileinfo.path)) return ExitStatus::file_error;
    say(st.dest, msg::open_success);
    say(st.dest, msg::file_size, static_cast<unsigned long long>(st.fileinfo.size));
    std::optional<std::string> destination = platform::place_destination(st.wasaus);
    if (!destination) return ExitStatus::file_error;
    if (ExitStatus status = refuse_source(st, *destination); status != ExitStatus::done)
        return status;
    if (!st.dateiaus.create(*destination, image_rules)) return ExitStatus::file_error;
    return ExitStatus::done;
}

}  // namespace quillet
