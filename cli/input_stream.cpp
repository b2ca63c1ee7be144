#include "cli/input_stream.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "support/platform.hpp"

namespace cli {

InputStream::InputStream(const std::string& file)
    : what_(file.empty() ? std::string("standard input") : file) {
  if (file.empty()) return;
  // "rb": the bytes as they are, on Windows too.
  file_ = std::fopen(file.c_str(), "rb");
  if (file_ == nullptr) {
    throw battery::InputError(fmt::format("cannot read {}: {}", file, std::strerror(errno)));
  }
}

InputStream::~InputStream() {
  if (file_ != nullptr) std::fclose(file_);
}

battery::ReadBytes InputStream::reader() {
  return [this](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
    if (file_ != nullptr) {
      const std::size_t got = std::fread(buffer, 1, capacity, file_);
      if (got == 0 && std::ferror(file_)) {
        throw battery::InputError(fmt::format("cannot read {}: {}", what_, std::strerror(errno)));
      }
      return got;
    }
    // The system's own read: binary on every host (no text mode between).
    const long got =
        support::platform::read_some(support::platform::standard_input, buffer, capacity);
    if (got < 0) {
      throw battery::InputError("cannot read standard input: the system refused the read");
    }
    return static_cast<std::size_t>(got);
  };
}

}  // namespace cli
