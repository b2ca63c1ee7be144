// The words of a generator that is not built in, for rngcmp quality -s
// stdin32|stdin64 [--input FILE]: the bytes of standard input or of a file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "battery/input_words.hpp"

namespace cli {

// An open input: standard input when the file name is empty. Opening a file
// that cannot be read throws battery::InputError ("cannot read FILE: No such
// file or directory"), and so does a read that fails.
class InputStream {
 public:
  explicit InputStream(const std::string& file);
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // The reader of its bytes.
  battery::ReadBytes reader();
  // "standard input" or the file's name, for messages.
  const std::string& what() const { return what_; }

 private:
  std::string what_;
  std::FILE* file_ = nullptr;  // none: standard input
};

}  // namespace cli
