#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "support/platform.hpp"

namespace support::platform {

namespace {

// Waits until `handle` is ready for `events` (POLLIN or POLLOUT) or can
// never be (its other end closed or hung up), after an operation on it found
// nothing to do yet. Returns what poll reports, 0 when poll itself fails.
short wait_for(int handle, short events) {
  for (;;) {
    pollfd ready{handle, events, 0};
    const int count = ::poll(&ready, 1, -1);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? ready.revents : 0;
  }
}

bool is_not_yet(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// A terminal without line input whose reads may return no bytes while keys
// may still come: VMIN 0, where a read returns at once (or after VTIME).
bool returns_before_input(int handle) {
  termios mode{};
  return ::tcgetattr(handle, &mode) == 0 && (mode.c_lflag & ICANON) == 0 && mode.c_cc[VMIN] == 0;
}

}  // namespace

WriteOutcome write_all(int handle, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(handle, next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A non-blocking handle whose reader is slow: wait for room. A reader
      // that has gone makes the next write fail as it should.
      if (is_not_yet(errno) && wait_for(handle, POLLOUT) != 0) continue;
      switch (errno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
          return WriteOutcome::no_space;
        case EACCES:
        case EPERM:
          return WriteOutcome::access_denied;
        case EPIPE:
          return WriteOutcome::reader_gone;
        default:
          return WriteOutcome::failed;
      }
    }
    // A write cut short without an error: the rest follows in the next call.
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return WriteOutcome::written;
}

void write_ignoring_errors(int handle, const void* bytes, std::size_t count) {
  const int saved_errno = errno;
  (void)write_all(handle, bytes, count);
  errno = saved_errno;
}

long read_some(int handle, void* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(handle, buffer, capacity);
    if (count > 0) return static_cast<long>(count);
    if (count == 0) {
      // No bytes from a terminal that returns before any key is typed is not
      // the end of the input; a hang-up is.
      if (returns_before_input(handle) && wait_for(handle, POLLIN) == POLLIN) continue;
      return 0;
    }
    if (errno == EINTR) continue;
    // A non-blocking handle with nothing yet: wait for input or its end,
    // which the next read then meets.
    if (is_not_yet(errno) && wait_for(handle, POLLIN) != 0) continue;
    return -1;
  }
}

bool is_character_device(int handle) {
  return ::isatty(handle) == 1;
}

void move_position_back(int handle, long count) {
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return;
  (void)::lseek(handle, -static_cast<off_t>(count), SEEK_CUR);
}

LocalTimeOfDay local_time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return LocalTimeOfDay{static_cast<std::uint16_t>(local.tm_hour),
                        static_cast<std::uint16_t>(local.tm_min),
                        // A leap second (tm_sec 60) is shown as the 59th.
                        static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                        static_cast<std::uint16_t>(now.tv_nsec / 10'000'000),
                        static_cast<std::int32_t>(local.tm_gmtoff)};
}

void prepare_time_of_day() {
  ::tzset();
}

namespace {

FaultHandler fault_handler = nullptr;

void on_sigfpe(int signal_number, siginfo_t* info, void*) {
  // Only the processor's own traps carry a positive code. The same signal
  // sent by a process (kill -FPE: SI_USER, SI_QUEUE, SI_TKILL) is no fault
  // of this program's arithmetic: it ends the program as it does by
  // default, once this handler has returned.
  if (info->si_code <= 0) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
    return;
  }
  FaultKind kind = FaultKind::float_other;
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_INTOVF:
      kind = FaultKind::integer_divide;
      break;
    case FPE_FLTINV:
      kind = FaultKind::float_invalid;
      break;
    case FPE_FLTDIV:
      kind = FaultKind::float_divide_by_zero;
      break;
    case FPE_FLTOVF:
      kind = FaultKind::float_overflow;
      break;
    default:
      break;
  }
  if (fault_handler != nullptr) fault_handler(kind);
  ::_exit(255);
}

constexpr int trapped_exceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

}  // namespace

void set_extended_precision() {
  // x86-64 and aarch64 round every double operation once; the 32-bit x87
  // unit starts with a 64-bit significand under Linux. Rounding to nearest
  // is every host's default, set again in case a parent changed it.
  std::fesetround(FE_TONEAREST);
}

void enable_float_traps() {
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  ::feenableexcept(trapped_exceptions);
#endif
}

void disable_float_traps() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  // The x87 unit raises an unmasked exception only at its next waiting
  // instruction, so an overflow of the last store before the exit would
  // still be pending here: FWAIT delivers it as the trap it is, before the
  // traps go, and the program cannot end as if nothing had happened.
  asm volatile("fwait");
  ::fedisableexcept(trapped_exceptions);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
}

void install_fault_handler(FaultHandler handler) {
  fault_handler = handler;
  struct sigaction action {};
  action.sa_sigaction = on_sigfpe;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGFPE, &action, nullptr);
}

void remove_fault_handler() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGFPE, &action, nullptr);
  fault_handler = nullptr;
}

void end_process(int status) {
  ::_exit(status);
}

void discard_typed_input() {
  // Only the foreground program may touch the terminal's queue: what is
  // typed there while this one runs in the background is for another.
  if (::tcgetpgrp(standard_input) != ::getpgrp()) return;
  (void)::tcflush(standard_input, TCIFLUSH);
}

void ignore_broken_pipe() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

void enlarge_pipe(int handle, std::size_t bytes) {
#if defined(F_SETPIPE_SZ)
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  const int current = ::fcntl(handle, F_GETPIPE_SZ);
  if (current < 0 || static_cast<std::size_t>(current) >= bytes) return;
  ::fcntl(handle, F_SETPIPE_SZ, static_cast<int>(bytes));
#else
  (void)handle;
  (void)bytes;
#endif
}

void fail_writes_beyond_size_limit() {
  // SIGXFSZ would end the process (with a core dump) before the write could
  // fail with EFBIG.
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

// --- The command-line comparison -------------------------------------------

std::int64_t process_cpu_time_ns() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<std::int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

namespace {

// Bit h: standard handle h was closed when the process started.
unsigned closed_at_start = 0;

}  // namespace

bool open_missing_standard_handles() {
  for (int handle = standard_input; handle <= standard_error; ++handle) {
    if (::fcntl(handle, F_GETFD) >= 0 || errno != EBADF) continue;
    closed_at_start |= 1u << handle;
    // The lowest free number is `handle` itself: those below it are open.
    const int opened = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (opened != handle) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

bool standard_handle_was_closed(int handle) {
  return handle >= standard_input && handle <= standard_error &&
         (closed_at_start & (1u << handle)) != 0;
}

namespace {

volatile sig_atomic_t interrupt_seen = 0;
volatile sig_atomic_t termination_seen = 0;

void on_sigint(int) {
  interrupt_seen = 1;
}

void on_termination(int signal_number) {
  if (termination_seen == 0) termination_seen = signal_number;
}

// Installs `handler` for `signal_number` unless the process was started with
// the signal ignored.
void watch_signal(int signal_number, void (*handler)(int)) {
  struct sigaction old_action {};
  if (::sigaction(signal_number, nullptr, &old_action) == 0 && old_action.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  // SA_RESTART: writes in progress carry on. Every signal only sets its
  // flag, so a second one cannot end the process while its results are
  // written or its temporary file removed.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void watch_for_interrupt() {
  watch_signal(SIGINT, on_sigint);
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    watch_signal(signal_number, on_termination);
  }
}

bool interrupt_requested() {
  return interrupt_seen != 0 || termination_seen != 0;
}

int termination_signal() {
  return termination_seen;
}

std::string signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(signal_number);
  }
}

void end_by_signal(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  // A signal whose default is to go on (none of those watched): end as a
  // shell would report it.
  ::_exit(128 + signal_number);
}

// --- Results files -------------------------------------------------------------

namespace {

struct PathParts {
  std::string directory;  // "." for a name without one
  std::string name;       // empty when the path ends in "/"
};

// "out/r.json" -> {"out", "r.json"}, "r.json" -> {".", "r.json"}, "/r" -> {"/", "r"}
PathParts split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joined(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// True when `directory` is this process's table of open descriptors
// (/proc/self/fd, /dev/fd, /proc/<pid>/task/<tid>/fd): its entries are links
// that name the descriptors' files, and writing "to" one means writing to
// the descriptor, at its position, not replacing the file it names.
bool is_own_descriptor_directory(const std::string& directory) {
  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) == nullptr) return false;
  const std::string own = "/proc/" + std::to_string(::getpid());
  const std::string_view path = resolved;
  if (!path.starts_with(own + "/")) return false;
  const std::string_view rest = path.substr(own.size());
  if (rest == "/fd") return true;
  // "/task/<tid>/fd"
  if (!rest.starts_with("/task/") || !rest.ends_with("/fd")) return false;
  return all_digits(rest.substr(6, rest.size() - 6 - 3));
}

// The target of the link at `path`, relative ones taken from its directory.
int follow_link(const std::string& path, const std::string& directory, std::string& next) {
  std::vector<char> target(256);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < target.size()) {
      const std::string text(target.data(), static_cast<std::size_t>(length));
      next = text.starts_with('/') ? text : joined(directory, text);
      return 0;
    }
    target.resize(target.size() * 2);
  }
}

// The kernel's rule for a sticky directory (/tmp): only the owner of a file
// there, the owner of the directory or a privileged process may remove or
// replace it. Privilege is judged by the effective user 0.
bool replacement_refused(const std::string& directory, const struct stat& existing) {
  struct stat folder {};
  if (::stat(directory.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t user = ::geteuid();
  return user != 0 && existing.st_uid != user && folder.st_uid != user;
}

// "results.json" -> "results.json.tmp-3f2a9c1b" beside it; for a name so long
// that 13 more bytes exceed the system's limit on a name, ".rngcmp-3f2a9c1b.tmp".
int create_temporary(const std::string& target, const struct stat* existing, OutputFile& file) {
  const PathParts parts = split_path(target);
  if (existing != nullptr) {
    // The rename needs only the directory's permission: a read-only file
    // would be replaced where a shell's ">" refuses to write it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (replacement_refused(parts.directory, *existing)) return EPERM;
  }
  std::random_device random;
  bool short_name = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string temporary =
        short_name ? joined(parts.directory, std::string(".rngcmp-") + suffix + ".tmp")
                   : target + ".tmp-" + suffix;
    // O_EXCL with O_NOFOLLOW: a name that exists, a link planted there
    // included, is never opened; another name is tried.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
               existing != nullptr ? 0600 : 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      if (errno == ENAMETOOLONG && !short_name) {
        short_name = true;
        continue;
      }
      return errno;
    }
    if (existing != nullptr) {
      // The old file's owner and group where the system permits (a user may
      // give the file a group of theirs, only root another owner), then its
      // permissions, which a change of owner may have cut.
      // Each is best effort: where the system refuses, the new file keeps
      // this user's own owner, group or permissions.
      const bool owner_kept = ::fchown(descriptor, existing->st_uid, existing->st_gid) == 0;
      const bool group_kept =
          owner_kept || ::fchown(descriptor, static_cast<uid_t>(-1), existing->st_gid) == 0;
      const bool mode_kept = ::fchmod(descriptor, existing->st_mode & 0777) == 0;
      static_cast<void>(group_kept && mode_kept);
    }
    file.descriptor = descriptor;
    file.owns_descriptor = true;
    file.temporary = temporary;
    file.target = target;
    return 0;
  }
  return EEXIST;
}

}  // namespace

int open_output_file(const std::string& path, OutputFile& file) {
  file = OutputFile{};
  std::string current = path;
  // As many links as the system itself follows in one path.
  for (int link = 0; link <= 40; ++link) {
    const PathParts parts = split_path(current);
    if (parts.name.empty()) return EISDIR;
    if (all_digits(parts.name) && is_own_descriptor_directory(parts.directory)) {
      // /dev/fd/1 is descriptor 1 itself, whatever it names: a pipe, a
      // terminal or a file opened for appending by the shell.
      const int number = std::atoi(parts.name.c_str());
      if (standard_handle_was_closed(number)) return EBADF;
      const int copy = ::fcntl(number, F_DUPFD_CLOEXEC, 3);
      if (copy < 0) return errno;
      file.descriptor = copy;
      file.owns_descriptor = true;
      return 0;
    }
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      return create_temporary(current, nullptr, file);
    }
    if (S_ISLNK(status.st_mode)) {
      std::string next;
      if (const int error = follow_link(current, parts.directory, next); error != 0) return error;
      current = next;
      continue;
    }
    if (S_ISREG(status.st_mode)) return create_temporary(current, &status, file);
    // A device, a FIFO or a socket is written as it is; a directory refuses.
    const int descriptor = ::open(current.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    file.descriptor = descriptor;
    file.owns_descriptor = true;
    return 0;
  }
  return ELOOP;
}

int write_output(int descriptor, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(descriptor, next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (is_not_yet(errno) && wait_for(descriptor, POLLOUT) != 0) continue;
      return errno;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

int commit_output_file(OutputFile& file) {
  if (file.owns_descriptor) {
    const int descriptor = file.descriptor;
    file.descriptor = -1;
    file.owns_descriptor = false;
    // A file system that writes late (NFS) reports its failure here.
    if (::close(descriptor) != 0 && errno != EINTR) return errno;
  }
  if (file.temporary.empty()) return 0;
  if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) return errno;
  file.temporary.clear();
  return 0;
}

void discard_output_file(OutputFile& file) {
  if (file.owns_descriptor) (void)::close(file.descriptor);
  file.descriptor = -1;
  file.owns_descriptor = false;
  if (!file.temporary.empty()) (void)::unlink(file.temporary.c_str());
  file.temporary.clear();
}

TerminalInput terminal_input(int handle) {
  termios mode{};
  if (::tcgetattr(handle, &mode) != 0) return TerminalInput::none;
  return (mode.c_lflag & ICANON) != 0 ? TerminalInput::lines : TerminalInput::keys;
}

bool is_character_device(int, TerminalInput input) {
  return input != TerminalInput::none;
}

void use_binary_standard_streams() {
  // POSIX streams have no text mode: bytes go out unchanged.
}

int terminal_columns(int handle) {
  winsize size{};
  if (::ioctl(handle, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace support::platform
