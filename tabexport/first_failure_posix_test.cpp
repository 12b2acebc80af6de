// Which failure a run reports when its disk fills: a write or close failure outranks a stop
// raised by an input, and among those failures the first failing call is the one reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stop.h"
#include "common/testing/memory_files.h"
#include "tabexport/tabexport.h"

namespace {

struct Write {
  std::string file;
  std::size_t size;
};

// Memory files that log every write to an output, and of which TABLES.IN may fail to read once
// all its bytes are read, as a read fault does.
class RunFiles : public common::testing::MemoryFiles {
 public:
  bool tables_fail = false;
  std::vector<Write>* log = nullptr;

  std::unique_ptr<common::Source> open_input(std::string_view name) override {
    auto tables = inputs.find(name);
    if (!tables_fail || name != tabexport::kTablesFile || tables == inputs.end()) {
      return MemoryFiles::open_input(name);
    }
    return std::make_unique<common::testing::FailingSource>(std::string(name), tables->second,
                                                            tables->second.size());
  }
  std::unique_ptr<common::Sink> create_output(std::string_view name) override {
    std::unique_ptr<common::Sink> output = MemoryFiles::create_output(name);
    if (!log) return output;
    return std::make_unique<Logged>(std::move(output), std::string(name), *log);
  }

 private:
  class Logged : public common::Sink {
   public:
    Logged(std::unique_ptr<common::Sink> sink, std::string name, std::vector<Write>& log)
        : sink_(std::move(sink)), name_(std::move(name)), log_(log) {}
    void write(const char* data, std::size_t size) override {
      log_.push_back({name_, size});
      sink_->write(data, size);
    }
    void close() override { sink_->close(); }

   private:
    std::unique_ptr<common::Sink> sink_;
    std::string name_;
    std::vector<Write>& log_;
  };
};

struct Outcome {
  int status = -1;
  std::string message;  // what main writes to standard error
  std::string dispatch_out;
  std::string export_out;
};

// Runs the program's logic on `files` and reports its end as main does.
Outcome run(RunFiles& files) {
  Outcome outcome;
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  try {
    outcome.status = tabexport::main_loop(files, [](std::string_view) {});
  } catch (...) {
    outcome.status = common::report_clear_stop("tabexport", files.output_failure(), ends[1]);
  }
  ::close(ends[1]);
  char buf[512];
  ssize_t n = ::read(ends[0], buf, sizeof buf);
  ::close(ends[0]);
  outcome.message.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  outcome.dispatch_out = files.outputs[std::string(tabexport::kDispatchOutFile)];
  outcome.export_out = files.outputs[std::string(tabexport::kExportFile)];
  return outcome;
}

std::string disk_full(const std::string& file) {
  return common::clear_stop_message(
             "tabexport", common::Stop(common::kErrorDiskFull, common::kPlaceWrite, file)) +
         "\n";
}

TEST(FirstFailure, TheFirstFailingWriteIsReportedWhereverTheDiskFills) {
  // Enough SELECT lines that DISPATCH.OUT's writer hands a full buffer on in the middle of the
  // run, while EXPORT.OUT's lines are still held; both outputs are written again at the end.
  std::string tables;
  std::string describe;
  std::string dump;
  for (int t = 0; t < 1500; ++t) {
    std::string name = "TABLE" + std::to_string(t);
    tables += name + "\r\n";
    describe += name + "\r\nA NUMBER\r\nB VARCHAR 80\r\nC DATE\r\n#\r\n";
    dump += name + "\r\n" + std::to_string(t) + "\r\nvalue\r\n1-JAN-80\r\n#\r\n";
  }
  for (bool tables_fail : {false, true}) {
    SCOPED_TRACE(tables_fail ? "TABLES.IN fails at its end" : "the inputs read whole");
    auto prepare = [&](RunFiles& files) {
      files.inputs = {{"TABLES.IN", tables}, {"DESCRIBE.IN", describe}, {"DISPATCH.IN", dump}};
      files.tables_fail = tables_fail;
    };
    // The run on a disk with room for everything, and every write it makes, in order.
    std::vector<Write> writes;
    RunFiles whole_files;
    prepare(whole_files);
    whole_files.log = &writes;
    const Outcome whole = run(whole_files);
    ASSERT_EQ(whole.status, tables_fail ? 1 : 0);
    ASSERT_GT(whole.dispatch_out.size(), std::size_t{1} << 16);
    // The disk fills just before each write, in its middle and at its last byte.
    std::vector<std::size_t> rooms;
    std::size_t written = 0;
    for (const Write& write : writes) {
      rooms.insert(rooms.end(), {written, written + write.size / 2, written + write.size - 1});
      written += write.size;
    }
    rooms.push_back(written);
    // Among them a write to DISPATCH.OUT with EXPORT.OUT's lines still to be written after it.
    auto dispatch_write = std::find_if(writes.begin(), writes.end(), [](const Write& write) {
      return write.file == tabexport::kDispatchOutFile;
    });
    ASSERT_NE(std::find_if(dispatch_write, writes.end(),
                           [](const Write& write) { return write.file == tabexport::kExportFile; }),
              writes.end());
    for (std::size_t room : rooms) {
      SCOPED_TRACE("room " + std::to_string(room));
      RunFiles files;
      prepare(files);
      files.disk_room = room;
      const Outcome outcome = run(files);
      std::string expected = whole.message;
      std::size_t before = 0;
      for (const Write& write : writes) {
        if (before + write.size > room) {
          expected = disk_full(write.file);
          break;
        }
        before += write.size;
      }
      EXPECT_EQ(outcome.message, expected);
      EXPECT_EQ(outcome.status, expected.empty() ? 0 : 1);
      EXPECT_TRUE(whole.dispatch_out.starts_with(outcome.dispatch_out));
      EXPECT_TRUE(whole.export_out.starts_with(outcome.export_out));
      EXPECT_EQ(outcome.dispatch_out.size() + outcome.export_out.size(), std::min(room, written));
    }
  }
}

}  // namespace
