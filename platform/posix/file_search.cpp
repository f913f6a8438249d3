// On a case-sensitive file system the upper-cased names of the command line
// are matched part by part against the entries that really exist.
#include "platform/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "line_conversion/source_text.h"

namespace quillet::platform {

namespace {

enum class Want { directory, file, anything };

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

// stat follows symbolic links, so a link counts as what it leads to, and one that leads nowhere
// fails even for Want::anything.
bool has_kind(const std::string& path, Want want) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    switch (want) {
        case Want::directory:
            return S_ISDIR(info.st_mode);
        case Want::file:
            return S_ISREG(info.st_mode);
        case Want::anything:
            return true;
    }
    return false;
}

std::string join(const std::string& dir, std::string_view part) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
    return path;
}

std::string with_case(std::string_view part, char (*change)(char)) {
    std::string changed(part);
    for (char& c : changed) c = change(c);
    return changed;
}

// The entry of `dir` that `part` names: its spelling as given when that
// exists, else the part in upper case, else in lower case, otherwise the
// first, in byte order, of those that differ from it in case only.
std::optional<std::string> match_entry(const std::string& dir, std::string_view part, Want want) {
    for (const std::string& spelling :
         {std::string(part), with_case(part, ascii_upper), with_case(part, ascii_lower)}) {
        std::string path = join(dir, spelling);
        if (has_kind(path, want)) return path;
    }
    DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
    if (stream == nullptr) return std::nullopt;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        if (equal_ignoring_case(name, part) && has_kind(join(dir, name), want))
            candidates.emplace_back(name);
    }
    ::closedir(stream);
    if (candidates.empty()) return std::nullopt;
    return join(dir, *std::min_element(candidates.begin(), candidates.end()));
}

struct SplitPath {
    bool absolute = false;
    std::vector<std::string_view> dirs;  // the directory parts, in order
    std::string_view last;               // the final part; empty when the name ends in a separator
};

// The parts are views into `name`, which must outlive the result. "\SRC\\A.TXT" gives absolute,
// dirs {SRC} and last "A.TXT", the empty part between the doubled separators being dropped; "SRC\"
// gives dirs {SRC} and an empty last.
SplitPath split_path(std::string_view name) {
    SplitPath split;
    split.absolute = !name.empty() && is_separator(name.front());
    std::size_t start = 0;
    // k runs one past the last character, so the end of the name closes the final part as a
    // separator would.
    for (std::size_t k = 0; k <= name.size(); ++k) {
        if (k < name.size() && !is_separator(name[k])) continue;
        std::string_view part = name.substr(start, k - start);
        if (k == name.size()) {
            split.last = part;
        } else if (!part.empty()) {
            split.dirs.push_back(part);
        }
        start = k + 1;
    }
    return split;
}

// The directory the name's directory parts lead to, each part matched
// without regard to case.
std::optional<std::string> resolve_directories(const SplitPath& split) {
    // Starts as "/" for an absolute name and as "" for a relative one; join adds no second slash
    // after the former.
    std::string dir(split.absolute ? 1 : 0, '/');
    for (std::string_view part : split.dirs) {
        // These two are passed on as they stand, with no search and no check that they exist; a
        // later part is then looked up inside them.
        if (part == "." || part == "..") {
            dir = join(dir, part);
            continue;
        }
        std::optional<std::string> next = match_entry(dir, part, Want::directory);
        if (!next) return std::nullopt;
        dir = *next;
    }
    return dir;
}

}  // namespace

std::optional<FoundFile> find_source(std::string_view name) {
    SplitPath split = split_path(name);
    if (split.last.empty() || split.last == "." || split.last == "..") return std::nullopt;
    std::optional<std::string> dir = resolve_directories(split);
    if (!dir) return std::nullopt;
    std::optional<std::string> path = match_entry(*dir, split.last, Want::file);
    if (!path) return std::nullopt;
    struct stat info;
    if (::stat(path->c_str(), &info) != 0) return std::nullopt;
    return FoundFile{*path, static_cast<std::uint64_t>(info.st_size)};
}

std::optional<std::string> place_destination(std::string_view name, std::string_view new_name) {
    SplitPath split = split_path(name);
    std::optional<std::string> dir = resolve_directories(split);
    if (!dir) return std::nullopt;
    if (split.last.empty() || split.last == "." || split.last == "..")
        return join(*dir, split.last);
    std::optional<std::string> existing = match_entry(*dir, split.last, Want::anything);
    return existing ? *existing : join(*dir, split_path(new_name).last);
}

// The entry the name leads to is the one the image would be written to;
// only when that is a directory does the name name a folder.
bool is_folder(std::string_view name) {
    SplitPath split = split_path(name);
    std::optional<std::string> dir = resolve_directories(split);
    if (!dir) return false;
    if (split.last.empty() || split.last == "." || split.last == "..")
        return has_kind(join(*dir, split.last), Want::directory);
    std::optional<std::string> existing = match_entry(*dir, split.last, Want::anything);
    return existing && has_kind(*existing, Want::directory);
}

std::string directory_as_written(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    std::size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

bool is_same_file(const std::string& a, const std::string& b) {
    struct stat ia, ib;
    if (::stat(a.c_str(), &ia) != 0 || ::stat(b.c_str(), &ib) != 0) return false;
    // An inode number is unique only within its device, so both are compared; hard links and
    // symbolic links to one file count as the same.
    return ia.st_dev == ib.st_dev && ia.st_ino == ib.st_ino;
}

bool is_ordinary_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace quillet::platform
