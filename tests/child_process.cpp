#include "tests/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// A child that ends before taking all its input must not end the test
// process with it: writes to its pipe then fail with EPIPE instead.
void survive_children_that_stop_reading() {
  static const bool ignored = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

// A child starts with the default disposition the program would inherit
// from a shell, not with the test process's own.
void restore_default_signals_in_child() {
  ::signal(SIGPIPE, SIG_DFL);
}

int decode_status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

void write_fully(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the child stopped reading
    }
    done += static_cast<std::size_t>(n);
  }
}

// Feeds `input` and collects both outputs until the child closes them.
ChildResult collect(pid_t pid, int in_fd, int out_fd, int err_fd, const std::string& input) {
  ChildResult result;
  std::size_t fed = 0;
  if (in_fd >= 0 && input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    // No time limit here: a long run may be silent for minutes; ctest's
    // timeout ends a hung child.
    if (::poll(fds, static_cast<nfds_t>(count), -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        // The child may have ended, or closed its input (EPIPE, or POLLERR
        // without room to write): the rest is unsent.
        bool reader_gone = (fds[i].revents & POLLOUT) == 0;
        if (!reader_gone) {
          const ssize_t n = ::write(in_fd, input.data() + fed, input.size() - fed);
          if (n > 0) fed += static_cast<std::size_t>(n);
          reader_gone = n < 0 && errno != EINTR && errno != EAGAIN;
        }
        if (reader_gone || fed == input.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  result.input_unsent = input.size() - fed;
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  result.status = decode_status(raw);
  return result;
}

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    read_end = fds[0];
    write_end = fds[1];
  }
};

// A child's standard input, output and error, each a pipe to the test.
struct StandardPipes {
  Pipe in, out, err;
};

// Forks a child whose standard handles are `pipes`, with the signals a
// program starts with; returns 0 in the child and the child's pid in the
// test, where the child's ends are closed.
pid_t fork_with_pipes(const StandardPipes& pipes) {
  survive_children_that_stop_reading();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    restore_default_signals_in_child();
    ::dup2(pipes.in.read_end, 0);
    ::dup2(pipes.out.write_end, 1);
    ::dup2(pipes.err.write_end, 2);
    for (const Pipe& pipe : {pipes.in, pipes.out, pipes.err}) {
      ::close(pipe.read_end);
      ::close(pipe.write_end);
    }
    return 0;
  }
  ::close(pipes.in.read_end);
  ::close(pipes.out.write_end);
  ::close(pipes.err.write_end);
  return pid;
}

// The blank-separated words of the emulator command of a cross build, e.g.
// "/usr/bin/qemu-aarch64 -L /usr/aarch64-linux-gnu"; none for a native build.
// RNGCMP_EMULATOR in the environment replaces it, as RNGCMP_PROGRAM replaces
// the program: so a Windows build's rngcmp.exe is tested under Wine.
std::vector<std::string> emulator_words() {
  const char* override_words = std::getenv("RNGCMP_EMULATOR");
  std::vector<std::string> words;
  std::string word;
  for (const char c : std::string(override_words ? override_words : RNGCMP_EMULATOR) + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

}  // namespace

void exec_program(const std::string& path, const std::vector<std::string>& program_arguments) {
  std::vector<std::string> words = emulator_words();
  words.push_back(path);
  words.insert(words.end(), program_arguments.begin(), program_arguments.end());
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  ::execv(arguments[0], arguments.data());
  ::_exit(127);
}

bool program_runs_under_emulator() {
  return !emulator_words().empty();
}

std::string program_path() {
  if (const char* override_path = std::getenv("RNGCMP_PROGRAM")) return override_path;
  return RNGCMP_PROGRAM;
}

ChildResult run_in_child(const std::function<void()>& body, const std::string& input) {
  const StandardPipes pipes;
  const pid_t pid = fork_with_pipes(pipes);
  if (pid == 0) {
    body();
    ::_exit(200);
  }
  return collect(pid, pipes.in.write_end, pipes.out.read_end, pipes.err.read_end, input);
}

namespace {

// A temporary file that is removed again when the test is done with it.
struct TemporaryFile {
  std::string name;
  explicit TemporaryFile(const std::string& contents) {
    char pattern[] = "/tmp/rngcmp-test-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("mkstemp");
    write_fully(fd, contents);
    ::close(fd);
    name = pattern;
  }
  ~TemporaryFile() { ::unlink(name.c_str()); }
  std::string contents() const {
    std::string text;
    const int fd = ::open(name.c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  }
};

}  // namespace

ChildResult run_program(const std::string& path, const std::string& input,
                        const Redirection& redirection) {
  return run_program_with_arguments(path, {}, input, redirection);
}

ChildResult run_program_with_arguments(const std::string& path,
                                       const std::vector<std::string>& arguments,
                                       const std::string& input, const Redirection& redirection) {
  const bool output_redirected = redirection.output_to_file || redirection.output_path ||
                                 redirection.output_closed || redirection.output_reader_gone;
  if (!redirection.input_from_file && !redirection.input_path && !output_redirected &&
      !redirection.sigpipe_ignored && redirection.file_size_limit == 0) {
    return run_in_child([&] { exec_program(path, arguments); }, input);
  }
  const TemporaryFile input_file(input);
  const TemporaryFile output_file("");
  ChildResult result = run_in_child(
      [&] {
        if (redirection.input_from_file || redirection.input_path) {
          const char* name =
              redirection.input_path ? redirection.input_path : input_file.name.c_str();
          const int fd = ::open(name, O_RDONLY);
          ::dup2(fd, 0);
          ::close(fd);
        }
        // The program inherits the disposition of SIGPIPE; the test runner's
        // own must not leak into it.
        ::signal(SIGPIPE, redirection.sigpipe_ignored ? SIG_IGN : SIG_DFL);
        if (redirection.file_size_limit > 0) {
          const rlimit limit{static_cast<rlim_t>(redirection.file_size_limit),
                             static_cast<rlim_t>(redirection.file_size_limit)};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (redirection.output_closed) {
          ::close(1);
        } else if (redirection.output_reader_gone) {
          int fds[2];
          if (::pipe(fds) != 0) ::_exit(126);
          ::close(fds[0]);
          ::dup2(fds[1], 1);
          ::close(fds[1]);
        } else if (redirection.output_to_file || redirection.output_path) {
          const char* name =
              redirection.output_path ? redirection.output_path : output_file.name.c_str();
          const int fd = ::open(name, O_WRONLY);
          ::dup2(fd, 1);
          ::close(fd);
        }
        exec_program(path, arguments);
      },
      redirection.input_from_file || redirection.input_path ? "" : input);
  if (redirection.output_to_file) result.out = output_file.contents();
  return result;
}

ChildResult run_in_child_on_terminal(const std::function<void()>& body,
                                     const std::vector<TerminalStep>& steps) {
  int master = -1;
  std::fflush(nullptr);
  // A terminal in its default cooked mode, except that output is passed
  // through as written, so the bytes the program sends are seen unchanged.
  termios mode{};
  ::cfmakeraw(&mode);
  mode.c_iflag = ICRNL;
  mode.c_oflag = 0;
  mode.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  mode.c_cflag = CS8 | CREAD;
  mode.c_cc[VEOF] = 4;   // Ctrl-D
  mode.c_cc[VINTR] = 3;  // Ctrl-C
  mode.c_cc[VERASE] = 0x7F;
  mode.c_cc[VMIN] = 1;
  winsize size{24, 80, 0, 0};
  survive_children_that_stop_reading();
  const pid_t pid = ::forkpty(&master, nullptr, &mode, &size);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) {
    restore_default_signals_in_child();
    body();
    ::_exit(200);
  }

  ChildResult result;
  std::size_t step = 0;
  std::size_t seen_when_typed = 0;
  auto typed_at = std::chrono::steady_clock::now();
  const auto deadline = typed_at + std::chrono::seconds(60);
  const auto step_is_due = [&](const TerminalStep& next) {
    if (next.pause_ms > 0) {
      return std::chrono::steady_clock::now() - typed_at >=
             std::chrono::milliseconds(next.pause_ms);
    }
    return (step == 0 || result.out.size() > seen_when_typed) &&
           result.out.size() >= next.wait_for.size() &&
           result.out.compare(result.out.size() - next.wait_for.size(), next.wait_for.size(),
                              next.wait_for) == 0;
  };
  for (;;) {
    while (step < steps.size() && step_is_due(steps[step])) {
      write_fully(master, steps[step].type);
      seen_when_typed = result.out.size();
      typed_at = std::chrono::steady_clock::now();
      ++step;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has ended and closed the terminal
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  result.status = decode_status(raw);
  return result;
}

ChildResult run_program_on_terminal(const std::string& path,
                                    const std::vector<TerminalStep>& steps) {
  return run_in_child_on_terminal([&] { exec_program(path); }, steps);
}

ChildResult run_program_in_steps(const std::string& path, const std::vector<PipeStep>& steps,
                                 const std::function<void()>& prepare) {
  const StandardPipes pipes;
  const pid_t pid = fork_with_pipes(pipes);
  if (pid == 0) {
    if (prepare) prepare();
    exec_program(path);
  }
  int in_fd = pipes.in.write_end;
  int out_fd = pipes.out.read_end;
  int err_fd = pipes.err.read_end;

  ChildResult result;
  std::size_t step = 0;
  std::size_t seen_when_acted = 0;
  auto acted_at = std::chrono::steady_clock::now();
  const auto deadline = acted_at + std::chrono::seconds(60);
  const auto step_is_due = [&](const PipeStep& next) {
    if (next.pause_ms > 0) {
      return std::chrono::steady_clock::now() - acted_at >=
             std::chrono::milliseconds(next.pause_ms);
    }
    return (step == 0 || result.out.size() > seen_when_acted) &&
           result.out.size() >= next.wait_for.size() &&
           result.out.compare(result.out.size() - next.wait_for.size(), next.wait_for.size(),
                              next.wait_for) == 0;
  };
  while (out_fd >= 0 || err_fd >= 0 || step < steps.size()) {
    while (step < steps.size() && step_is_due(steps[step])) {
      const PipeStep& act = steps[step];
      if (in_fd >= 0 && !act.type.empty()) write_fully(in_fd, act.type);
      if (in_fd >= 0 && act.close_input) {
        ::close(in_fd);
        in_fd = -1;
      }
      if (out_fd >= 0 && act.close_output) {
        ::close(out_fd);
        out_fd = -1;
      }
      if (act.signal != 0) ::kill(pid, act.signal);
      seen_when_acted = result.out.size();
      acted_at = std::chrono::steady_clock::now();
      ++step;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (out_fd < 0 && err_fd < 0) {
      // Both outputs are done but a step is still to come: it never will.
      if (step < steps.size() && steps[step].pause_ms == 0) break;
      ::usleep(10000);
      continue;
    }
    pollfd fds[2];
    int count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(count), 50) <= 0) continue;
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      const bool is_out = fds[i].fd == out_fd;
      if (n > 0) {
        (is_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (is_out ? out_fd : err_fd) = -1;
      }
    }
  }
  for (int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  result.status = decode_status(raw);
  return result;
}

ChildResult run_program_on_terminal_with_arguments(const std::string& path,
                                                   const std::vector<std::string>& arguments,
                                                   const std::vector<TerminalStep>& steps) {
  return run_in_child_on_terminal([&] { exec_program(path, arguments); }, steps);
}

}  // namespace testing_support
