// Running the converter as a user does: a real process in a directory of its
// own, its exit status, both output streams and the files it leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillet::e2e {

struct Outcome {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    int signal = 0;   // the signal that ended the process, or 0
    std::string out;  // standard output
    std::string err;  // standard error
};

/// A program under test: the one this build made, or the one an environment
/// variable names in its place (a Windows .exe, say).
class Program {
  public:
    constexpr Program(const char* variable, const char* built)
        : variable_(variable), built_(built) {}

    /// Its path as the tests start it, absolute.
    std::string path() const;
    /// True when it is a Windows program (a .exe).
    bool is_windows() const;
    /// argv[0] as the program sees it: its path, or for a Windows program run
    /// under Wine the Windows form of that path (Z:\...\quillet.exe).
    std::string argv0() const;
    /// The command that starts it with `args`, through the runner when there is one.
    std::vector<std::string> command(const std::vector<std::string>& args) const;
    /// Runs it with `args` in `dir`, after `setup` in the started process.
    Outcome run(const std::vector<std::string>& args, const std::string& dir,
                const std::function<void()>& setup = {}) const;
    /// Runs it from a shell in `dir`, its arguments and redirections written
    /// as shell words: run_in_shell("- < PROG.BAS", dir).
    Outcome run_in_shell(const std::string& args, const std::string& dir) const;
    /// Runs the shell command `script` in `dir`, in which "$@" starts it,
    /// after `setup` in the shell's process: run_script("yes | \"$@\" -", dir).
    Outcome run_script(const std::string& script, const std::string& dir,
                       const std::function<void()>& setup = {}) const;
    /// Runs it with `args` in `dir` as ordinary_user, for whom file modes
    /// count, through setpriv, after `setup` in the started process: a copy
    /// of it (CopyForOrdinaryUser), and `dir` made the user's. Only root can;
    /// a test of another user skips it.
    Outcome run_as_ordinary_user(const std::vector<std::string>& args, const std::string& dir,
                                 const std::function<void()>& setup = {}) const;

  private:
    const char* variable_;  // the environment variable that names another program
    const char* built_;     // the path of the one this build made
};

/// The user run_as_ordinary_user runs a program as (nobody).
inline constexpr unsigned ordinary_user = 65534;

/// The converter under test: QUILLET_EXE, or the build's own.
const Program& converter();

/// converter().argv0()
std::string converter_argv0();

/// True when the converter under test is a Windows program (a .exe).
bool windows_target();

/// The program every program under test is started with (QUILLET_RUNNER), or "".
std::string runner();

/// Work done in the started process just before the program takes over, in
/// the directory the program is to run in, to change what its streams are
/// connected to. Only system calls that are safe after fork belong here.
using ChildSetup = std::function<void()>;

/// How the started process gets SIGPIPE from the test: as the system gives
/// it, ignored, or blocked (a write to a pipe nobody reads then fails with
/// EPIPE).
enum class PipeSignal { as_given, ignored, blocked };

/// The started process's `stream` connected to a pipe whose reader has gone,
/// and SIGPIPE as `pipe_signal` says.
ChildSetup pipe_without_reader(int stream, PipeSignal pipe_signal = PipeSignal::as_given);

/// The started process's `stream` closed.
ChildSetup closed_stream(int stream);

/// In the started process no file may grow beyond `bytes` (RLIMIT_FSIZE),
/// SIGXFSZ as the test left it; standard output goes to the file `output`,
/// made empty, when that is not "".
ChildSetup size_limit(unsigned long bytes, const std::string& output = "");

/// In the started process at most `bytes` of address space may be taken
/// (RLIMIT_AS), so that a program that grows without bound fails its run
/// rather than the machine. A program built with AddressSanitizer maps
/// terabytes it never touches and cannot start under any such limit: in
/// that build nothing is limited, which address_space_limited() tells.
ChildSetup address_space_limit(unsigned long long bytes);
bool address_space_limited();

/// The limit of address space under which `program` must refuse an input
/// without end (1 GiB), which holding all of it would pass; none for a
/// Windows program, as Wine itself takes more.
ChildSetup endless_input_limit(const Program& program);

/// Runs the converter with `args` in `dir`.
Outcome run_converter(const std::vector<std::string>& args, const std::string& dir,
                      const ChildSetup& setup = {});

/// Runs any program with `argv` in `dir`.
Outcome run_program(const std::vector<std::string>& argv, const std::string& dir,
                    const ChildSetup& setup = {});

/// Starts any program with `argv` in `dir`, its standard streams on the null
/// device, and returns its process id at once: the test decides how it ends.
int start_program(const std::vector<std::string>& argv, const std::string& dir);

/// start_program with the converter and `args`.
int start_converter(const std::vector<std::string>& args, const std::string& dir);

/// How a started run ended that signal_when sent a signal to.
struct SignalledRun {
    bool finished_first = false;  // it ended by itself before the signal was sent
    int wait_status = 0;          // as waitpid gave it
    /// True when the run was ended by `signal` itself (never for a Windows
    /// program under Wine, which ends with a status of its own).
    bool ended_by(int signal) const;
};

/// Sends the started run `pid` `signal` as soon as `ready` holds, looking
/// every millisecond for at most a minute, and waits for its end.
SignalledRun signal_when(int pid, int signal, const std::function<bool()>& ready);

/// Sends the started run `pid` `signal` as soon as the file `path` no longer
/// holds `before` (its size or its first bytes differ), looking without a
/// pause, and waits for its end.
SignalledRun signal_when_changed(int pid, int signal, const std::string& path,
                                 const std::string& before);

/// How the runs that interrupt_runs started ended.
struct Interruptions {
    std::string renewed;         // what a whole run left in the file
    int ended_with_the_old = 0;  // by the signal, the file as it was
    int ended_with_the_new = 0;  // by the signal, the file whole in its new contents
};

/// Whole or not at all, whenever a run is ended: starts a run by `start`
/// (which makes the file `path` hold `old` and returns the run's process id)
/// once to its end, which must be status 0, and then again and
/// again, ending each by SIGINT, SIGTERM or SIGHUP in turn: at `moments`
/// moments spread from its start to past the time the whole run took, then,
/// `at_change` times and more while no signal has come during the writing,
/// as soon as the file begins to change. After each run the file must hold
/// `old` or what the whole run left, and `after` checks the rest.
Interruptions interrupt_runs(const std::function<int()>& start, const std::string& path,
                             const std::string& old, int moments, int at_change,
                             const std::function<void()>& after);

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
    /// Where the symbolic link `name` points, or "" when it is none.
    std::string link_target(const std::string& name) const;
    /// The names in the directory, sorted.
    std::vector<std::string> entries() const;
    /// The new files that runs made in the directory beside the files they
    /// replace (quillet-XXXXXX.tmp), sorted.
    std::vector<std::string> new_files() const;

  private:
    std::string path_;
};

/// A copy of a program in a fresh folder of mode 0755, so that
/// ordinary_user can start it wherever the build is, for as long as the
/// object lives.
class CopyForOrdinaryUser {
  public:
    explicit CopyForOrdinaryUser(const Program& program);
    /// The command that starts the copy with `args` as ordinary_user,
    /// through setpriv.
    std::vector<std::string> command(const std::vector<std::string>& args) const;
    /// The copy's path, argv[0] as the program sees it.
    const std::string& path() const { return path_; }

  private:
    TempDir folder_;
    std::string path_;
};

/// Makes `path` ordinary_user's; throws when it cannot.
void give_to_ordinary_user(const std::string& path);

/// A file system mounted over `target` for as long as the object lives. Only
/// root may mount, and only where the system lets it: mounted() tells.
class Mount {
  public:
    /// A tmpfs that holds at most `bytes`.
    static Mount tmpfs(const std::string& target, unsigned long bytes);
    /// A ramfs, which cannot reserve room for a file ahead of its bytes.
    static Mount ramfs(const std::string& target);
    /// The file or directory `source` seen at `target` as well.
    static Mount bind(const std::string& source, const std::string& target);
    Mount(Mount&& other) noexcept;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    Mount& operator=(Mount&&) = delete;
    ~Mount();

    bool mounted() const { return !target_.empty(); }
    /// Why it is not mounted.
    const std::string& refusal() const { return refusal_; }

  private:
    Mount(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const std::string& options);
    std::string target_;  // empty when nothing is mounted
    std::string refusal_;
};

/// Fills the file system of `dir` to the last byte with the file `name`,
/// and returns what that file holds.
std::string fill_up(const TempDir& dir, const std::string& name);

/// What a run must leave behind: its exit status, all of standard error,
/// nothing on standard output, and the files of its directory.
struct Expected {
    int status = 0;
    std::string err;
    /// Every entry of the directory afterwards, with its bytes: no other may
    /// be there, so a stray or half-written file is caught too.
    std::map<std::string, std::string> files;
    /// The entries that are symbolic links, with where each points: what is
    /// behind one (a device, say) is not read.
    std::map<std::string, std::string> links = {};
};

/// Runs the converter with `args` in `dir`, after `setup` in the started
/// process, and checks all that `expected` says.
void expect_run(const TempDir& dir, const std::vector<std::string>& args, const Expected& expected,
                const ChildSetup& setup = {});

/// The messages of a run, as the converter writes them.
std::string echo_line(const std::string& command_line_left);
std::string opened_lines(unsigned long long size);
std::string written_line(const std::string& image_name);

/// "00 0A 01 0D FF" -> the bytes
std::string hex(const std::string& text);
/// The bytes as "00 0A 01 0D FF", for readable failures.
std::string to_hex(const std::string& bytes);

/// The bytes of a file anywhere.
std::string read_file(const std::string& path);

}  // namespace quillet::e2e

namespace quillet::e2e {

/// Runs the converter with its standard output on a terminal of its own and
/// returns what reached that terminal (standard error goes to a pipe).
Outcome run_converter_on_terminal(const std::vector<std::string>& args, const std::string& dir);

}  // namespace quillet::e2e
