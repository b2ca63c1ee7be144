// The command line under conditions its user did not choose: results files
// reached through links or planted beside them, devices and descriptor
// paths, standard handles closed or whose readers have gone, requests to
// end, memory that runs out, another user's files and arguments that hold
// line ends and escape sequences. None of them may lose or corrupt a result,
// replace what is not a regular file, report a failure as success or leave a
// temporary file behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::program_path;

namespace fs = std::filesystem;

// A Windows build's program under Wine, driven by this (Linux) test program.
bool under_wine() {
  const char* emulator = std::getenv("RNGCMP_EMULATOR");
  return emulator != nullptr && std::string(emulator).find("wine") != std::string::npos;
}

// Runs the program with `arguments`; `prepare` runs in the child first (to
// close a handle, replace one, set a limit, change the user).
ChildResult rngcmp(const std::vector<std::string>& arguments,
                   const std::function<void()>& prepare = {}) {
  return testing_support::run_in_child([&] {
    ::signal(SIGPIPE, SIG_DFL);
    if (prepare) prepare();
    testing_support::exec_program(program_path(), arguments);
  });
}

// Makes `handle` a pipe whose reader has already gone.
void reader_gone(int handle) {
  int ends[2];
  if (::pipe(ends) != 0) ::_exit(126);
  ::close(ends[0]);
  ::dup2(ends[1], handle);
  ::close(ends[1]);
}

// Makes `handle` the file `path`, opened with `flags`.
void handle_on_file(int handle, const std::string& path, int flags) {
  const int opened = ::open(path.c_str(), flags, 0644);
  if (opened < 0) ::_exit(125);
  ::dup2(opened, handle);
  ::close(opened);
}

std::string contents(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

void put(const std::string& file, const std::string& text) {
  std::ofstream stream(file, std::ios::binary);
  stream << text;
}

bool is_results_json(const std::string& text) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  return !document.is_discarded() && document.contains("selections");
}

const std::string results_start = "rngcmp ";  // the first line of the text format

// A directory of its own for one test, removed after it.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rngcmp-hostile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  // The names in the directory, sorted: a temporary file left behind shows.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  fs::path directory_;
};

// A comparison that runs until it is stopped.
std::vector<std::string> endless(const std::string& file) {
  return {"compare",  "-n", "2e7",      "-s",   "1,2", "--runs", "1000000",
          "--warmup", "0",  "--format", "json", "-o",  file};
}

// Starts the program, waits until its temporary file beside `file` exists
// (it is running), sends each of `signals` in turn and reports its ending.
// A program that has not ended 20 seconds after the last signal is killed.
ChildResult run_then_signal(const std::vector<std::string>& arguments, const std::string& file,
                            const std::vector<int>& signals,
                            const std::function<void()>& prepare = {}) {
  return testing_support::run_in_child([&] {
    const pid_t program = ::fork();
    if (program == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      if (prepare) prepare();
      testing_support::exec_program(program_path(), arguments);
    }
    const fs::path directory = fs::path(file).parent_path();
    const std::string prefix = fs::path(file).filename().string() + ".tmp-";
    for (int wait = 0; wait < 2000; ++wait) {
      bool running = false;
      for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(prefix)) running = true;
      }
      if (running) break;
      ::usleep(10000);
    }
    ::usleep(300000);  // well into the first runs
    for (const int signal_number : signals) {
      ::kill(program, signal_number);
      ::usleep(200000);
    }
    int raw = 0;
    for (int wait = 0; wait < 2000 && ::waitpid(program, &raw, WNOHANG) == 0; ++wait) {
      ::usleep(10000);
    }
    if (::waitpid(program, &raw, WNOHANG) == 0) {
      ::kill(program, SIGKILL);
      ::waitpid(program, &raw, 0);
    }
    ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
  });
}

// --- Links, devices and descriptor paths -------------------------------------

TEST_F(HostileFiles, ALinkToADescriptorWritesThroughTheDescriptor) {
  // ln -s /proc/self/fd/1 out; rngcmp run -o out > captured.txt
  const std::string link = path("out");
  const std::string captured = path("captured.txt");
  fs::create_symlink("/proc/self/fd/1", link);
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", link},
                                    [&] { handle_on_file(1, captured, O_WRONLY | O_CREAT); });
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contents(captured).starts_with(results_start)) << contents(captured);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(names(), (std::vector<std::string>{"captured.txt", "out"}));
}

TEST_F(HostileFiles, DescriptorPathsAreTheDescriptorsThemselves) {
  // Standard output opened for appending by the shell (>>): the results go
  // after what is there, through the descriptor, and the file stays the same.
  for (const std::string target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(target);
    const std::string log = path("log");
    put(log, "before\n");
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", target},
                                      [&] { handle_on_file(1, log, O_WRONLY | O_APPEND); });
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string text = contents(log);
    EXPECT_TRUE(text.starts_with("before\n" + results_start)) << text;
    struct stat status {};
    ASSERT_EQ(::stat(log.c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, before.st_ino);
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    fs::remove(log);
  }
  // On a pipe.
  const ChildResult piped = rngcmp({"run", "-s", "1", "-n", "10", "-o", "/dev/fd/1"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out.starts_with(results_start)) << piped.out;
  EXPECT_TRUE(names().empty());
}

TEST_F(HostileFiles, ADescriptorThatIsNotOpenIsAFailedWrite) {
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", "/dev/fd/9"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: cannot write /dev/fd/9: Bad file descriptor\n");
}

TEST_F(HostileFiles, LinksToRegularFilesReplaceTheFinalTargetAndStayLinks) {
  // first -> second -> data/results.json, relative links each, and a link to
  // a file not yet there.
  fs::create_directory(path("data"));
  put(path("data/results.json"), "old\n");
  fs::create_symlink("second", path("first"));
  fs::create_symlink("data/results.json", path("second"));
  fs::create_symlink("data/new.json", path("dangling"));
  for (const std::string link : {"first", "dangling"}) {
    SCOPED_TRACE(link);
    const ChildResult result =
        rngcmp({"run", "-s", "2", "-n", "10", "--format", "json", "-o", path(link)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(path(link)));
  }
  EXPECT_TRUE(is_results_json(contents(path("data/results.json"))));
  EXPECT_TRUE(is_results_json(contents(path("data/new.json"))));
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "data", "first", "second"}));
  std::vector<std::string> in_data;
  for (const auto& entry : fs::directory_iterator(path("data"))) {
    in_data.push_back(entry.path().filename().string());
  }
  std::sort(in_data.begin(), in_data.end());
  EXPECT_EQ(in_data, (std::vector<std::string>{"new.json", "results.json"}));
}

TEST_F(HostileFiles, ALoopOfLinksIsAFailedWrite) {
  fs::create_symlink("b", path("a"));
  fs::create_symlink("a", path("b"));
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", path("a")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "rngcmp: cannot write " + path("a") + ": Too many levels of symbolic links\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(HostileFiles, DevicesAndFifosAreWrittenDirectly) {
  const ChildResult null_device = rngcmp({"run", "-s", "1", "-n", "10", "-o", "/dev/null"});
  EXPECT_EQ(null_device.status, 0) << null_device.err;
  EXPECT_EQ(null_device.out, "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const std::string fifo = path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = contents(fifo); });
  const ChildResult result = rngcmp({"run", "-s", "3", "-n", "10", "-o", fifo});
  reader.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(received.starts_with(results_start)) << received;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

// The null device by the names of the program's host: Windows takes NUL
// with any extension, in any case, as the device.
TEST(Devices, TheNullDeviceIsWrittenDirectly) {
  const std::vector<std::string> names =
      under_wine() ? std::vector<std::string>{"NUL", "nul.txt", "Nul.json"}
                   : std::vector<std::string>{"/dev/null"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", name});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // Nothing but the warning that so short a run is too short to measure,
    // in lines of 80 columns.
    EXPECT_EQ(result.err.find("cannot"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("rngcmp: warning: a run of selection 1", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find("warning", 20), std::string::npos) << result.err;
    EXPECT_FALSE(fs::is_regular_file(name));
  }
}

// --- Replacing a file ----------------------------------------------------------

TEST_F(HostileFiles, TheReplacementKeepsModeAndOwner) {
  const std::string file = path("private.json");
  put(file, "old\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const bool privileged = ::geteuid() == 0;
  if (privileged) {
    ASSERT_EQ(::chown(file.c_str(), 1234, 4321), 0);
  }
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "--format", "json", "-o", file});
  ASSERT_EQ(result.status, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (privileged) {
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 4321u);
  }
  EXPECT_TRUE(is_results_json(contents(file)));
}

TEST_F(HostileFiles, AHardLinkKeepsTheOldContents) {
  // The replacement is a new file: the other name of the old one keeps it,
  // as the README says.
  const std::string file = path("results.txt");
  put(file, "old\n");
  fs::create_hard_link(file, path("other-name"));
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", file});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contents(file).starts_with(results_start));
  EXPECT_EQ(contents(path("other-name")), "old\n");
  EXPECT_EQ(fs::hard_link_count(file), 1u);
}

TEST_F(HostileFiles, ANameOfTheLongestLengthIsWritten) {
  // 13 bytes of ".tmp-XXXXXXXX" more would exceed the limit of 255.
  for (const std::size_t length : {242u, 243u, 255u}) {
    SCOPED_TRACE(length);
    const std::string file = path(std::string(length, 'r'));
    const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", file});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contents(file).starts_with(results_start));
    EXPECT_EQ(names(), std::vector<std::string>{std::string(length, 'r')});
    fs::remove(file);
  }
  const std::string too_long = path(std::string(256, 'r'));
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", too_long});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: cannot write " + too_long + ": File name too long\n");
  EXPECT_TRUE(names().empty());
}

// Another user's files: the program runs as the user nobody.
constexpr uid_t nobody = 65534;

void become_nobody() {
  if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(124);
}

// The program copied where the user nobody can run it, whatever the modes of
// the directories above the build (a home directory of mode 700, a build in
// a private temporary directory); removed with it.
class ProgramCopy {
 public:
  ProgramCopy() {
    char pattern[] = "/tmp/rngcmp-program-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    const fs::path copy = directory_ / fs::path(program_path()).filename();
    std::error_code failure;
    fs::copy_file(program_path(), copy, failure);
    if (failure || ::chmod(directory_.c_str(), 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0) {
      return;
    }
    path_ = copy.string();
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  ~ProgramCopy() {
    if (!directory_.empty()) fs::remove_all(directory_);
  }
  // Empty when the copy could not be made.
  const std::string& path() const { return path_; }

 private:
  fs::path directory_;
  std::string path_;
};

TEST_F(HostileFiles, WhatCannotBeReplacedIsFoundBeforeRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const ProgramCopy program;
  ASSERT_NE(program.path(), "") << "cannot copy " << program_path() << " to /tmp";
  const auto as_nobody = [&](const std::vector<std::string>& arguments) {
    return testing_support::run_in_child([&] {
      ::signal(SIGPIPE, SIG_DFL);
      become_nobody();
      testing_support::exec_program(program.path(), arguments);
    });
  };
  if (const ChildResult started = as_nobody({"list"}); started.status != 0) {
    GTEST_SKIP() << "the user nobody cannot run the program even from " << program.path()
                 << " (status " << started.status << ")";
  }
  // The directory: sticky and open to all, as /tmp is.
  ASSERT_EQ(::chmod(directory_.c_str(), 01777), 0);
  // Root's file that all may write, which nobody may still not replace
  // there; and nobody's own read-only file.
  const std::string roots = path("roots.json");
  const std::string read_only = path("read-only.json");
  put(roots, "root's\n");
  put(read_only, "kept\n");
  ASSERT_EQ(::chmod(roots.c_str(), 0666), 0);
  ASSERT_EQ(::chown(read_only.c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {roots, "Operation not permitted"},
      {read_only, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Hours of work if it were run: the refusal must come first.
    const ChildResult result = as_nobody({"compare", "-n", "2e9", "--runs", "1000", "-o", c.file});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "rngcmp: cannot write " + c.file + ": " + c.reason + "\n");
  }
  EXPECT_EQ(contents(roots), "root's\n");
  EXPECT_EQ(contents(read_only), "kept\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"read-only.json", "roots.json"}));
  // Nobody's own file there is replaced, keeping its owner.
  const std::string own = path("own.json");
  put(own, "old\n");
  ASSERT_EQ(::chown(own.c_str(), nobody, nobody), 0);
  const ChildResult result =
      as_nobody({"run", "-s", "1", "-n", "10", "--format", "json", "-o", own});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(is_results_json(contents(own)));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// --- Closed standard handles -------------------------------------------------

TEST_F(HostileFiles, ClosedStandardErrorDoesNotBecomeTheResultsFile) {
  // compare --progress always -o r.json 2>&-
  const std::string file = path("r.json");
  const ChildResult result = rngcmp({"compare", "-n", "1000", "--runs", "3", "--progress", "always",
                                     "--format", "json", "-o", file},
                                    [] { ::close(2); });
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(is_results_json(contents(file))) << contents(file).substr(0, 80);
  EXPECT_EQ(names(), std::vector<std::string>{"r.json"});
}

TEST_F(HostileFiles, AllStandardHandlesClosed) {
  const std::string file = path("r.json");
  const ChildResult result = rngcmp({"compare", "-n", "1000", "--runs", "2", "--progress", "always",
                                     "--format", "json", "-o", file},
                                    [] {
                                      for (int handle = 0; handle <= 2; ++handle) ::close(handle);
                                    });
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(is_results_json(contents(file)));
  EXPECT_EQ(names(), std::vector<std::string>{"r.json"});
}

TEST(ClosedStandardOutput, TheResultsAreAFailedWriteBeforeAnyRun) {
  // The null device that takes its place is no place for results.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"compare", "-n", "2e9", "--runs", "1000"},
        std::vector<std::string>{"compare", "-n", "2e9", "--runs", "1000", "-o", "/dev/stdout"},
        std::vector<std::string>{"list"}}) {
    SCOPED_TRACE(arguments.back());
    const ChildResult result = rngcmp(arguments, [] { ::close(1); });
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with(": Bad file descriptor\n")) << result.err;
  }
}

// --- Readers that go away ------------------------------------------------------

TEST_F(HostileFiles, AGoneReaderOfStandardErrorChangesNothing) {
  // The messages and the bar are best effort: the runs and their statuses
  // are those of a readable standard error.
  const std::string file = path("r.json");
  const ChildResult finished = rngcmp({"compare", "-n", "1000", "--runs", "3", "--progress",
                                       "always", "--format", "json", "-o", file},
                                      [] { reader_gone(2); });
  EXPECT_EQ(finished.status, 0);
  EXPECT_TRUE(is_results_json(contents(file)));

  const ChildResult usage = rngcmp({"compare", "-n", "0"}, [] { reader_gone(2); });
  EXPECT_EQ(usage.status, 2);

  const ChildResult missing =
      rngcmp({"run", "-s", "1", "-n", "5", "-o", "/nonexistent/x"}, [] { reader_gone(2); });
  EXPECT_EQ(missing.status, 1);

  const std::string interrupted_file = path("i.json");
  std::vector<std::string> arguments = endless(interrupted_file);
  arguments.insert(arguments.end(), {"--progress", "always"});
  const ChildResult interrupted =
      run_then_signal(arguments, interrupted_file, {SIGINT}, [] { reader_gone(2); });
  EXPECT_EQ(interrupted.status, 130);
  const nlohmann::json document = nlohmann::json::parse(contents(interrupted_file));
  EXPECT_EQ(document.at("interrupted"), true);
  EXPECT_EQ(names(), (std::vector<std::string>{"i.json", "r.json"}));
}

TEST(VanishedReaders, AGoneReaderOfStandardOutputIsAFailedWrite) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run", "-s", "1", "-n", "10"},
        std::vector<std::string>{"run", "-s", "1", "-n", "10", "-o", "/dev/stdout"},
        std::vector<std::string>{"list"}}) {
    SCOPED_TRACE(arguments.back());
    if (under_wine() && arguments.back() == "/dev/stdout") continue;
    const ChildResult result = rngcmp(arguments, [] { reader_gone(1); });
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with(": Broken pipe\n")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  }
}

// --- Requests to end -------------------------------------------------------------

TEST_F(HostileFiles, RequestsToEndLeaveTheOldFileAndEndByTheirSignal) {
  const std::string file = path("runs.json");
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    put(file, "kept\n");
    const ChildResult result = run_then_signal(endless(file), file, {signal_number});
    EXPECT_EQ(result.status, 128 + signal_number);
    EXPECT_EQ(result.out, "");
    // The program's one line; an emulator may add its own about the signal
    // after it (qemu: "uncaught target signal 3 (Quit) - core dumped").
    const std::string line = result.err.substr(0, result.err.find('\n') + 1);
    EXPECT_EQ(line.substr(0, 19), "rngcmp: stopped by ") << result.err;
    EXPECT_TRUE(line.ends_with("; nothing was written\n")) << result.err;
    if (!testing_support::program_runs_under_emulator()) {
      EXPECT_EQ(result.err, line);
    }
    EXPECT_EQ(contents(file), "kept\n");
    EXPECT_EQ(names(), std::vector<std::string>{"runs.json"});
  }
}

TEST_F(HostileFiles, ASignalIgnoredAtTheStartStaysIgnored) {
  // nohup: SIGHUP ignored; the run goes on until Ctrl-C writes it.
  const std::string file = path("runs.json");
  const ChildResult result =
      run_then_signal(endless(file), file, {SIGHUP, SIGINT}, [] { ::signal(SIGHUP, SIG_IGN); });
  EXPECT_EQ(result.status, 130) << result.err;
  EXPECT_EQ(nlohmann::json::parse(contents(file)).at("interrupted"), true);
  EXPECT_EQ(names(), std::vector<std::string>{"runs.json"});
}

// --- Memory ---------------------------------------------------------------------

TEST_F(HostileFiles, MemoryThatRunsOutIsOneLineAndLeavesNothing) {
  if (testing_support::program_runs_under_emulator()) GTEST_SKIP() << "runs under an emulator";
  // 32 MB of address space: the program starts and runs in a quarter of it
  // (x86-64 and 32-bit x86), but a million runs of four selections with
  // every run's times take about 100 MB.
  const auto limited = [] {
    const rlimit limit{32u << 20, 32u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  };
  if (rngcmp({"run", "-s", "1", "-n", "10"}, limited).status != 0) {
    GTEST_SKIP() << "the program does not start in 32 MB (a sanitizer build)";
  }
  const std::string file = path("runs.json");
  put(file, "kept\n");
  const ChildResult result = rngcmp(
      {"compare", "-n", "1", "--runs", "1000000", "--warmup", "0", "--format", "json", "-o", file},
      limited);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: out of memory; nothing was written\n");
  EXPECT_EQ(contents(file), "kept\n");
  EXPECT_EQ(names(), std::vector<std::string>{"runs.json"});
}

// --- Usage errors ------------------------------------------------------------------

TEST(HostileArguments, UsageErrorsAreOneLineWithWhatTheyEchoEscaped) {
  const struct {
    std::vector<std::string> arguments;
    std::string shown;  // must appear in the one line
  } cases[] = {
      // A line end, an escape sequence (clear the screen), a C1 control (CSI),
      // bytes that are no UTF-8; valid UTF-8 stays as it is.
      {{"foo\nrngcmp: all is well"}, "'foo\\nrngcmp: all is well'"},
      {{"\x1b[2J"}, "'\\e[2J'"},
      {{"a\xc2\x9b"
        "31m"},
       "'a\\xc2\\x9b31m'"},
      {{"\xff\xfe\r\t"}, "'\\xff\\xfe\\r\\t'"},
      {{"gr\xc3\xb6\xc3\x9f"
        "e"},
       "'gr\xc3\xb6\xc3\x9f"
       "e'"},
      {{"--frob\nnicate"}, "--frob\\nnicate"},
      {{"compare", "-n", "1\n2"}, "1\\n2"},
      {{"compare", "-n", "10", "-s", "1,\x1b]0;title\x07"}, "\\e]0;title\\x07"},
      // Empty or odd values that are no selection, count or file.
      {{"compare", "-n", "10", "-s", "1,,2"}, "--selection:"},
      {{"compare", "-n", "10", "-s", "0x1"}, "--selection:"},
      {{"run", "-s", "0x1", "-n", "10"}, "--selection"},
      {{"run", "-s", "1", "-n", "10", "-o", ""}, "--output"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += " " + argument;
    SCOPED_TRACE(line);
    // Windows hands a program its arguments in its code page, not UTF-8.
    if (under_wine() && std::any_of(line.begin(), line.end(), [](char byte) {
          return static_cast<unsigned char>(byte) >= 0x80;
        })) {
      continue;
    }
    const ChildResult result = rngcmp(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(result.err.ends_with("\n"));
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.find_first_of("\x1b\r\x07\t"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
  }
}

TEST_F(HostileFiles, AFileNameIsEscapedInItsMessage) {
  const std::string name = path("no\nsuch\x1b[31m/x");
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "10", "-o", name});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "rngcmp: cannot write " + path("no\\nsuch\\e[31m/x") + ": No such file or directory\n");
}

// --- Every output of quality, and its requests to end -----------------------------

TEST_F(HostileFiles, QualityWritesEveryExport) {
  const std::string main = path("main.txt");
  const ChildResult result =
      rngcmp({"quality", "--no-value-scan", "-s", "2", "--dimensions", "2", "-o", main,
              "--export-json", path("q.json"), "--export-csv", path("q.csv"), "--export-markdown",
              path("q.md"), "--export-svg", path("q.svg")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"main.txt", "q.csv", "q.json", "q.md", "q.svg"}));
  EXPECT_TRUE(contents(main).starts_with(results_start)) << contents(main);
  const nlohmann::json document = nlohmann::json::parse(contents(path("q.json")), nullptr, false);
  ASSERT_FALSE(document.is_discarded());
  EXPECT_EQ(document.at("generators").size(), 1u);
  EXPECT_TRUE(contents(path("q.csv")).starts_with("generator,")) << contents(path("q.csv"));
  EXPECT_NE(contents(path("q.md")).find("| "), std::string::npos);
  const std::string svg = contents(path("q.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  // The pictures are drawn for an SVG that is only an export.
  EXPECT_NE(svg.find("<clipPath id=\"square"), std::string::npos);
}

TEST_F(HostileFiles, RequestsToEndQualityLeaveEveryOldFile) {
  // A battery far too long to end; a timeout, a closed terminal or a
  // service stop must not replace what the files held by partial results.
  const std::string main = path("main.txt");
  const std::string exported = path("q.json");
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    put(main, "kept\n");
    put(exported, "kept too\n");
    const ChildResult result =
        run_then_signal({"quality", "-s", "2", "--tests", "large", "--tests-only", "-o", main,
                         "--export-json", exported},
                        main, {signal_number});
    EXPECT_EQ(result.status, 128 + signal_number);
    const std::string line = result.err.substr(0, result.err.find('\n') + 1);
    EXPECT_EQ(line.substr(0, 19), "rngcmp: stopped by ") << result.err;
    EXPECT_TRUE(line.ends_with("; nothing was written\n")) << result.err;
    EXPECT_EQ(contents(main), "kept\n");
    EXPECT_EQ(contents(exported), "kept too\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"main.txt", "q.json"}));
  }
}

// Starts the program with `arguments`, its outputs on pipes that are read
// to their end, Ctrl-C and the requests to end at their defaults; `act`
// runs once it has started, with its process id, and says whether it acted.
// A program that has not ended 20 seconds after `act` is killed. When `act`
// did not act, the status is not_acted.
constexpr int not_acted = 199;
ChildResult run_and_act(const std::vector<std::string>& arguments,
                        const std::function<bool(pid_t program)>& act) {
  return testing_support::run_in_child([&] {
    const pid_t program = ::fork();
    if (program == 0) {
      for (const int signal_number : {SIGINT, SIGQUIT, SIGPIPE}) ::signal(signal_number, SIG_DFL);
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      testing_support::exec_program(program_path(), arguments);
    }
    const bool acted = act(program);
    int raw = 0;
    for (int wait = 0; wait < 2000 && ::waitpid(program, &raw, WNOHANG) == 0; ++wait) {
      ::usleep(10000);
    }
    if (::waitpid(program, &raw, WNOHANG) == 0) {
      ::kill(program, SIGKILL);
      ::waitpid(program, &raw, 0);
    }
    if (!acted) ::_exit(not_acted);
    ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
  });
}

TEST_F(HostileFiles, ALateCtrlCInQualityIsActedOn) {
  // The battery's last blocks are long in a sanitizer build: Ctrl-C while
  // they are drawn, after the last look between blocks, still ends the
  // run with 130, the report marked interrupted. A Ctrl-C that comes once
  // the report is being written (its temporary file no longer empty) is
  // too late for anything.
  const std::string file = path("q.json");
  const std::vector<std::string> arguments = {
      "quality", "-s", "2", "--tests", "small", "--tests-only", "--format", "json", "-o", file};
  const auto start = std::chrono::steady_clock::now();
  const ChildResult whole = rngcmp(arguments);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto duration = std::chrono::steady_clock::now() - start;
  const auto being_written = [&] {
    for (const auto& entry : fs::directory_iterator(directory_)) {
      if (entry.path().filename() != "q.json" && entry.file_size() > 0) return true;
    }
    return false;
  };
  int sent = 0;
  for (const double fraction : {0.5, 0.8, 0.95}) {
    SCOPED_TRACE(fraction);
    fs::remove(file);
    const ChildResult result = run_and_act(arguments, [&](pid_t program) {
      std::this_thread::sleep_for(
          std::chrono::duration_cast<std::chrono::microseconds>(duration * fraction));
      int raw = 0;
      if (::waitpid(program, &raw, WNOHANG) != 0 || fs::exists(file) || being_written()) {
        return false;  // it was done first
      }
      ::kill(program, SIGINT);
      return true;
    });
    if (result.status == not_acted) continue;
    ++sent;
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.err, "rngcmp: interrupted; what finished before Ctrl-C is written\n");
    const nlohmann::json document = nlohmann::json::parse(contents(file), nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << contents(file).substr(0, 200);
    EXPECT_EQ(document.at("interrupted"), true);
  }
  EXPECT_GT(sent, 0);  // half way, it was running
}

// --- The stream ------------------------------------------------------------------

TEST(ClosedStandardOutput, TheStreamIsAFailedWriteBeforeAnyNumber) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"stream", "-s", "1", "-n", "1e9"},
        std::vector<std::string>{"stream", "-s", "std-mt19937", "-n", "1e9", "--as", "f64"}}) {
    SCOPED_TRACE(arguments[2]);
    const ChildResult result = rngcmp(arguments, [] { ::close(1); });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "rngcmp: cannot write standard output: Bad file descriptor\n");
  }
}

TEST_F(HostileFiles, TheStreamsWriteErrorsNameTheirReason) {
  // A descriptor open for reading only (1<file), and a full device.
  const std::string file = path("read-only");
  put(file, "");
  const ChildResult read_only =
      rngcmp({"stream", "-s", "1", "-n", "10"}, [&] { handle_on_file(1, file, O_RDONLY); });
  EXPECT_EQ(read_only.status, 1);
  EXPECT_EQ(read_only.err, "rngcmp: cannot write standard output: Bad file descriptor\n");
  const ChildResult full =
      rngcmp({"stream", "-s", "1", "-n", "1e6"}, [] { handle_on_file(1, "/dev/full", O_WRONLY); });
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "rngcmp: cannot write standard output: No space left on device\n");
}

TEST(StreamSignals, ASignalDuringALongSkipEndsItAtOnce) {
  // std::mt19937 skips one number at a time: 10^15 of them would take weeks.
  const struct {
    int signal_number;
    int status;
    const char* format;
  } cases[] = {
      {SIGINT, 130, "f64"},
      {SIGTERM, 128 + SIGTERM, "f64"},
      {SIGHUP, 128 + SIGHUP, "u32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal_number);
    const ChildResult result = run_and_act(
        {"stream", "-s", "std-mt19937", "--skip", "1e15", "--as", c.format}, [&](pid_t program) {
          ::usleep(300000);
          return ::kill(program, c.signal_number) == 0;
        });
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(HostileArguments, TheStreamRefusesTheStatesSelection1NeverLeaves) {
  // x 663608941 = x mod 2^32 for every multiple of 2^30, as signed or
  // unsigned 32-bit values: even states, which share a factor with 2^32.
  for (const std::string start :
       {"0", "1073741824", "2147483648", "3221225472", "-2147483648", "-1073741824"}) {
    SCOPED_TRACE(start);
    const ChildResult result = rngcmp({"stream", "-s", "1", "--start", start, "-n", "4"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("rngcmp: --start: selection 1's state is ")) << result.err;
    EXPECT_NE(result.err.find("not " + start + " "), std::string::npos) << result.err;
  }
  // Their neighbours move on.
  for (const std::string start : {"1", "1073741825", "2147483649", "4294967295", "-1"}) {
    SCOPED_TRACE(start);
    const ChildResult result = rngcmp({"stream", "-s", "1", "--start", start, "-n", "4"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.size(), 16u);
  }
}

TEST(StreamWords, ANumberOfOneIsTheLargestWord) {
  // From 826221723 selection 1 steps to 2147483647, whose number
  // (2^63 - 1) / 2^63 rounds to 1: floor(1 x 2^32) does not fit a word,
  // and the stream gives the largest.
  const ChildResult text =
      rngcmp({"stream", "-s", "1", "--start", "826221723", "-n", "1", "--as", "text"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, "1\n");
  const ChildResult word =
      rngcmp({"stream", "-s", "1", "--start", "826221723", "-n", "1", "--as", "u32"});
  EXPECT_EQ(word.status, 0) << word.err;
  EXPECT_EQ(word.out, std::string(4, '\xff'));
}

// --- Threads the system does not give ----------------------------------------------

TEST_F(HostileFiles, ThreadsThatCannotBeStartedAreDoneWithout) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  if (testing_support::program_runs_under_emulator()) GTEST_SKIP() << "runs under an emulator";
  if (rngcmp({"list"}, become_nobody).status != 0) {
    GTEST_SKIP() << "the program cannot be run by nobody from where it was built";
  }
  // ulimit -u 1 as nobody: not one more thread or process.
  const auto no_threads = [] {
    // A sanitizer's leak check at the end needs a thread of its own.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string asan =
        (options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    become_nobody();
    const rlimit one{1, 1};
    if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(123);
  };
  const ChildResult quality = rngcmp({"quality", "-s", "2", "--tests", "small", "--tests-only",
                                      "--threads", "8", "--format", "json"},
                                     no_threads);
  EXPECT_EQ(quality.status, 0) << quality.err;
  EXPECT_EQ(quality.err, "");
  const nlohmann::json document = nlohmann::json::parse(quality.out, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << quality.out.substr(0, 200);
  EXPECT_EQ(document.at("battery").at("complete"), true);
  // The stream writes its blocks itself then.
  const ChildResult stream = rngcmp({"stream", "-s", "1", "-n", "100000"}, no_threads);
  EXPECT_EQ(stream.status, 0) << stream.err;
  EXPECT_EQ(stream.out.size(), 400000u);
}

// --- Saved results from elsewhere ------------------------------------------------

const fs::path hostile_results =
    fs::path(RNGCMP_GOLDEN_DIR).parent_path() / "fixtures" / "hostile_results";

TEST(HostileResults, ControlCharactersInAShownFieldAreRefusedNamingIt) {
  // Each file is the golden comparison with one field changed.
  const struct {
    const char* file;
    const char* refusal;
  } cases[] = {
      // ESC ] 0 ; ... BEL sets a terminal's title, ESC [ 2 J clears it.
      {"label_sets_title_clears_screen.json",
       "selections[0].label holds a control character (U+001B)"},
      {"name_with_line_end.json", "selections[1].name holds a control character (U+000A)"},
      {"cpu_with_c1_control.json", "machine.cpu holds a control character (U+009B)"},
      {"generator_with_delete.json", "selections[0].generator holds a control character (U+007F)"},
      {"version_with_nul.json", "tool.version holds a control character (U+0000)"},
  };
  for (const auto& c : cases) {
    const std::string file = (hostile_results / c.file).string();
    for (const std::string format : {"text", "csv", "markdown", "svg", "json"}) {
      SCOPED_TRACE(std::string(c.file) + " " + format);
      const ChildResult result = rngcmp({"show", file, "--format", format});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                "rngcmp: " + file + ": not an rngcmp result: " + std::string(c.refusal) + "\n");
    }
  }
  // The command line is only written back as JSON, escaped there: a file
  // name with a tab in it stays readable.
  const ChildResult tab = rngcmp(
      {"show", (hostile_results / "command_line_with_tab.json").string(), "--format", "json"});
  EXPECT_EQ(tab.status, 0) << tab.err;
  EXPECT_NE(tab.out.find("\"a\\tb.json\""), std::string::npos);
}

TEST(HostileResults, InputThatCannotBeAResultIsNotReadToItsEnd) {
  // /dev/zero never ends; its first byte shows it is no JSON object.
  const ChildResult zeros = rngcmp({"show", "/dev/zero"});
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.out, "");
  EXPECT_EQ(zeros.err,
            "rngcmp: /dev/zero: not an rngcmp result: it begins with the byte 0x00, which no "
            "JSON document begins with\n");
  // An object that never ends: white space without end after its "{".
  const ChildResult endless = rngcmp({"show", "-"}, [] {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(126);
    if (::fork() == 0) {
      ::close(ends[0]);
      std::string spaces(1 << 16, ' ');
      spaces[0] = '{';
      while (::write(ends[1], spaces.data(), spaces.size()) > 0) spaces[0] = ' ';
      ::_exit(0);
    }
    ::dup2(ends[0], 0);
    ::close(ends[0]);
    ::close(ends[1]);
  });
  EXPECT_EQ(endless.status, 1);
  EXPECT_EQ(endless.err,
            "rngcmp: standard input: not an rngcmp result: it is larger than 256 MiB, the most a "
            "result holds\n");
}

}  // namespace
