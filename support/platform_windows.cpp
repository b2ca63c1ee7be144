// The operating-system layer on Windows: the same operations as on POSIX,
// through the Win32 console and file API.
//
// Standard input on the console is the console's own line input: ReadFile
// waits for a whole typed line, which the console echoes and lets the user
// edit, and delivers it with CR LF; Ctrl-Z then Enter is the end-of-file key.
// Ctrl-C and Ctrl-Break end the process as the system's own break action
// does, at once with STATUS_CONTROL_C_EXIT, as SIGINT ends the POSIX build:
// no report, no exit routines.
#include <fcntl.h>
#include <float.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "support/platform.hpp"

namespace support::platform {

namespace {

HANDLE system_handle(int handle) {
  switch (handle) {
    case standard_input:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case standard_output:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    default:
      return ::GetStdHandle(STD_ERROR_HANDLE);
  }
}

// WriteFile and ReadFile count in DWORDs; larger requests go in pieces.
constexpr std::size_t largest_transfer = 1u << 30;

// A non-blocking pipe signals nothing when it becomes ready, so the wait for
// it is a short sleep before the next try.
void wait_a_moment() {
  ::Sleep(1);
}

}  // namespace

WriteOutcome write_all(int handle, const void* bytes, std::size_t count) {
  const HANDLE target = system_handle(handle);
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const DWORD piece = static_cast<DWORD>(count < largest_transfer ? count : largest_transfer);
    DWORD written = 0;
    if (!::WriteFile(target, next, piece, &written, nullptr)) {
      switch (::GetLastError()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
          return WriteOutcome::no_space;
        case ERROR_ACCESS_DENIED:
        case ERROR_LOCK_VIOLATION:
          return WriteOutcome::access_denied;
        case ERROR_NO_DATA:  // the pipe is being closed: its reader has gone
        case ERROR_BROKEN_PIPE:
          return WriteOutcome::reader_gone;
        default:
          // ERROR_INVALID_HANDLE and the like.
          return WriteOutcome::failed;
      }
    }
    // A write cut short: the rest follows in the next call. A pipe left in
    // non-blocking mode (PIPE_NOWAIT) takes nothing while it is full: "not
    // yet", so the writer waits for its reader to make room.
    if (written == 0) wait_a_moment();
    next += written;
    count -= written;
  }
  return WriteOutcome::written;
}

void write_ignoring_errors(int handle, const void* bytes, std::size_t count) {
  const DWORD saved_error = ::GetLastError();
  (void)write_all(handle, bytes, count);
  ::SetLastError(saved_error);
}

long read_some(int handle, void* buffer, std::size_t capacity) {
  const DWORD wanted =
      static_cast<DWORD>(capacity < largest_transfer ? capacity : largest_transfer);
  int aborted_reads = 0;
  for (;;) {
    DWORD count = 0;
    if (::ReadFile(system_handle(handle), buffer, wanted, &count, nullptr)) {
      return static_cast<long>(count);
    }
    switch (::GetLastError()) {
      case ERROR_BROKEN_PIPE:  // a pipe whose writer has closed it: its end
      case ERROR_HANDLE_EOF:
        return 0;
      case ERROR_NO_DATA:  // a pipe in non-blocking mode with nothing yet
        wait_a_moment();
        continue;
      case ERROR_OPERATION_ABORTED:
        // The console ends a pending read when Ctrl-C or Ctrl-Break is
        // pressed, before or while the break handler (on_break) runs in a
        // thread of its own: the break ends the process, and it must not end
        // in a read error's report instead. Once the Ctrl-C of the
        // command-line mode has only set its flag, the read goes on. A read
        // that keeps being cut off for another reason fails after 5 seconds.
        if (++aborted_reads > 50) return -1;
        ::Sleep(100);
        continue;
      default:
        return -1;
    }
  }
}

bool is_character_device(int handle) {
  // The console, and also NUL and the serial ports: every handle that
  // delivers and takes bytes as they come, with no file position.
  return ::GetFileType(system_handle(handle)) == FILE_TYPE_CHAR;
}

void move_position_back(int handle, long count) {
  const HANDLE file = system_handle(handle);
  if (::GetFileType(file) != FILE_TYPE_DISK) return;
  LARGE_INTEGER distance;
  distance.QuadPart = -static_cast<LONGLONG>(count);
  (void)::SetFilePointerEx(file, distance, nullptr, FILE_CURRENT);
}

namespace {

// 100-nanosecond units since 1601, as FILETIME counts them.
std::int64_t file_time_units(const SYSTEMTIME& time) {
  FILETIME file_time{};
  ::SystemTimeToFileTime(&time, &file_time);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(file_time.dwHighDateTime) << 32 |
                                   file_time.dwLowDateTime);
}

}  // namespace

LocalTimeOfDay local_time_of_day() {
  // One reading of the clock in UTC, turned into local time by the rules in
  // force at that moment, so the time and its offset belong together (what
  // GetLocalTime gives, and the offset besides).
  SYSTEMTIME utc{};
  ::GetSystemTime(&utc);
  SYSTEMTIME now{};
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &now)) now = utc;
  constexpr std::int64_t units_per_second = 10'000'000;
  const auto utc_offset =
      static_cast<std::int32_t>((file_time_units(now) - file_time_units(utc)) / units_per_second);
  return LocalTimeOfDay{now.wHour, now.wMinute,
                        // A leap second (wSecond 60) is shown as the 59th.
                        static_cast<std::uint16_t>(now.wSecond > 59 ? 59 : now.wSecond),
                        static_cast<std::uint16_t>(now.wMilliseconds / 10), utc_offset};
}

void prepare_time_of_day() {
  // GetLocalTime reads no files and allocates nothing: nothing to prepare.
}

namespace {

FaultHandler fault_handler = nullptr;
PVOID installed_handler = nullptr;
volatile LONG fault_taken = 0;

// The SSE status flags (MXCSR bits 0 to 5) of the faulting thread.
constexpr DWORD sse_invalid = 0x01;
constexpr DWORD sse_divide_by_zero = 0x04;
constexpr DWORD sse_overflow = 0x08;

DWORD sse_status(const CONTEXT& context) {
#if defined(__x86_64__)
  return context.MxCsr;
#else
  // The FXSAVE image: MXCSR at byte 24.
  DWORD status = 0;
  for (int i = 3; i >= 0; --i) status = status << 8 | context.ExtendedRegisters[24 + i];
  return status;
#endif
}

// A trap of several SSE exceptions at once names none of them; the status
// flags do, and the report takes the first of invalid, divide by 0, overflow.
FaultKind kind_of_multiple_traps(const CONTEXT& context) {
  const DWORD status = sse_status(context);
  if (status & sse_invalid) return FaultKind::float_invalid;
  if (status & sse_divide_by_zero) return FaultKind::float_divide_by_zero;
  if (status & sse_overflow) return FaultKind::float_overflow;
  return FaultKind::float_other;
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* exception) {
  FaultKind kind;
  switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:  // INT_MIN / -1 in the divide instruction
      kind = FaultKind::integer_divide;
      break;
    case EXCEPTION_FLT_INVALID_OPERATION:
      kind = FaultKind::float_invalid;
      break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      kind = FaultKind::float_divide_by_zero;
      break;
    case EXCEPTION_FLT_OVERFLOW:
      kind = FaultKind::float_overflow;
      break;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
      kind = kind_of_multiple_traps(*exception->ContextRecord);
      break;
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
      kind = FaultKind::float_other;
      break;
    default:
      return EXCEPTION_CONTINUE_SEARCH;  // not ours: C++ exceptions and the like
  }
  // A second fault while the first one's report is written ends the process.
  if (::InterlockedExchange(&fault_taken, 1) != 0) ::ExitProcess(255);
    // The report and the exit run without traps: clear what is pending and
    // mask everything, so the exit sequence's own waits cannot trap again.
#if defined(__i386__)
  // The x87 exception is still pending here: the first waiting x87
  // instruction (the C library's _clearfp has one) would raise it again.
  // FNCLEX, which does not wait, clears it first.
  asm volatile("fnclex");
#endif
  (void)_clearfp();
  unsigned int control = 0;
  (void)_controlfp_s(&control, _MCW_EM, _MCW_EM);
  if (fault_handler != nullptr) fault_handler(kind);
  ::ExitProcess(255);
}

// Unmasked: invalid, divide by zero, overflow. Masked: denormal, underflow,
// inexact.
constexpr unsigned int masked_exceptions = _EM_DENORMAL | _EM_UNDERFLOW | _EM_INEXACT;

// Ctrl-C and Ctrl-Break end the process as the system's own break action
// does, with STATUS_CONTROL_C_EXIT, once the fault handler is gone: no report,
// no exit routines. Written out rather than left to the system so that every
// console host (Wine's included) ends the program the same way.
// Once the command-line comparison watches for the interrupt key, Ctrl-C
// only sets its flag; Ctrl-Break still ends the process.
volatile LONG interrupt_watched = 0;
volatile LONG interrupt_seen = 0;

BOOL WINAPI on_break(DWORD event) {
  if (event == CTRL_C_EVENT && interrupt_watched != 0) {
    ::InterlockedExchange(&interrupt_seen, 1);
    return TRUE;
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (installed_handler != nullptr) ::RemoveVectoredExceptionHandler(installed_handler);
  installed_handler = nullptr;
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void set_extended_precision() {
  unsigned int control = 0;
  (void)_controlfp_s(&control, _RC_NEAR, _MCW_RC);
#if defined(__i386__)
  // The x87 unit computes with a 64-bit significand, as on 32-bit Linux.
  (void)_controlfp_s(&control, _PC_64, _MCW_PC);
#endif
}

void enable_float_traps() {
  (void)_clearfp();
  unsigned int control = 0;
  (void)_controlfp_s(&control, masked_exceptions, _MCW_EM);
}

void disable_float_traps() {
#if defined(__i386__)
  // The x87 unit raises an unmasked exception only at its next waiting
  // instruction: FWAIT delivers one still pending before the traps go.
  asm volatile("fwait");
#endif
  unsigned int control = 0;
  (void)_controlfp_s(&control, _MCW_EM, _MCW_EM);
  (void)_clearfp();
}

void install_fault_handler(FaultHandler handler) {
  fault_handler = handler;
  // First in line, ahead of the run-time library's own filter.
  if (installed_handler == nullptr)
    installed_handler = ::AddVectoredExceptionHandler(1, on_exception);
  ::SetConsoleCtrlHandler(on_break, TRUE);
}

void remove_fault_handler() {
  ::SetConsoleCtrlHandler(on_break, FALSE);
  if (installed_handler != nullptr) ::RemoveVectoredExceptionHandler(installed_handler);
  installed_handler = nullptr;
  fault_handler = nullptr;
}

void end_process(int status) {
  ::ExitProcess(static_cast<UINT>(status));
}

// --- The command-line comparison -------------------------------------------

std::int64_t process_cpu_time_ns() {
  FILETIME created{}, exited{}, kernel{}, user{};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto units = [](const FILETIME& time) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 |
                                     time.dwLowDateTime);
  };
  return (units(kernel) + units(user)) * 100;  // 100-nanosecond units
}

bool open_missing_standard_handles() {
  // Windows hands out no handle by the lowest free number: a file opened
  // later never becomes a standard handle. Nothing to open.
  return true;
}

bool standard_handle_was_closed(int handle) {
  const HANDLE system = system_handle(handle);
  return system == nullptr || system == INVALID_HANDLE_VALUE;
}

void watch_for_interrupt() {
  ::InterlockedExchange(&interrupt_watched, 1);
  ::SetConsoleCtrlHandler(on_break, TRUE);
}

bool interrupt_requested() {
  return interrupt_seen != 0;
}

int termination_signal() {
  // The console's close and log-off events end the process as the system
  // decides; no request to end is left to the program.
  return 0;
}

std::string signal_name(int signal_number) {
  return "signal " + std::to_string(signal_number);
}

void end_by_signal(int signal_number) {
  ::ExitProcess(static_cast<UINT>(128 + signal_number));
}

// --- Results files -------------------------------------------------------------

namespace {

// The system's reasons as the C library's error numbers, so that a pipe
// whose reader has gone reads "Broken pipe" as on Linux.
int error_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NO_DATA:  // a pipe whose reader has gone
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// The C library's descriptor for a system handle, which it then owns.
int descriptor_of(HANDLE handle) {
  return _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
}

}  // namespace

int open_output_file(const std::string& path, OutputFile& file) {
  file = OutputFile{};
  // The system decides what the name is: NUL, CON, nul.txt, COM1 and
  // \\.\pipe\NAME open a device or a pipe, written directly; a disk file
  // is opened only to be judged (and to find one that may not be written)
  // and then replaced through a temporary file.
  const HANDLE existing =
      ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      const int descriptor = descriptor_of(existing);
      if (descriptor < 0) {
        ::CloseHandle(existing);
        return EBADF;
      }
      file.descriptor = descriptor;
      file.owns_descriptor = true;
      return 0;
    }
    ::CloseHandle(existing);
  } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    return error_number(error);
  }
  // "results.json" -> "results.json.tmp-3f2a9c1b" beside it, created only if
  // the name is free; a name too long for that -> ".rngcmp-3f2a9c1b.tmp".
  const std::size_t separator = path.find_last_of("\\/:");
  const std::string directory = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::random_device random;
  bool short_name = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string temporary =
        short_name ? directory + ".rngcmp-" + suffix + ".tmp" : path + ".tmp-" + suffix;
    const HANDLE created = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      if (error == ERROR_FILENAME_EXCED_RANGE && !short_name) {
        short_name = true;
        continue;
      }
      return error_number(error);
    }
    const int descriptor = descriptor_of(created);
    if (descriptor < 0) {
      ::CloseHandle(created);
      ::DeleteFileA(temporary.c_str());
      return EBADF;
    }
    file.descriptor = descriptor;
    file.owns_descriptor = true;
    file.temporary = temporary;
    file.target = path;
    return 0;
  }
  return EEXIST;
}

int write_output(int descriptor, const void* bytes, std::size_t count) {
  const HANDLE target = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (target == INVALID_HANDLE_VALUE || target == nullptr) return EBADF;
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const DWORD piece = static_cast<DWORD>(count < largest_transfer ? count : largest_transfer);
    DWORD written = 0;
    if (!::WriteFile(target, next, piece, &written, nullptr)) return error_number(::GetLastError());
    if (written == 0) wait_a_moment();  // a non-blocking pipe that is full
    next += written;
    count -= written;
  }
  return 0;
}

int commit_output_file(OutputFile& file) {
  if (file.owns_descriptor) {
    const int descriptor = file.descriptor;
    file.descriptor = -1;
    file.owns_descriptor = false;
    if (_close(descriptor) != 0) return EIO;
  }
  if (file.temporary.empty()) return 0;
  if (!::MoveFileExA(file.temporary.c_str(), file.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return error_number(::GetLastError());
  }
  file.temporary.clear();
  return 0;
}

void discard_output_file(OutputFile& file) {
  if (file.owns_descriptor) (void)_close(file.descriptor);
  file.descriptor = -1;
  file.owns_descriptor = false;
  if (!file.temporary.empty()) (void)::DeleteFileA(file.temporary.c_str());
  file.temporary.clear();
}

// --- Terminals, handles and signals ------------------------------------------

TerminalInput terminal_input(int handle) {
  DWORD mode = 0;
  // Only a console has a mode; NUL and other character devices do not.
  if (!::GetConsoleMode(system_handle(handle), &mode)) return TerminalInput::none;
  return (mode & ENABLE_LINE_INPUT) != 0 ? TerminalInput::lines : TerminalInput::keys;
}

bool is_character_device(int handle, TerminalInput input) {
  return input != TerminalInput::none || is_character_device(handle);
}

void discard_typed_input() {
  const HANDLE input = system_handle(standard_input);
  DWORD mode = 0;
  if (::GetConsoleMode(input, &mode)) (void)::FlushConsoleInputBuffer(input);
}

void ignore_broken_pipe() {
  // Windows has no signal for it: a write to a pipe whose reader has gone
  // always fails (ERROR_NO_DATA) and never ends the process.
}

void enlarge_pipe(int, std::size_t) {
  // An anonymous pipe's buffer is chosen when it is made.
}

void fail_writes_beyond_size_limit() {
  // Windows sets no file-size limit on a process: nothing to arrange.
}

// What the command line writes (its results, its messages, the help) goes
// through the C library's standard output and error, in binary so that its
// lines end in LF as on Linux, whether they go to the console, a pipe, or a
// file given by redirection or by --output (written in binary as well). The
// dialogue writes through WriteFile, with its own CR LF, and does not call
// this.
void use_binary_standard_streams() {
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
}

int terminal_columns(int handle) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(system_handle(handle), &info) == 0) return 0;
  // The visible window, not the buffer, which may be far wider.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace support::platform
