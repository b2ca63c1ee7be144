// The operating-system layer: every call of the program to the operating
// system lives here, in one source per system (platform_posix.cpp,
// platform_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace support::platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

enum class WriteOutcome {
  written,        // every byte reached the operating system
  no_space,       // ENOSPC, EDQUOT, EFBIG
  access_denied,  // EACCES, EPERM
  reader_gone,    // a pipe whose reader has gone (EPIPE with SIGPIPE ignored)
  failed,         // any other error (EBADF, EIO, ...)
};

// Writes all `count` bytes, completing writes the system cuts short and
// retrying interrupted ones; stops at the first error. A handle left in
// non-blocking mode by whoever started the program is waited on until it
// takes the bytes: "not yet" is not a failure.
WriteOutcome write_all(int handle, const void* bytes, std::size_t count);

// The plain write of the reports and the exit sequence: the outcome is ignored.
// Async-signal-safe.
void write_ignoring_errors(int handle, const void* bytes, std::size_t count);

// Reads at most `capacity` bytes; returns the count (0 at end of file) or -1
// when the system reports a failure. Interrupted reads are retried, and a
// handle that has nothing yet (left in non-blocking mode, or a terminal
// without line input that may return no bytes) is waited on until input or
// its end arrives.
long read_some(int handle, void* buffer, std::size_t capacity);

// True when the handle is a character device: a terminal (the console of
// this program), or on Windows also NUL.
bool is_character_device(int handle);

// Moves the file position of `handle` back by `count` bytes where the file
// can seek; on a pipe or a terminal nothing happens.
void move_position_back(int handle, long count);

struct LocalTimeOfDay {
  std::uint16_t hour;        // 0..23
  std::uint16_t minute;      // 0..59
  std::uint16_t second;      // 0..59
  std::uint16_t hundredths;  // 0..99, whole hundredths (truncated)
  // Seconds east of UTC in force at this reading (3600 for 01:00 ahead); it
  // changes when daylight saving begins or ends.
  std::int32_t utc_offset = 0;
};

// The local time of day from the system's real-time clock.
LocalTimeOfDay local_time_of_day();

// Loads the time-zone rules once at start-up, so reading the clock during the
// dialogue touches no files and allocates nothing.
void prepare_time_of_day();

// The host faults that end the program in a report.
enum class FaultKind : std::uint8_t {
  integer_divide,        // integer division by zero (or its overflow)
  float_invalid,         // invalid floating-point operation
  float_divide_by_zero,  // floating-point division by zero
  float_overflow,        // floating-point overflow
  float_other,           // any other floating-point trap
};

using FaultHandler = void (*)(FaultKind kind);

// Rounding to nearest and, on the x87 unit, a 64-bit significand for every
// intermediate result: 32-bit Windows starts with a 53-bit one, Linux and
// the other hosts already compute so. Both modes run in it.
void set_extended_precision();

// Enables host traps for invalid operation, division by zero and overflow
// where the host can trap them (x86); elsewhere only the software checks of
// the program report those conditions.
void enable_float_traps();
// Removes them; an x87 exception still pending (the x87 unit traps at its
// next instruction) is delivered first.
void disable_float_traps();

// Installs `handler` for SIGFPE; it is called from the signal handler with
// one of the fault kinds above and must not return.
void install_fault_handler(FaultHandler handler);
void remove_fault_handler();

[[noreturn]] void end_process(int status);

// --- The command-line comparison -------------------------------------------
// Used only when the program is given arguments; the dialogue never calls
// these.

// CPU time the whole process has used so far, in nanoseconds, from the
// system's per-process CPU clock. Only differences of two readings mean
// anything.
std::int64_t process_cpu_time_ns();

// Opens the null device on each of the standard handles 0, 1 and 2 that is
// not open, so that no file the program opens later takes its number (a
// results file on handle 2 would receive the progress bar). Returns false
// when one stays closed. Called first, before anything is opened.
bool open_missing_standard_handles();

// True when open_missing_standard_handles found `handle` closed: the null
// device there is no place for results, so writing them there fails (EBADF).
bool standard_handle_was_closed(int handle);

// From now on the interrupt key (Ctrl-C) does not end the process but sets a
// flag that interrupt_requested reports, for the rest of the process's life.
// The requests to end (SIGTERM, SIGHUP, SIGQUIT) set a flag as well, which
// termination_signal reports. A signal the process was started with ignored
// (nohup ignores SIGHUP, a shell's background job SIGINT) stays ignored.
void watch_for_interrupt();

// True once the interrupt key was pressed, or a request to end arrived,
// after watch_for_interrupt: the work stops at its next check.
bool interrupt_requested();

// The request to end that arrived after watch_for_interrupt (SIGTERM,
// SIGHUP or SIGQUIT; the first one), or 0. Always 0 on Windows.
int termination_signal();

// "SIGTERM" for SIGTERM; "signal N" for one without a name here.
std::string signal_name(int signal_number);

// Ends the process by `signal_number` with its default action, as if the
// signal had never been watched: a shell then reports 128 + its number.
[[noreturn]] void end_by_signal(int signal_number);

// --- Results files of the command line ---------------------------------------
// Error numbers are the C library's (errno values, EPIPE for a pipe whose
// reader has gone on every host), so std::strerror names them.

// Where the results go once open_output_file has resolved a path.
struct OutputFile {
  int descriptor = -1;           // the C library's descriptor written to
  bool owns_descriptor = false;  // closed by commit or discard
  std::string temporary;         // the new file being written; empty when written directly
  std::string target;            // what `temporary` replaces: the given path, links followed
};

// Opens `path` for the results. Symbolic links are followed to their final
// target, and never replaced:
//   a regular file, or nothing yet -> a temporary file beside the final
//     target, created exclusively (never through a planted link), with the
//     old file's permissions and, where the system permits, its owner;
//   a device, a FIFO, a descriptor path (/dev/stdout, /dev/fd/N,
//     /proc/self/fd/N; NUL, CON on Windows) -> written directly, through the
//     descriptor itself where the path names one of this process's.
// What would make the final replacement fail is found here, before any work:
// a file the user may not write (read-only), one of another user in a sticky
// directory. Returns 0, or the reason.
int open_output_file(const std::string& path, OutputFile& file);

// Writes all `count` bytes to a descriptor of open_output_file, or standard
// output (1); returns 0 or the reason of the first failure. A handle left
// non-blocking is waited on.
int write_output(int descriptor, const void* bytes, std::size_t count);

// Closes the file and renames its temporary file over its target; returns 0,
// or the reason (the temporary file is then still there for discard).
int commit_output_file(OutputFile& file);

// Closes the file and removes its temporary file; the target is untouched.
void discard_output_file(OutputFile& file);
// The width in columns of the terminal `handle` writes to, as the terminal
// reports it now (it changes when the window is resized); 0 when the handle
// is not a terminal or reports no width.
int terminal_columns(int handle);

// ---------------------------------------------------------------------------
// Terminals, handles and signals left in unusual states: what the program
// asks and sets so that such a state neither loses input nor turns into a
// false report or a false exit status.
// ---------------------------------------------------------------------------

// How a handle delivers what is typed on it.
enum class TerminalInput {
  none,   // not a terminal: a file, a pipe or another device
  lines,  // a terminal whose own line input edits a typed line and delivers it
          // whole, with its line end, when Enter is pressed
  keys,   // a terminal that delivers the keys as they are typed, with no
          // editing (line input switched off by whoever ran the program before)
};
TerminalInput terminal_input(int handle);

// is_character_device for a handle whose terminal_input was `input`, asking
// the system again only where the answer does not tell: on POSIX a
// character device is a terminal, on Windows NUL is one too, with no
// console mode.
bool is_character_device(int handle, TerminalInput input);

// Throws away what has been typed on the terminal of standard input and not
// yet read, so that a program ending in a report leaves none of it for
// whoever reads the terminal next (the shell would run it as a command).
// Nothing happens when standard input is not a terminal, or when the program
// is not the one the terminal is reading for. Async-signal-safe.
void discard_typed_input();

// From now on, a write to a pipe whose reader has gone fails (the caller may
// ignore the failure) instead of ending the process. Async-signal-safe.
void ignore_broken_pipe();

// Asks for `bytes` of buffer in the pipe `handle` writes to, where the
// system allows it (Linux's F_SETPIPE_SZ, up to its pipe-max-size); nothing
// for a handle that is not a pipe, or where the system has no such call.
// Best effort: the pipe keeps its size when refused.
void enlarge_pipe(int handle, std::size_t bytes);

// A write beyond a file-size limit set for the process fails as a full
// device instead of ending the process. Called once at start-up.
void fail_writes_beyond_size_limit();

// The C library's standard output and error write their bytes unchanged
// (binary mode on Windows, where text mode would turn LF into CR LF); the
// command line's results and messages end in LF on every host.
void use_binary_standard_streams();

}  // namespace support::platform
