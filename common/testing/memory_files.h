// Sources, sinks and files held in memory, for tests and fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
// bytes: a write that does not fit puts what does, then stops with a full disk (101 at
// kPlaceWrite), as every later write to any output.
class MemoryFiles : public Files {
 public:
  std::map<std::string, std::string, std::less<>> inputs;
  std::map<std::string, std::string, std::less<>> outputs;
  std::size_t disk_room = SIZE_MAX;
  std::string standard_input_text;

  std::unique_ptr<Source> open_input(std::string_view name) override;
  std::unique_ptr<Sink> create_output(std::string_view name) override;
  std::unique_ptr<Source> standard_input() override;
};

}  // namespace common::testing
