/*
 * Keeps a small file system in strings: inputs are read from one map, outputs are appended to the
 * texts of another, and faults come where a test asks for them. A created output is a DiskSink,
 * which uses up both the room of the shared disk and that of its own file, inside the wrapper that
 * records the first failure.
 */
#include "common/testing/memory_files.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/stop.h"

namespace common::testing {

std::size_t MemorySource::read(char* buf, std::size_t cap) {
  // seek() holds pos_ to the size of the data, so this subtraction cannot wrap.
  std::size_t n = std::min(cap, data_.size() - pos_);
  if (n > 0) std::memcpy(buf, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void MemorySource::seek(std::uint64_t offset) {
  pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, data_.size()));
}

std::size_t FailingSource::read(char* buf, std::size_t cap) {
  // Reads are counted over the life of the source, as rewind() does not reset the count; the
  // default of -1 never matches.
  if (++reads_ == failing_read_ || pos_ >= good_) {
    throw Stop(kErrorReadFault, kPlaceRead, name_);
  }
  std::size_t n = std::min(cap, std::min(good_, text_.size()) - pos_);
  text_.copy(buf, n, pos_);
  pos_ += n;
  return n;
}

std::unique_ptr<Source> MemoryFiles::open_input(std::string_view name) {
  auto file = inputs.find(name);
  if (file == inputs.end()) throw Stop(kErrorFileNotFound, kPlaceOpen, std::string(name));
  return std::make_unique<MemorySource>(file->second);
}

std::unique_ptr<Source> MemoryFiles::standard_input() {
  return std::make_unique<MemorySource>(standard_input_text);
}

namespace {

// An output on the disk of MemoryFiles.
class DiskSink : public StringSink {
 public:
  DiskSink(std::string name, std::string& text, std::size_t& disk_room, std::size_t file_room)
      : StringSink(text), name_(std::move(name)), disk_room_(disk_room), file_room_(file_room) {}
  void write(const char* data, std::size_t size) override {
    std::size_t n = std::min({size, disk_room_, file_room_});
    StringSink::write(data, n);
    disk_room_ -= n;
    file_room_ -= n;
    if (n < size) throw Stop(kErrorDiskFull, kPlaceWrite, name_);
  }

 private:
  std::string name_;
  // A reference, so that all outputs draw on one figure, while file_room_ is this output's own
  // copy.
  std::size_t& disk_room_;
  std::size_t file_room_;
};

}  // namespace

std::unique_ptr<Sink> MemoryFiles::create_output(std::string_view name) {
  // Entries of a map stay where they are when others are added, so the sink may hold this
  // reference while more outputs are created.
  std::string& text = outputs[std::string(name)];
  text.clear();
  auto room = file_room.find(name);
  return keeping_failure(std::make_unique<DiskSink>(
      std::string(name), text, disk_room, room != file_room.end() ? room->second : SIZE_MAX));
}

std::unique_ptr<Source> FailingFiles::open_input(std::string_view name) {
  if (name != failing) return MemoryFiles::open_input(name);
  return std::make_unique<FailingSource>(failing, inputs.at(failing), good, failing_read);
}

}  // namespace common::testing
