/*
 * Reads and writes through File and turns each error number it returns into a Stop with the place
 * of the call and the file's name. keeping_failure() wraps a sink so that the first Stop of a
 * write or close is stored in the Files object before it is thrown on, where it can still be found
 * when another stop is being handled.
 */
#include "common/stream.h"

#include <algorithm>
#include <utility>

#include "common/sizes.h"
#include "common/stop.h"

namespace common {

void Source::seek(std::uint64_t offset) {
  rewind();
  char skipped[kSizes.skip_buffer];
  while (offset > 0) {
    // The minimum is taken in 64 bits and only then narrowed, so a large offset is not cut short
    // where size_t is smaller.
    std::size_t n =
        read(skipped, static_cast<std::size_t>(std::min<std::uint64_t>(offset, sizeof skipped)));
    if (n == 0) return;  // the end comes first: the position stays there
    offset -= n;
  }
}

FileSource::FileSource(std::string path) : name_(std::move(path)) {
  // `path` has been moved from, so name_ serves both the opening and the message.
  if (int err = File::open_read(name_, &file_)) throw Stop(err, kPlaceOpen, name_);
}

FileSource::FileSource(File file, std::string name)
    : file_(std::move(file)), name_(std::move(name)) {}

std::size_t FileSource::read(char* buf, std::size_t cap) {
  std::size_t got = 0;
  if (int err = file_.read(buf, cap, &got)) throw Stop(err, kPlaceRead, name_);
  return got;
}

void FileSource::rewind() {
  if (int err = file_.rewind()) throw Stop(err, kPlaceRewind, name_);
}

void FileSource::seek(std::uint64_t offset) {
  if (int err = file_.seek(offset)) throw Stop(err, kPlaceRewind, name_);
}

void FileSource::close() {
  if (int err = file_.close()) throw Stop(err, kPlaceClose, name_);
}

FileSink::FileSink(File file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

void FileSink::write(const char* data, std::size_t size) {
  if (int err = file_.write(data, size)) throw Stop(err, kPlaceWrite, name_);
}

void FileSink::close() {
  if (int err = file_.close()) throw Stop(err, kPlaceClose, name_);
}

namespace {

// Keeps the first failure of a write or close in `kept`, then throws it on.
class FailureKeepingSink : public Sink {
 public:
  FailureKeepingSink(std::unique_ptr<Sink> sink, std::optional<Stop>& kept)
      : sink_(std::move(sink)), kept_(kept) {}
  void write(const char* data, std::size_t size) override {
    try {
      sink_->write(data, size);
    } catch (const Stop& stop) {
      keep(stop);
      throw;
    }
  }
  void close() override {
    try {
      sink_->close();
    } catch (const Stop& stop) {
      keep(stop);
      throw;
    }
  }

 private:
  void keep(const Stop& stop) {
    // The outputs of one Files object share this record: after a failed write, a failing close
    // does not replace it.
    if (!kept_) kept_ = stop;
  }

  std::unique_ptr<Sink> sink_;
  // Belongs to the Files object that made the sink, which must outlive it.
  std::optional<Stop>& kept_;
};

}  // namespace

std::unique_ptr<Sink> Files::keeping_failure(std::unique_ptr<Sink> sink) {
  return std::make_unique<FailureKeepingSink>(std::move(sink), output_failure_);
}

}  // namespace common
