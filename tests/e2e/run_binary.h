// Running the converter as a user does: a real process in a directory of its
// own, its exit status, both output streams and the files it leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillet::e2e {

struct Outcome {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

/// The converter's path as the tests start it (argv[0]).
std::string converter_path();

/// Work done in the started process just before the program takes over, to
/// change what its streams are connected to. Only system calls that are safe
/// after fork belong here.
using ChildSetup = std::function<void()>;

/// Runs the converter with `args` in `dir`.
Outcome run_converter(const std::vector<std::string>& args, const std::string& dir,
                      const ChildSetup& setup = {});

/// Runs any program with `argv` in `dir`.
Outcome run_program(const std::vector<std::string>& argv, const std::string& dir,
                    const ChildSetup& setup = {});

/// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    /// The names in the directory, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

/// The messages of a run, as the converter writes them.
std::string echo_line(const std::string& command_line_left);
std::string opened_lines(unsigned long long size);
std::string written_line(const std::string& image_name);

/// "00 0A 01 0D FF" -> the bytes
std::string hex(const std::string& text);
/// The bytes as "00 0A 01 0D FF", for readable failures.
std::string to_hex(const std::string& bytes);

}  // namespace quillet::e2e
