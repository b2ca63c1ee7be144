// run_in_child on Windows, which cannot fork: the test program starts itself
// again with a filter that selects only the running test, and tells the new
// process, through RNGCMP_CHILD, which of the test's run_in_child calls to
// carry out and on which inherited pipe handles. That process runs the test
// from its start; the calls before the chosen one return an empty result
// there, and the chosen one runs `body` on the pipes, which is expected to
// end the process. GoogleTest's own output in the child goes to NUL.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/child_process.hpp"

namespace testing_support {

namespace {

constexpr char child_variable[] = "RNGCMP_CHILD";

// The full name of the running test, as --gtest_filter takes it.
std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) throw std::logic_error("run_in_child outside a test");
  return std::string(info->test_suite_name()) + "." + info->name();
}

// The number of this run_in_child call within the running test, from 0.
int next_call_index() {
  static std::string test_name;
  static int index = 0;
  const std::string name = current_test_name();
  if (name != test_name) {
    test_name = name;
    index = 0;
  }
  return index++;
}

struct ChildOrder {
  int call_index;
  HANDLE input, output, error;
};

// The order this process was started with, if it is a child.
bool read_child_order(ChildOrder& order) {
  const char* text = std::getenv(child_variable);
  if (text == nullptr) return false;
  unsigned long long input = 0, output = 0, error = 0;
  if (std::sscanf(text, "%d %llu %llu %llu", &order.call_index, &input, &output, &error) != 4)
    return false;
  order.input = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(input));
  order.output = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(output));
  order.error = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(error));
  return true;
}

struct Pipe {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  // The child's end is inherited, ours is not.
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&read_end, &write_end, &inherited, 0)) throw std::runtime_error("CreatePipe");
    ::SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0);
  }
};

void drain(HANDLE from, std::string& sink) {
  char buffer[4096];
  DWORD count = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0)
    sink.append(buffer, count);
  ::CloseHandle(from);
}

void feed(HANDLE to, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD count = 0;
    if (!::WriteFile(to, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &count,
                     nullptr))
      break;  // the child stopped reading
    done += count;
  }
  ::CloseHandle(to);
}

std::string handle_number(HANDLE handle) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body, const std::string& input) {
  const int call_index = next_call_index();
  ChildOrder order{};
  if (read_child_order(order)) {
    // In the child: an earlier call of the test has nothing to show.
    if (order.call_index != call_index) return {};
    ::SetStdHandle(STD_INPUT_HANDLE, order.input);
    ::SetStdHandle(STD_OUTPUT_HANDLE, order.output);
    ::SetStdHandle(STD_ERROR_HANDLE, order.error);
    body();
    ::ExitProcess(200);
  }

  Pipe in(true), out(false), err(false);
  char program[MAX_PATH];
  ::GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string command = std::string("\"") + program + "\" --gtest_filter=" + current_test_name();
  const std::string order_text = std::to_string(call_index) + " " + handle_number(in.read_end) +
                                 " " + handle_number(out.write_end) + " " +
                                 handle_number(err.write_end);
  ::SetEnvironmentVariableA(child_variable, order_text.c_str());

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE nul =
      ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessA(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
  ::SetEnvironmentVariableA(child_variable, nullptr);
  ::CloseHandle(nul);
  ::CloseHandle(in.read_end);
  ::CloseHandle(out.write_end);
  ::CloseHandle(err.write_end);
  if (!started) {
    ::CloseHandle(in.write_end);
    ::CloseHandle(out.read_end);
    ::CloseHandle(err.read_end);
    throw std::runtime_error("CreateProcess");
  }

  ChildResult result;
  std::thread feeder(feed, in.write_end, std::cref(input));
  std::thread error_reader(drain, err.read_end, std::ref(result.err));
  drain(out.read_end, result.out);
  error_reader.join();
  feeder.join();
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  result.status = static_cast<int>(status);
  return result;
}

}  // namespace testing_support
