// The progress bar in the process itself: where it is drawn and where it is
// not, for a command that would take far longer than the second that makes
// the automatic mode show it. Standard error is a file here, so what the
// bar writes is read back.

#include "cli/progress.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using cli::Progress;
using cli::ProgressMode;

// What a bar of `mode` writes to standard error, told that it is
// (`terminal`) or is not a terminal, during a third of a second of a
// command of 10^12 numbers: past the quarter second after which the
// automatic mode judges whether the command is worth a bar.
std::string written_by_bar(ProgressMode mode, bool terminal) {
  char name[] = "/tmp/rngcmp-progress-XXXXXX";
  const int file = ::mkstemp(name);
  EXPECT_GE(file, 0);
  ::unlink(name);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  {
    Progress progress(mode, terminal, std::int64_t{1'000'000'000'000});
    progress.show_label("a long command");
    for (int block = 0; block < 35; ++block) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      progress.between_blocks(1000);
    }
  }
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string written;
  char buffer[4096];
  ::lseek(file, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) written.append(buffer, got);
  ::close(file);
  return written;
}

TEST(ProgressBar, DrawnOnlyWhereItIsAskedFor) {
  const struct {
    ProgressMode mode;
    bool terminal;
    bool drawn;
  } cases[] = {
      // The automatic mode on a terminal, and always even on a pipe.
      {ProgressMode::automatic, true, true},
      {ProgressMode::always, false, true},
      // The automatic mode on a pipe or a file, and never on a terminal.
      {ProgressMode::automatic, false, false},
      {ProgressMode::never, true, false},
  };
  for (const auto& c : cases) {
    const std::string written = written_by_bar(c.mode, c.terminal);
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << ", terminal "
                                      << c.terminal << ": " << written);
    if (c.drawn) {
      EXPECT_NE(written.find("\ra long command  ["), std::string::npos);
      // Erased at the end.
      EXPECT_EQ(written.substr(written.size() - 4), "\r\x1b[K");
    } else {
      EXPECT_EQ(written, "");
    }
  }
}

}  // namespace
