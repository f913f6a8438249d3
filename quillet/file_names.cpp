#include "quillet/file_names.h"

#include <algorithm>
#include <memory>

#include "line_conversion/image_records.h"
#include "line_conversion/line_messages.h"
#include "line_conversion/source_text.h"
#include "platform/binary_reader.h"
#include "platform/image_window.h"
#include "quillet/command_line.h"
#include "quillet/messages.h"

namespace quillet {

namespace {

// Moves the next name from the front of ein_puffer to the end of `name`,
// and the same characters of its typed copy to the end of `typed`: the text
// up to the end of its argument, without the whitespace at either end. A
// blank typed inside an argument is part of the name; an argument that holds
// nothing but whitespace is no name.
void take_word(RunState& st, std::string& name, std::string& typed) {
    const std::string& text = st.ein_puffer;
    std::size_t start = 0;
    while (start < text.size() && is_whitespace(text[start])) ++start;
    std::size_t end = std::min(text.find(argument_end, start), text.size());
    std::size_t last = end;
    while (last > start && is_whitespace(text[last - 1])) --last;
    name.append(text, start, last - start);
    typed.append(st.ein_puffer_typed, start, last - start);
    st.ein_puffer.erase(0, end);
    st.ein_puffer_typed.erase(0, end);
}

// Only the file's own name counts: a dot in a directory is no extension.
bool has_extension(std::string_view name) {
    return last_path_part(name).find('.') != std::string_view::npos;
}

// The extension added to a name as typed: in lower case when the letters
// of the name's last part are, so that "game" finds game.bas before
// GAME.BAS; otherwise, also for a part without letters, as `extension` is.
std::string typed_extension(std::string_view typed, std::string_view extension) {
    std::string_view part = last_path_part(typed);
    bool lower = std::any_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    bool upper = std::any_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    std::string added(extension);
    if (lower && !upper) {
        for (char& c : added) c = ascii_lower(c);
    }
    return added;
}

void add_extension(std::string& name, std::string& typed, std::string_view extension) {
    typed += typed_extension(typed, extension);
    name += extension;
}

// The last part of `source` without its extension, as the name of an image
// in the folder `folder`, joined to it by the separator the folder's name
// already uses (a slash when it has none).
std::string inside_folder(std::string_view folder, std::string_view source) {
    std::string name(folder);
    if (!last_path_part(folder).empty()) {
        std::size_t separator = folder.find_last_of("\\/");
        name += separator == std::string_view::npos ? '/' : folder[separator];
    }
    std::string_view file = last_path_part(source);
    name += file.substr(0, file.rfind('.'));
    return name;
}

// The destination names a folder, which takes the image named after the
// source: OUT/ becomes OUT/PROG.IMG.
void put_image_in_folder(RunState& st) {
    st.wasaus = inside_folder(st.wasaus, st.wasein);
    st.wasaus_typed = inside_folder(st.wasaus_typed, st.wasein_typed);
    add_extension(st.wasaus, st.wasaus_typed, ".IMG");
}

// An image the user may not write is refused; in a directory that takes no
// new file the image there is written over once it is whole.
constexpr platform::ReplaceRules image_rules{.replace_read_only = false};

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
    take_word(st, st.wasein, st.wasein_typed);
    if (!has_extension(st.wasein)) add_extension(st.wasein, st.wasein_typed, ".BAS");
    take_word(st, st.wasaus, st.wasaus_typed);
    if (st.wasaus.empty()) {
        // The last part of wasein holds a dot by now, so the last dot of the
        // name is that of its extension.
        st.wasaus = st.wasein.substr(0, st.wasein.rfind('.'));
        st.wasaus_typed = st.wasein_typed.substr(0, st.wasein_typed.rfind('.'));
        add_extension(st.wasaus, st.wasaus_typed, ".IMG");
    } else if (last_path_part(st.wasaus).empty()) {
        put_image_in_folder(st);
    } else if (!has_extension(st.wasaus)) {
        add_extension(st.wasaus, st.wasaus_typed, ".IMG");
    }
}

ExitStatus check_target_model(RunState& st) {
    if (st.pc_type == default_pc_type) return ExitStatus::done;
    say(st.dest, msg::only_pc1500);
    return ExitStatus::other_model;
}

ExitStatus open_files(RunState& st) {
    std::optional<platform::FoundFile> found = platform::find_source(st.wasein_typed);
    if (!found) return ExitStatus::not_found;
    st.fileinfo = *found;
    if (!st.dateiein.open(st.fileinfo.path)) return ExitStatus::file_error;
    say(st.dest, msg::open_success);
    say(st.dest, msg::file_size, static_cast<unsigned long long>(st.fileinfo.size));
    if (platform::is_folder(st.wasaus_typed)) put_image_in_folder(st);
    std::optional<std::string> destination =
        platform::place_destination(st.wasaus_typed, st.wasaus);
    if (!destination) return ExitStatus::file_error;
    if (ExitStatus status = refuse_source(st, *destination); status != ExitStatus::done)
        return status;
    if (!st.dateiaus.create(*destination, image_rules)) return ExitStatus::file_error;
    return ExitStatus::done;
}

}  // namespace quillet
