#include "e2e/run_binary.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillet::e2e {

namespace {

// QUILLET_EXE replaces the converter under test, QUILLET_RUNNER names a
// program to start it with (an emulator, say).
std::vector<std::string> command_for(const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (const char* runner = std::getenv("QUILLET_RUNNER"); runner != nullptr && *runner != '\0')
        argv.emplace_back(runner);
    argv.push_back(converter_path());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

void drain(int fds[2], std::string* texts[2]) {
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    int open_count = 2;
    char chunk[4096];
    while (open_count > 0) {
        if (::poll(polls, 2, -1) < 0) break;
        for (int k = 0; k < 2; ++k) {
            if (polls[k].fd < 0 || polls[k].revents == 0) continue;
            ssize_t n = ::read(polls[k].fd, chunk, sizeof chunk);
            if (n > 0) {
                texts[k]->append(chunk, static_cast<std::size_t>(n));
            } else {
                ::close(polls[k].fd);
                polls[k].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

std::string converter_path() {
    if (const char* exe = std::getenv("QUILLET_EXE"); exe != nullptr && *exe != '\0') return exe;
    return QUILLET_BINARY;
}

Outcome run_converter(const std::vector<std::string>& args, const std::string& dir,
                      const ChildSetup& setup) {
    return run_program(command_for(args), dir, setup);
}

Outcome run_program(const std::vector<std::string>& argv, const std::string& dir,
                    const ChildSetup& setup) {
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (setup) setup();
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    Outcome outcome;
    int fds[2] = {out_pipe[0], err_pipe[0]};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    drain(fds, texts);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return outcome;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillet-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(*this / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream file(*this / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool TempDir::exists(const std::string& name) const {
    struct stat info;
    return ::lstat((*this / name).c_str(), &info) == 0;
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string echo_line(const std::string& command_line_left) {
    return converter_path() + " " + command_line_left + "\n\n";
}

std::string opened_lines(unsigned long long size) {
    return "open sucsess \nfile size " + std::to_string(size) + " \n";
}

std::string written_line(const std::string& image_name) {
    return "Datei: " + image_name + " geschrieben \n";
}

std::string hex(const std::string& text) {
    std::string bytes;
    std::istringstream digits(text);
    for (std::string pair; digits >> pair;)
        bytes += static_cast<char>(std::stoul(pair, nullptr, 16));
    return bytes;
}

std::string to_hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        text += pair;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace quillet::e2e
