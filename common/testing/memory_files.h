// Sources, sinks and files held in memory, for tests and fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/stream.h"

namespace common::testing {

// Reads text held elsewhere, which must outlive the source.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view data) : data_(data) {}
  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override { pos_ = 0; }
  void seek(std::uint64_t offset) override;

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Reads `text` and fails as a read fault does (kErrorReadFault at kPlaceRead, naming `name`):
// once `good` bytes are read (so at the end of the text when `good` is its size), and at the
// `failing_read`-th read. With neither it reads as a MemorySource.
class FailingSource : public Source {
 public:
  FailingSource(std::string name, std::string text, std::size_t good = SIZE_MAX,
                int failing_read = -1)
      : name_(std::move(name)), text_(std::move(text)), good_(good), failing_read_(failing_read) {}
  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override { pos_ = 0; }
  void seek(std::uint64_t offset) override { pos_ = static_cast<std::size_t>(offset); }

 private:
  std::string name_;
  std::string text_;
  std::size_t good_;
  int failing_read_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

// Collects what is written in `text()`.
class StringSink : public Sink {
 public:
  StringSink() = default;
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;
  // Appends to `target` in place of a text of its own.
  explicit StringSink(std::string& target) : text_(&target) {}
  void write(const char* data, std::size_t size) override { text_->append(data, size); }
  void close() override { closed_ = true; }
  const std::string& text() const { return *text_; }
  bool closed() const { return closed_; }

 private:
  std::string own_;
  std::string* text_ = &own_;
  bool closed_ = false;
};

// `inputs` are the files that exist, standard input reads `standard_input_text`, and every output
// created lands in `outputs` (emptied at its creation). The outputs share a disk of `disk_room`
// bytes, and an output named in `file_room` takes at most that many from its creation on: a
// write that does not fit puts what does, then stops with a full disk (101 at kPlaceWrite), as
// every later write that does not fit.
class MemoryFiles : public Files {
 public:
  std::map<std::string, std::string, std::less<>> inputs;
  std::map<std::string, std::string, std::less<>> outputs;
  std::size_t disk_room = SIZE_MAX;
  std::map<std::string, std::size_t, std::less<>> file_room;
  std::string standard_input_text;

  std::unique_ptr<Source> open_input(std::string_view name) override;
  std::unique_ptr<Sink> create_output(std::string_view name) override;
  std::unique_ptr<Source> standard_input() override;
};

// Memory files of which the input `failing` reads as a FailingSource with `good` and
// `failing_read`.
class FailingFiles : public MemoryFiles {
 public:
  std::string failing;
  std::size_t good = SIZE_MAX;
  int failing_read = -1;
  std::unique_ptr<Source> open_input(std::string_view name) override;
};

}  // namespace common::testing
