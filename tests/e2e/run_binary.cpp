/*
 * Starts a program in a child process, gathers what it writes and how it ends, and offers helpers
 * to set up, interrupt and check such runs. Program builds the command line; its run, run_in_shell
 * and run_script go through run_started, which calls run_program and repeats a run that never
 * started. run_program forks, prepares the streams, lets a ChildSetup act in the child just before
 * exec, and leaves reading and reaping to collect. start_program returns a bare pid instead, which
 * signal_when or signal_when_changed later signals and reaps. TempDir and Mount own a directory
 * and a mount point, and their destructors give them back.
 */
#include "e2e/run_binary.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillet::e2e {

namespace {

// Both streams are polled together, because a child blocked on one full pipe would never close the
// other if they were read in turn. A stream counts as finished at end of file or on a read error,
// and this function closes it then. End of file comes only when every process holding the writing
// end has closed it, so a surviving grandchild prolongs the wait.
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
                // poll skips entries with a negative descriptor, so the finished stream no longer
                // wakes the loop.
                polls[k].fd = -1;
                --open_count;
            }
        }
    }
}

// Everything the started process writes to the two descriptors, until it
// closes them, and then its exit status.
Outcome collect(pid_t pid, int out_fd, int err_fd) {
    Outcome outcome;
    int fds[2] = {out_fd, err_fd};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    // Reading has to come before waitpid: a child with more output than a pipe holds would
    // otherwise block on writing while the test waits for its exit.
    drain(fds, texts);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    // Just one of the two fields carries the result: exit(3) gives status 3 and signal 0, while
    // death by signal 9 gives status -1 and signal 9.
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    outcome.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    return outcome;
}

// The started process's last step: into `dir`, then the program. 126 and
// 127 tell the test that it never started.
[[noreturn]] void exec_in(const std::string& dir, const std::vector<std::string>& argv) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // execvp wants a null-terminated array of non-const pointers. They point into argv's own
    // strings, which stay in place until exec replaces the process.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

// The tests start each program from directories of their own, so a path
// given relative to where they were started is made absolute.
std::string Program::path() const {
    // The environment variable wins over the built path, and one set to nothing counts as unset.
    // It is read afresh on each call.
    if (const char* named = std::getenv(variable_); named != nullptr && *named != '\0')
        return std::filesystem::weakly_canonical(named).string();
    return built_;
}

// Goes by the file name alone, in either case: "TOOL.EXE" counts, and the file itself is not
// opened.
bool Program::is_windows() const {
    std::string name = path();
    // A name shorter than four characters is taken whole, since size() - 4 would wrap round and
    // substr would throw.
    std::string suffix = name.size() < 4 ? name : name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".exe";
}

// Wine shows the Unix file system as drive Z: and gives a program its own
// path in that form.
std::string Program::argv0() const {
    std::string name = path();
    // The path is rewritten only for an .exe started through a runner: "/tmp/a.exe" becomes
    // "Z:\tmp\a.exe".
    if (!is_windows() || runner().empty()) return name;
    std::replace(name.begin(), name.end(), '/', '\\');
    return "Z:" + name;
}

// QUILLET_RUNNER names a program to start every program under test with (an
// emulator, say).
std::vector<std::string> Program::command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (!runner().empty()) argv.push_back(runner());
    argv.push_back(path());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

namespace {

// Wine now and then fails before the program has started: status 1 and not a
// byte on either stream. None of the programs ends a run that way (their
// status 1 always comes with a message).
bool never_started(const Outcome& run) {
    // Without a runner this is always false, so a silent status 1 from a program started directly
    // is reported as it is.
    return !runner().empty() && run.status == 1 && run.out.empty() && run.err.empty();
}

// Each run started again is written down in the file QUILLET_WINE_RESTARTS
// names, when it names one, for CI to count.
void note_restart(const std::string& program) {
    const char* log = std::getenv("QUILLET_WINE_RESTARTS");
    if (log == nullptr || *log == '\0') return;
    std::ofstream(log, std::ios::app) << program << "\n";
}

// A run that never started is started again, twice at the most.
Outcome run_started(const std::vector<std::string>& argv, const std::string& dir,
                    const ChildSetup& setup = {}) {
    Outcome run = run_program(argv, dir, setup);
    // At most three runs in all. setup acts anew in each child, and the last outcome is returned
    // even if it too looks like a run that never started.
    for (int again = 0; again < 2 && never_started(run); ++again) {
        std::fprintf(stderr, "%s never started under %s; starting it again\n", argv[0].c_str(),
                     runner().c_str());
        note_restart(argv[0]);
        run = run_program(argv, dir, setup);
    }
    return run;
}

}  // namespace

Outcome Program::run(const std::vector<std::string>& args, const std::string& dir,
                     const std::function<void()>& setup) const {
    return run_started(command(args), dir, setup);
}

Outcome Program::run_in_shell(const std::string& args, const std::string& dir) const {
    // The word after the script becomes $0 and the command follows as "$@". The program's path is
    // thus passed on unsplit, while args is shell text: "a.img > out.txt" redirects the output.
    // With exec the shell is replaced, so the status or signal seen is that of the command.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" " + args, "sh"};
    for (const std::string& word : command({})) argv.push_back(word);
    return run_started(argv, dir);
}

Outcome Program::run_script(const std::string& script, const std::string& dir,
                            const std::function<void()>& setup) const {
    // The script finds the command in "$@" and decides itself when and how often to run it. setup
    // acts before the shell starts, so what it limits or redirects holds for everything the script
    // runs.
    std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
    for (const std::string& word : command({})) argv.push_back(word);
    return run_started(argv, dir, setup);
}

Outcome Program::run_as_ordinary_user(const std::vector<std::string>& args, const std::string& dir,
                                      const std::function<void()>& setup) const {
    // The copy must outlive the run; run_program returns only after the child is reaped, so the
    // folder is removed after that. Neither the runner nor the restarts of run_started apply here.
    CopyForOrdinaryUser copy(*this);
    give_to_ordinary_user(dir);
    return run_program(copy.command(args), dir, setup);
}

// path_ is built from folder_, so folder_ has to be declared before path_ in the class.
CopyForOrdinaryUser::CopyForOrdinaryUser(const Program& program)
    : path_(folder_ / std::filesystem::path(program.path()).filename().string()) {
    std::filesystem::copy_file(program.path(), path_);
    // mkdtemp makes a folder only its owner can enter, so the folder needs opening up as well as
    // the copy.
    if (::chmod(folder_.path().c_str(), 0755) != 0 || ::chmod(path_.c_str(), 0755) != 0)
        throw std::runtime_error("cannot let the user start the copy");
}

std::vector<std::string> CopyForOrdinaryUser::command(const std::vector<std::string>& args) const {
    std::string user = std::to_string(ordinary_user);
    // setpriv changes user and group, drops the supplementary groups and then executes the copy.
    // The tests need the privilege to do that; if setpriv is not on the PATH, exec_in ends with
    // 127.
    std::vector<std::string> argv = {"setpriv", "--reuid=" + user, "--regid=" + user,
                                     "--clear-groups", path_};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Changes the owner of the path itself and not of anything inside it, so files already in a
// directory keep theirs.
void give_to_ordinary_user(const std::string& path) {
    if (::chown(path.c_str(), ordinary_user, ordinary_user) != 0)
        throw std::runtime_error("cannot make " + path + " the user's");
}

const Program& converter() {
    static const Program quillet{"QUILLET_EXE", QUILLET_BINARY};
    return quillet;
}

std::string converter_argv0() {
    return converter().argv0();
}

bool windows_target() {
    return converter().is_windows();
}

std::string runner() {
    const char* name = std::getenv("QUILLET_RUNNER");
    // Callers test for an empty string to learn that there is no runner; a null pointer must not
    // reach the std::string constructor.
    return name != nullptr ? name : "";
}

// Gives the child a stream that is the writing end of a pipe nobody reads, so a write raises
// SIGPIPE, or fails with EPIPE if the signal is ignored or blocked. Both an ignored signal and the
// signal mask survive exec, which is why they can be set here.
ChildSetup pipe_without_reader(int stream, PipeSignal pipe_signal) {
    return [stream, pipe_signal] {
        int ends[2];
        // 125 marks a failed setup, apart from the 126 and 127 of exec_in.
        if (::pipe(ends) != 0) ::_exit(125);
        ::close(ends[0]);
        ::dup2(ends[1], stream);
        // If pipe handed out the wanted number itself, dup2 did nothing and closing it would leave
        // the stream closed instead of broken.
        if (ends[1] != stream) ::close(ends[1]);
        if (pipe_signal == PipeSignal::ignored) ::signal(SIGPIPE, SIG_IGN);
        if (pipe_signal == PipeSignal::blocked) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
        }
    };
}

// With the stream closed, its number is free, and the next file the program opens can receive it.
ChildSetup closed_stream(int stream) {
    return [stream] { ::close(stream); };
}

// Limits the size of files the child may write. With an output name, standard output goes to that
// file first, so the limit covers it too; a relative name is resolved in the run's directory,
// which run_program has entered by then.
ChildSetup size_limit(unsigned long bytes, const std::string& output) {
    return [bytes, output] {
        if (!output.empty()) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 1) != 1) ::_exit(125);
            ::close(fd);
        }
        // Soft and hard limit are the same, so an unprivileged program cannot raise its own.
        struct rlimit limit = {bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    };
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature.
constexpr bool sanitized_build = true;
#elif defined(__has_feature)
constexpr bool sanitized_build = __has_feature(address_sanitizer);
#else
constexpr bool sanitized_build = false;
#endif

// AddressSanitizer reserves a huge range of addresses for its shadow memory, so a sanitized
// program could not start under such a limit. address_space_limit then does nothing, and a test
// can ask here whether it took effect.
bool address_space_limited() {
    return !sanitized_build;
}

ChildSetup address_space_limit(unsigned long long bytes) {
    return [bytes] {
        if (!address_space_limited()) return;
        struct rlimit limit = {bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    };
}

// Started again when Wine failed to start it, as every program under test is.
ChildSetup endless_input_limit(const Program& program) {
    // A Windows program gets an empty setup, which run_program skips; others may use 1 << 30
    // bytes, that is 1 GiB of addresses.
    return program.is_windows() ? ChildSetup{} : address_space_limit(1ULL << 30);
}

Outcome run_converter(const std::vector<std::string>& args, const std::string& dir,
                      const ChildSetup& setup) {
    return converter().run(args, dir, setup);
}

// Throws if no pipe or child can be made; a failure inside the child shows up as status 125, 126
// or 127 instead. Standard input is /dev/null, so a program that reads it meets end of file at
// once.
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
        // The directory is entered before setup so that relative names there resolve in it.
        // exec_in enters it a second time, so dir has to be an absolute path.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // setup comes after the dup2 calls; earlier, they would undo any stream it replaced or
        // closed.
        if (setup) setup();
        exec_in(dir, argv);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent's writing ends must be closed by now, or drain would never see end of file.
    return collect(pid, out_pipe[0], err_pipe[0]);
}

// Does not wait: the caller has to reap the pid, as signal_when does. Output goes to /dev/null, so
// nobody needs to read it to keep the program from blocking.
int start_program(const std::vector<std::string>& argv, const std::string& dir) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int null_device = ::open("/dev/null", O_RDWR);
        for (int stream = 0; stream <= 2; ++stream) ::dup2(null_device, stream);
        exec_in(dir, argv);
    }
    return pid;
}

int start_converter(const std::vector<std::string>& args, const std::string& dir) {
    return start_program(converter().command(args), dir);
}

// True only for death by this very signal. A program that catches it and exits with a status of
// its own does not count.
bool SignalledRun::ended_by(int signal) const {
    return !finished_first && WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal;
}

// Asks ready about once a millisecond and sends the signal anyway after 60,000 tries. A process
// that ends before that is reaped here and not signalled, since its pid may by then belong to
// another process. Either way the child has been reaped on return.
SignalledRun signal_when(int pid, int signal, const std::function<bool()>& ready) {
    SignalledRun run;
    for (int waited_ms = 0; waited_ms < 60'000 && !ready(); ++waited_ms) {
        if (::waitpid(pid, &run.wait_status, WNOHANG) == pid) {
            run.finished_first = true;
            return run;
        }
        ::usleep(1000);
    }
    ::kill(pid, signal);
    ::waitpid(pid, &run.wait_status, 0);
    return run;
}

// Loops without sleeping, because the time between the first change and the end of the writing can
// be very short. It watches the file that was at path when opened: a new file renamed over it goes
// unnoticed, and the run then ends as finished_first. The same happens if the file cannot be
// opened.
SignalledRun signal_when_changed(int pid, int signal, const std::string& path,
                                 const std::string& before) {
    SignalledRun run;
    int fd = ::open(path.c_str(), O_RDONLY);
    char front[16];
    // At most the first 16 bytes are compared. If before is empty, nothing is, and only a change
    // of size counts.
    const std::size_t compared = std::min(sizeof front, before.size());
    for (;;) {
        struct stat info;
        // The size reveals a truncation even before any new byte has been written.
        if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) != before.size())
            break;
        if (::pread(fd, front, compared, 0) == static_cast<ssize_t>(compared) &&
            std::memcmp(front, before.data(), compared) != 0)
            break;
        if (::waitpid(pid, &run.wait_status, WNOHANG) == pid) {
            run.finished_first = true;
            break;
        }
    }
    if (fd >= 0) ::close(fd);
    if (!run.finished_first) {
        ::kill(pid, signal);
        ::waitpid(pid, &run.wait_status, 0);
    }
    return run;
}

// Checks that an interrupted program leaves either the old or the new contents, never a mixture. A
// first undisturbed run supplies the new contents and the run time. start has to put the old
// contents in place each time, because after is not called between that run and the first
// interrupted one.
Interruptions interrupt_runs(const std::function<int()>& start, const std::string& path,
                             const std::string& old, int moments, int at_change,
                             const std::function<void()>& after) {
    Interruptions seen;
    auto began = std::chrono::steady_clock::now();
    int pid = start();
    int whole = 0;
    ::waitpid(pid, &whole, 0);
    auto run_time = std::chrono::steady_clock::now() - began;
    EXPECT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << "the whole run failed";
    seen.renewed = read_file(path);
    EXPECT_NE(seen.renewed, old) << "the whole run changed nothing";
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    // Runs moments + at_change times, and longer while no signalled run has ended with the new
    // contents. With 12 and 6 that is 18 runs, or up to 52 if none does.
    for (int k = 0; k < moments + at_change || (seen.ended_with_the_new == 0 && k < moments + 40);
         ++k) {
        int signal = signals[k % 3];
        SCOPED_TRACE(std::string(strsignal(signal)) + ", moment " + std::to_string(k));
        pid = start();
        SignalledRun run;
        if (k < moments) {
            // Spreads the signals over the measured time and a little beyond. With 12 moments the
            // divisor is 12 - 2 = 10: run 0 is signalled at once, run 5 at half the time, run 10
            // at the full time and run 11 at 1.1 times it.
            auto at = std::chrono::steady_clock::now() + run_time * k / (moments - moments / 6);
            run = signal_when(pid, signal, [&] { return std::chrono::steady_clock::now() >= at; });
        } else {
            run = signal_when_changed(pid, signal, path, old);
        }
        std::string now = read_file(path);
        bool is_old = now == old, is_new = now == seen.renewed;
        EXPECT_TRUE(is_old || is_new) << now.size() << " bytes, neither what was there nor the new";
        // The contents are checked after every run, but only runs the signal really killed are
        // counted.
        if (run.ended_by(signal) && is_old) ++seen.ended_with_the_old;
        if (run.ended_by(signal) && is_new) ++seen.ended_with_the_new;
        after();
    }
    EXPECT_GT(seen.ended_with_the_old, 0) << "no signal came before the writing";
    EXPECT_GT(seen.ended_with_the_new, 0) << "no signal came during the writing";
    return seen;
}

// Does not throw when mounting is refused: target_ stays empty and refusal_ holds the reason.
Mount::Mount(const std::string& source, const std::string& target, const char* type,
             unsigned long flags, const std::string& options) {
    if (::mount(source.c_str(), target.c_str(), type, flags, options.c_str()) == 0) {
        target_ = target;
    } else {
        refusal_ = std::string("cannot mount here: ") + std::strerror(errno);
    }
}

// Writing more than the size allows fails with "no space left", which gives a test a full disk of
// known size.
Mount Mount::tmpfs(const std::string& target, unsigned long bytes) {
    return Mount("tmpfs", target, "tmpfs", 0, "size=" + std::to_string(bytes));
}

Mount Mount::ramfs(const std::string& target) {
    return Mount("ramfs", target, "ramfs", 0, "");
}

Mount Mount::bind(const std::string& source, const std::string& target) {
    // A bind mount ignores the file system type, hence the null.
    return Mount(source, target, nullptr, MS_BIND, "");
}

Mount::Mount(Mount&& other) noexcept
    : target_(std::move(other.target_)), refusal_(std::move(other.refusal_)) {
    // A moved-from string may keep its text; without clearing it, both objects would unmount the
    // target.
    other.target_.clear();
}

// A file still open there would keep the mount busy; it goes once that file
// is closed.
Mount::~Mount() {
    if (mounted() && ::umount2(target_.c_str(), 0) != 0) ::umount2(target_.c_str(), MNT_DETACH);
}

// Writes until the file system takes no more and returns exactly what fitted, so a test can check
// later that it is unchanged. The space has to be limited, since the same bytes are also kept in
// memory. O_EXCL refuses a name already in use.
std::string fill_up(const TempDir& dir, const std::string& name) {
    int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) throw std::runtime_error("cannot make " + name);
    const std::string block(4096, 'F');
    std::string written;
    for (;;) {
        ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) break;
        // The last write may be cut short, so only the n bytes accepted are recorded.
        written.append(block, 0, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return written;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillet-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own rights to the directory, and without them its entries
    // could not be removed. Errors are dropped because a destructor must not throw.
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
    return read_file(*this / name);
}

// A missing file reads as an empty string, just like an empty one; TempDir::exists tells them
// apart.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool TempDir::exists(const std::string& name) const {
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still exists.
    return ::lstat((*this / name).c_str(), &info) == 0;
}

std::vector<std::string> TempDir::new_files() const {
    std::vector<std::string> found;
    for (const std::string& name : entries()) {
        // 18 is 8 for "quillet-", 6 for the varying part and 4 for ".tmp": "quillet-a1B2c3.tmp"
        // matches.
        if (name.size() == 18 && name.starts_with("quillet-") && name.ends_with(".tmp"))
            found.push_back(name);
    }
    return found;
}

// Returns an empty string for a missing name or one that is not a link.
std::string TempDir::link_target(const std::string& name) const {
    std::error_code not_a_link;
    return std::filesystem::read_symlink(*this / name, not_a_link).string();
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; expect_run relies on sorted names.
    std::sort(names.begin(), names.end());
    return names;
}

// The directory must hold exactly the files and links listed, so input files have to be in
// expected too, and a leftover temporary file fails the test. Contents are compared as hex to keep
// a mismatch in binary data readable.
void expect_run(const TempDir& dir, const std::vector<std::string>& args, const Expected& expected,
                const ChildSetup& setup) {
    Outcome run = run_converter(args, dir.path(), setup);
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.out, "");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected.files) {
        names.push_back(name);
        EXPECT_EQ(to_hex(dir.read(name)), to_hex(bytes)) << name;
    }
    for (const auto& [name, target] : expected.links) {
        names.push_back(name);
        EXPECT_EQ(dir.link_target(name), target) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.entries(), names);
}

std::string echo_line(const std::string& command_line_left) {
    return converter_argv0() + " " + command_line_left + "\n\n";
}

std::string opened_lines(unsigned long long size) {
    // expect_run compares messages exactly, so the spelling and the blank before each line end
    // matter.
    return "open sucsess \nfile size " + std::to_string(size) + " \n";
}

std::string written_line(const std::string& image_name) {
    return "Datei: " + image_name + " geschrieben \n";
}

// Reads hex numbers separated by white space: "4D 5A" gives two bytes. A number above FF keeps
// only its low byte, and text that is no number makes stoul throw.
std::string hex(const std::string& text) {
    std::string bytes;
    std::istringstream digits(text);
    for (std::string pair; digits >> pair;)
        bytes += static_cast<char>(std::stoul(pair, nullptr, 16));
    return bytes;
}

std::string to_hex(const std::string& bytes) {
    std::string text;
    // Room for two digits, the blank and the terminating null.
    char pair[4];
    // As a plain char, a byte from 80 up could be negative and print as FFFFFF80.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        text += pair;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace quillet::e2e

namespace quillet::e2e {

// Runs the converter with a pseudo terminal as standard output and a pipe for errors, so the two
// stay separate. A terminal turns "\n" into "\r\n" by default, so out can differ from what a pipe
// would deliver.
Outcome run_converter_on_terminal(const std::vector<std::string>& args, const std::string& dir) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("no pseudo terminal");
    // ptsname may return a static buffer, so the name is copied at once.
    std::string terminal = ::ptsname(master);
    int err_pipe[2];
    if (::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv = converter().command(args);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::setsid();
        // Opened after setsid, in a session without a terminal, so on Linux this one becomes the
        // controlling terminal.
        int slave = ::open(terminal.c_str(), O_RDWR);
        ::dup2(slave, 1);
        ::dup2(err_pipe[1], 2);
        int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        ::close(master);
        ::close(err_pipe[0]);
        exec_in(dir, argv);
    }
    ::close(err_pipe[1]);
    // Reading the terminal fails with EIO once the child has closed it,
    // which ends the drain like an end of file.
    return collect(pid, master, err_pipe[0]);
}

}  // namespace quillet::e2e
