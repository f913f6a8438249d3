#include "quillet/file_names.h"

#include "quillet/command_line.h"
#include "quillet/messages.h"

namespace quillet {

namespace {

// Moves the first word of `text` to the end of `name`, then drops the
// whitespace after it.
void take_word(std::string& text, std::string& name) {
    std::size_t end = 0;
    while (end < text.size() && !is_whitespace(text[end])) ++end;
    name.append(text, 0, end);
    while (end < text.size() && is_whitespace(text[end])) ++end;
    text.erase(0, end);
}

bool has_dot(const std::string& name) {
    return name.find('.') != std::string::npos;
}

}  // namespace

void derive_file_names(RunState& st) {
    take_word(st.ein_puffer, st.wasein);
    if (!has_dot(st.wasein)) st.wasein += ".BAS";
    take_word(st.ein_puffer, st.wasaus);
    if (st.wasaus.empty()) {
        // wasein always holds a dot by now.
        st.wasaus = st.wasein.substr(0, st.wasein.rfind('.'));
        st.wasaus += ".IMG";
    } else if (!has_dot(st.wasaus)) {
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
    // Creating the image would empty the source before a line of it is read.
    if (platform::is_same_file(*destination, st.fileinfo.path)) {
        say(st.dest, msg::same_file, st.wasaus.c_str());
        return ExitStatus::file_error;
    }
    if (!st.dateiaus.create(*destination)) return ExitStatus::file_error;
    return ExitStatus::done;
}

}  // namespace quillet
