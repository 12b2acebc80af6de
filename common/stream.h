// Byte sources for the text readers and byte sinks for the text writer: a named file or an open
// descriptor such as standard input (memory ones for tests and fuzz targets are in
// common/testing/memory_files.h). Every failure is a Stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/file.h"
#include "common/stop.h"

namespace common {

class Source {
 public:
  virtual ~Source() = default;
  // Reads up to `cap` bytes into `buf` and gives how many; 0 only at the end of the input.
  virtual std::size_t read(char* buf, std::size_t cap) = 0;
  virtual void rewind() = 0;
  // Goes to byte `offset` from the beginning (at or before the end), so that the next read starts
  // there. This one starts over and reads its way there; a source that can jump does so.
  virtual void seek(std::uint64_t offset);
  // Ends the reading; a failure is a Stop naming the file. Nothing to do for a source that holds
  // no file.
  virtual void close() {}
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
  virtual void close() = 0;
};

// A file opened for reading; failures stop with the file's error number.
class FileSource : public Source {
 public:
  // Opens `path`; a failure is a Stop at kPlaceOpen naming the file.
  explicit FileSource(std::string path);
  // Reads an already open descriptor (standard input, say); `name` names it in messages.
  FileSource(File file, std::string name);

  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override;
  // A failure is a Stop at kPlaceRewind: a jump, like starting over.
  void seek(std::uint64_t offset) override;
  // Closes the file; a failure is a Stop at kPlaceClose.
  void close() override;
  const std::string& name() const { return name_; }
  // The file's identity and name, for an output that must not be this input.
  NamedFile identity() const { return {file_.identity(), name_}; }

 private:
  File file_;
  std::string name_;
};

// A file open for writing (see File::open_output()); failures stop with the error number.
class FileSink : public Sink {
 public:
  // `name` names the file in messages.
  FileSink(File file, std::string name);
  void write(const char* data, std::size_t size) override;
  void close() override;
  const std::string& name() const { return name_; }
  NamedFile identity() const { return {file_.identity(), name_}; }

 private:
  File file_;
  std::string name_;
};

// Where a program's files are, by name: the current folder when the program runs
// (common::FolderFiles), memory in tests (common::testing::MemoryFiles).
class Files {
 public:
  virtual ~Files() = default;
  // Opens the input `name`; a failure is a Stop naming the file, with kErrorFileNotFound when
  // the file does not exist.
  virtual std::unique_ptr<Source> open_input(std::string_view name) = 0;
  // Creates the output `name`, replacing a file of that name; a failure is a Stop naming it.
  virtual std::unique_ptr<Sink> create_output(std::string_view name) = 0;
  // Standard input, read as an input like the others.
  virtual std::unique_ptr<Source> standard_input() = 0;
  // Makes standard input one of the inputs, for a program that reads it by its own means.
  virtual void add_standard_input() {}

  // The first write or close failure of the outputs created here, kept when it is thrown: the
  // failure that the run reports (see report_runtime_stop()).
  const std::optional<Stop>& output_failure() const { return output_failure_; }

 protected:
  // `sink` as an output of these files: its first failure, or that of an output before it, is
  // kept as output_failure().
  std::unique_ptr<Sink> keeping_failure(std::unique_ptr<Sink> sink);

 private:
  std::optional<Stop> output_failure_;
};

}  // namespace common
