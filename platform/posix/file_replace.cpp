#include "platform/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/file_search.h"

namespace quillet::platform {

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int most_links_followed = 40;

// The directory part of a path, its last slash included; "" for a bare name.
std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where a symbolic link points, as it is written in the link; nothing when
// it cannot be read.
std::optional<std::string> read_link(const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);  // it may not have fitted
    }
}

// A link's target is read from the directory the link is in.
std::string follow(const std::string& link, const std::string& target) {
    return target.front() == '/' ? target : directory_of(link) + target;
}

// The first name in the chain of symbolic links from `path` that is no link:
// an entry of another kind, or none at all for a link that leads nowhere.
// Nothing when the chain cannot be followed to its end.
std::optional<std::string> end_of_links(const std::string& path) {
    std::string file = path;
    for (int links = 0; links <= most_links_followed; ++links) {
        struct stat info;
        if (::lstat(file.c_str(), &info) != 0) {
            if (errno == ENOENT) return file;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) return file;
        std::optional<std::string> target = read_link(file);
        if (!target || target->empty()) return std::nullopt;
        file = follow(file, *target);
    }
    return std::nullopt;
}

// The owner and group of the file replaced where the system allows it (root
// may give any, a user only a group of theirs); then its permission bits,
// which a change of owner may have cleared.
bool take_permissions_of(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] int group_only = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// mkstemps makes a file that only its owner may read; a new image gets what
// any new file gets there.
bool take_permissions_of_new_file(int fd) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

// A new, empty file in `directory` ("" or ending in a slash) under a name of
// its own, created only where nothing of that name exists; its descriptor,
// or -1 with errno saying why.
int create_exclusively(const std::string& directory, std::string* name) {
    *name = directory + "quillet-XXXXXX.tmp";
    return ::mkstemps(name->data(), 4);
}

// A file just made that cannot be used goes again; errno still says why.
std::FILE* drop(int fd, const std::string& name) {
    int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = error;
    return nullptr;
}

// The signals that end a run and that a handler can catch: Ctrl-C, kill's
// default, and a terminal that goes away.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// As many new files at once as a run has (one), with room to spare.
constexpr std::size_t most_new_files = 4;

// The new files not yet in place, for the signal handler to remove. The
// table is changed only while the ending signals are blocked, so the handler
// never sees half a name; a path the system takes is shorter than PATH_MAX.
struct PendingFile {
    char path[PATH_MAX];
    volatile sig_atomic_t in_use;
};
PendingFile pending_files[most_new_files];

// Only async-signal-safe calls: unlink, signal, raise. The signal, blocked
// while its handler runs, ends the process by its default action as soon as
// the handler returns, with the status a caller expects of it.
void remove_new_files_and_end(int signal) {
    for (PendingFile& pending : pending_files) {
        if (pending.in_use) ::unlink(pending.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A signal that the caller has the run ignore (nohup, a background job of a
// shell) stays ignored.
void catch_ending_signals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    struct sigaction action = {};
    action.sa_handler = remove_new_files_and_end;
    sigemptyset(&action.sa_mask);
    for (int signal : ending_signals) sigaddset(&action.sa_mask, signal);
    for (int signal : ending_signals) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

// The ending signals held back for as long as it lives; one that comes
// meanwhile is handled when it goes, with the table whole again.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : ending_signals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~EndingSignalsHeld() {
        int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = error;
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t before_;
};

// Signals held. False when the table is full or the name too long, and then
// the file is not to be made.
bool keep_pending(const std::string& name) {
    if (name.size() >= sizeof pending_files[0].path) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (PendingFile& pending : pending_files) {
        if (pending.in_use) continue;
        std::memcpy(pending.path, name.c_str(), name.size() + 1);
        pending.in_use = 1;
        return true;
    }
    errno = EMFILE;
    return false;
}

// Signals held.
void forget_pending(const std::string& name) {
    for (PendingFile& pending : pending_files) {
        if (pending.in_use && name == pending.path) pending.in_use = 0;
    }
}

// A new file in `directory` that a signal ending the run removes; its
// descriptor, or -1 with errno saying why.
int create_pending(const std::string& directory, std::string* name) {
    EndingSignalsHeld held;
    catch_ending_signals();
    int fd = create_exclusively(directory, name);
    if (fd >= 0 && !keep_pending(*name)) {
        drop(fd, *name);
        return -1;
    }
    return fd;
}

// A limit on the size of the user's files (ulimit -f) limits the room as
// well: a write past it would fail half-way.
bool within_size_limit(std::size_t size) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    if (size <= limit.rlim_cur) return true;
    errno = EFBIG;
    return false;
}

// Every one of `bytes` at `offset` of the file open as `fd`.
bool write_at(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// The room for `bytes` in the file open as `fd`, `old_size` long, with what
// it holds unchanged: reserved past its end where the file system can do
// that; else the file grows by those of the bytes that go past its end, and
// when they do not fit it is cut back to its old length.
bool reserve_room(int fd, off_t old_size, std::span<const std::uint8_t> bytes) {
    if (!within_size_limit(bytes.size())) return false;
    off_t size = static_cast<off_t>(bytes.size());
    if (size <= old_size) return true;
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, old_size, size - old_size) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
#endif
    if (write_at(fd, bytes.subspan(static_cast<std::size_t>(old_size)), old_size)) return true;
    int error = errno;
    [[maybe_unused]] int cut = ::ftruncate(fd, old_size);
    errno = error;
    return false;
}

}  // namespace

FileBehind look_up_file(const std::string& path) {
    struct stat info;
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return {path, PathKind::other};
    if (exists && !is_ordinary_file(path)) return {path, PathKind::other};
    std::optional<std::string> file = end_of_links(path);
    if (!file) return {path, PathKind::other};
    if (!exists) return {*file, PathKind::none};
    // A link the system itself makes up, such as those of /proc, may name no
    // path that leads back to the file: such a file is written directly.
    struct stat end;
    if (::stat(file->c_str(), &end) != 0 || end.st_dev != info.st_dev || end.st_ino != info.st_ino)
        return {path, PathKind::other};
    return {*file, PathKind::ordinary_file};
}

// Opening for appending changes nothing in the file, but fails just as
// opening it to write it over would: no permission, a read-only disk.
bool may_write(const std::string& path) {
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

NewFile create_file_beside(const std::string& beside) {
    NewFile made;
    std::string name;
    int fd = create_pending(directory_of(beside), &name);
    if (fd < 0) {
        made.refused = errno == EACCES || errno == EPERM;
        return made;
    }
    struct stat old;
    bool replacing = ::stat(beside.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool permitted = replacing ? take_permissions_of(fd, old) : take_permissions_of_new_file(fd);
    made.file = permitted ? ::fdopen(fd, "wb") : nullptr;
    if (made.file == nullptr) {
        int error = errno;
        ::close(fd);
        remove_new_file(name);
        errno = error;
        return made;
    }
    made.path = name;
    return made;
}

bool put_in_place(const std::string& from, const std::string& to) {
    EndingSignalsHeld held;
    bool renamed = ::rename(from.c_str(), to.c_str()) == 0;
    forget_pending(from);
    return renamed;
}

void remove_new_file(const std::string& path) {
    EndingSignalsHeld held;
    int error = errno;
    ::unlink(path.c_str());
    forget_pending(path);
    errno = error;
}

// A new thread begins with the signal mask of the thread that starts it.
void start_threads_without_ending_signals(const std::function<void()>& start) {
    EndingSignalsHeld held;
    start();
}

bool write_over(const std::string& path, std::span<const std::uint8_t> bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    EndingSignalsHeld held;
    struct stat info;
    bool written = ::fstat(fd, &info) == 0 && reserve_room(fd, info.st_size, bytes) &&
                   write_at(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    int error = errno;
    bool closed = ::close(fd) == 0;
    if (!written) errno = error;
    return written && closed;
}

}  // namespace quillet::platform
