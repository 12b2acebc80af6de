#include "tabexport/tabexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory.h"
#include "common/testing/run_program.h"
#include "common/word_reader.h"
#include "tabexport/two_pass_export.h"

namespace {

using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using common::testing::stops_with;

// The example run: two table names, two descriptions, the dump of one row of EMP.
const std::string kTables = "EMP\r\nNOPE\r\n";
const std::string kDescribe =
    "DEPT\r\nDEPTNO NUMBER\r\nDNAME VARCHAR 14\r\n#\r\n"
    "EMP\r\nENAME VARCHAR 10\r\nHIREDATE DATE\r\nSAL NUMBER\r\nREMARK VARCHAR 200\r\n#\r\n";
const std::string kDispatchIn = "EMP\r\nSMITH\r\n17-DEC-80\r\n800\r\n<NULL>\r\n#\r\n";
const std::string kDispatchOut =
    "SELECT (CHAR) ENAME, (CHAR) HIREDATE, (NUM) SAL, (CHAR) REMARK FROM EMP;\r\n"
    "<TABLE NOT FOUND>\r\n";
const std::string kExport =
    "EMP(4)(1)\r\nENAME \"SMITH\"\r\nHIREDATE \"17-DEC-80\"\r\nSAL \"800\"\r\nREMARK(200) \"\"\r\n";

struct MemoryRun {
  int status = -1;
  std::string dispatch_out;
  std::string export_out;
  std::vector<std::string> warnings;
  std::string stop;  // the stop that ended the run: file and message
};

bool operator==(const MemoryRun& a, const MemoryRun& b) {
  return a.status == b.status && a.dispatch_out == b.dispatch_out && a.export_out == b.export_out &&
         a.warnings == b.warnings && a.stop == b.stop;
}

// The line the program writes for `stop`.
std::string stop_line(const common::Stop& stop) {
  std::string line = "tabexport: " + stop.file() + ": " + stop.what();
  if (stop.detail().empty()) line += " (error " + std::to_string(stop.code()) + ")";
  return line + "\n";
}

// The reference: every description searched for from the start of DESCRIBE.IN.
constexpr tabexport::DescriptionLookup kSearchEach{.indexed = false};

// Runs the program's logic on `files` with the export `make_export` makes and the descriptions
// found as `lookup` says.
MemoryRun run_files(common::testing::MemoryFiles& files, const tabexport::ExportMaker& make_export,
                    const tabexport::DescriptionLookup& lookup = {}) {
  MemoryRun run;
  try {
    run.status = tabexport::run(
        files, [&](std::string_view line) { run.warnings.emplace_back(line); }, make_export,
        lookup);
  } catch (const common::Stop& stop) {
    run.stop = stop_line(stop);
  }
  run.dispatch_out = files.outputs[std::string(tabexport::kDispatchOutFile)];
  run.export_out = files.outputs[std::string(tabexport::kExportFile)];
  return run;
}

// Runs the program's logic on files in memory (a missing input is std::nullopt) with the
// one-pass export and the indexed descriptions, and checks that the two-pass export with every
// description searched for from the start gives the same in every respect, and the one-pass
// export and the index with tiny blocks too.
MemoryRun run_in_memory(const std::string& tables, const std::optional<std::string>& describe,
                        const std::optional<std::string>& dispatch_in) {
  common::testing::MemoryFiles files;
  files.inputs[std::string(tabexport::kTablesFile)] = tables;
  if (describe) files.inputs[std::string(tabexport::kDescribeFile)] = *describe;
  if (dispatch_in) files.inputs[std::string(tabexport::kDispatchInFile)] = *dispatch_in;
  common::testing::MemoryFiles model_files = files;
  MemoryRun model = run_files(model_files, tabexport::make_two_pass_export, kSearchEach);
  for (tabexport::ExportBlocks blocks :
       {tabexport::ExportBlocks{1, 1}, tabexport::ExportBlocks{7, 5}}) {
    common::testing::MemoryFiles small_files = files;
    EXPECT_EQ(run_files(small_files, tabexport::indexed_export_with(blocks),
                        {.read_size = blocks.read_size}),
              model)
        << "blocks of " << blocks.read_size << " and " << blocks.field_buffer_size;
  }
  MemoryRun run = run_files(files, tabexport::make_indexed_export);
  EXPECT_EQ(run, model) << "the two exports differ";
  EXPECT_EQ(run.stop, "");
  return run;
}

TEST(Tabexport, ExampleRun) {
  MemoryRun run = run_in_memory(kTables, kDescribe, kDispatchIn);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.dispatch_out, kDispatchOut);
  EXPECT_EQ(run.export_out, kExport);
  EXPECT_TRUE(run.warnings.empty());
}

// SELECT lines, with DISPATCH.IN missing: every found table then gets its header with no rows,
// which shows the column count.
struct SelectCase {
  const char* name;
  std::string tables;
  std::string describe;
  std::string dispatch_out;  // "\n" stands for CR LF
  std::string export_out;
};

const SelectCase kSelectCases[] = {
    {"empty TABLES.IN", "", "T A NUMBER #", "", ""},
    {"TABLES.IN of whitespace only", " \r\n\t\n\f\v ", "T A NUMBER #", "", ""},
    {"several names on one line, one listed twice", "DEPT EMP\tDEPT\n", kDescribe,
     "SELECT (NUM) DEPTNO, (CHAR) DNAME FROM DEPT;\n"
     "SELECT (CHAR) ENAME, (CHAR) HIREDATE, (NUM) SAL, (CHAR) REMARK FROM EMP;\n"
     "SELECT (NUM) DEPTNO, (CHAR) DNAME FROM DEPT;\n",
     "DEPT(2)(0)\nEMP(4)(0)\nDEPT(2)(0)\n"},
    {"matched at a column name ahead of the heading", "B",
     "A\nB NUMBER\nC DATE\n#\nB\nX NUMBER\n#\n",
     "SELECT (NUM) NUMBER, (NUM) DATE, (NUM) B, (NUM) NUMBER FROM B;\n", "B(4)(0)\n"},
    {"matched at a type word", "DATE", "A C DATE D NUMBER # DATE E NUMBER #",
     "SELECT (NUM) D FROM DATE;\n", "DATE(1)(0)\n"},
    {"matched at a length", "14", "A N VARCHAR 14 M DATE #", "SELECT (CHAR) M FROM 14;\n",
     "14(1)(0)\n"},
    {"matched at a # word", "#", "A N NUMBER # Q DATE #", "SELECT (CHAR) Q FROM #;\n", "#(1)(0)\n"},
    {"type words keep their case; a length after one is the next column name", "T",
     "T A varchar 10 NUMBER #", "SELECT (NUM) A, (NUM) 10 FROM T;\n", "T(2)(0)\n"},
    {"Date and VARCHAR2 are ordinary type words", "T", "T A Date B VARCHAR2 C DATE D VARCHAR 5 #",
     "SELECT (NUM) A, (NUM) B, (CHAR) C, (CHAR) D FROM T;\n", "T(4)(0)\n"},
    {"heading followed by #", "T", "T # A NUMBER", "SELECT  FROM T;\n", "T(0)(0)\n"},
    {"heading as the last word", "T", "X A NUMBER # T\n\n", "SELECT  FROM T;\n", "T(0)(0)\n"},
    {"a longer # word ends the list", "T", "T A NUMBER #END B NUMBER #", "SELECT (NUM) A FROM T;\n",
     "T(1)(0)\n"},
    {"description ending at the end of the file", "T", "T A NUMBER B DATE",
     "SELECT (NUM) A, (CHAR) B FROM T;\n", "T(2)(0)\n"},
    {"words compared whole, not by prefix", "EMP EMPLOYEES",
     "EMPLOYEES_X A NUMBER # EMPL B NUMBER # emp C DATE #",
     "<TABLE NOT FOUND>\n<TABLE NOT FOUND>\n", ""},
    {"names longer than 25 characters work whole", "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG",
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEF X NUMBER # "
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG A_COLUMN_NAME_OF_THIRTY_CHARS_ NUMBER #",
     "SELECT (NUM) A_COLUMN_NAME_OF_THIRTY_CHARS_ FROM A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG;\n",
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG(1)(0)\n"},
    {"VARCHAR without an integer", "T", "T A VARCHAR B NUMBER #",
     "SELECT (CHAR) A, (NUM) B FROM T;\n", "T(2)(0)\n"},
    {"cut off after a column name", "T", "T A NUMBER B", "SELECT (NUM) A, (NUM) B FROM T;\n",
     "T(2)(0)\n"},
    {"cut off after VARCHAR", "T", "T A NUMBER B VARCHAR\n", "SELECT (NUM) A, (CHAR) B FROM T;\n",
     "T(2)(0)\n"},
    {"Ctrl-Z ends both files", "T\x1aU", "T A NUMBER\x1a B DATE #", "SELECT (NUM) A FROM T;\n",
     "T(1)(0)\n"},
    {"CR LF and LF alike, CR anywhere dropped", "T\r\n", "T\r\nA\r\nVAR\rCHAR\r\n12\r\n#\r\n",
     "SELECT (CHAR) A FROM T;\n", "T(1)(0)\n"},
};

TEST(Tabexport, SelectLines) {
  for (const SelectCase& c : kSelectCases) {
    MemoryRun run = run_in_memory(c.tables, c.describe, std::nullopt);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(ReadColumns, LengthsNamesAndCount) {
  struct Case {
    std::string entries;
    std::vector<std::string> names;
    std::vector<std::int16_t> lengths;
  };
  const Case cases[] = {
      {"ENAME VARCHAR 10 HIREDATE DATE SAL NUMBER REMARK VARCHAR 200 #",
       {"ENAME", "HIREDATE", "SAL", "REMARK"},
       {10, 0, 0, 200}},
      {"A VARCHAR 010 B VARCHAR 0x41 C VARCHAR 0X41 D VARCHAR 0",
       {"A", "B", "C", "D"},
       {8, 65, 65, 0}},
      {"A VARCHAR -5 B VARCHAR +7 C VARCHAR 70000 D VARCHAR 65601 E VARCHAR -32769",
       {"A", "B", "C", "D", "E"},
       {-5, 7, 4464, 65, 32767}},
      {"A VARCHAR B VARCHAR", {"A", "B"}, {0, 0}},
      {"#", {}, {}},
  };
  for (const Case& c : cases) {
    common::testing::MemorySource source(c.entries);
    common::WordReader describe(source);
    tabexport::TableDescription table;
    table.table_name = "T";
    tabexport::read_columns(describe, table);
    ASSERT_EQ(table.column_count, static_cast<std::int16_t>(c.names.size())) << c.entries;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(table.column_names[i], c.names[i]) << c.entries;
      EXPECT_EQ(table.column_lengths[i], c.lengths[i]) << c.entries;
    }
  }
}

// A description of `count` columns C1, C2, ... of type NUMBER.
std::string columns(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += " C" + std::to_string(i) + " NUMBER";
  return text;
}

TEST(ReadColumns, MoreThanMaxColumnsIsAStopAndKeepsFinishedLines) {
  MemoryRun full = run_in_memory("T", "T" + columns(100) + " #", std::nullopt);
  EXPECT_EQ(full.export_out, "T(100)(0)\r\n");

  common::testing::MemoryFiles files;
  files.inputs["TABLES.IN"] = "T U";
  files.inputs["DESCRIBE.IN"] = "T A DATE # U" + columns(101) + " #";
  std::optional<common::Stop> stop;
  ASSERT_TRUE(stops_with([&] { tabexport::run(files, [](std::string_view) {}); },
                         common::kErrorRange, tabexport::kPlaceTooManyColumns, &stop));
  EXPECT_EQ(stop->file(), "DESCRIBE.IN");
  EXPECT_EQ(stop->detail(), "table \"U\" has more than 100 columns");
  EXPECT_EQ(files.outputs["DISPATCH.OUT"], "SELECT (CHAR) A FROM T;\r\n");
  EXPECT_EQ(files.outputs["EXPORT.OUT"], "T(1)(0)\r\n");
}

// The export of one table T, described by `describe`, from the dump `dispatch_in`.
struct ExportCase {
  const char* name;
  std::string describe;
  std::optional<std::string> dispatch_in;
  std::string export_out;  // "\n" stands for CR LF
};

const ExportCase kExportCases[] = {
    {"no block for the table", "T A NUMBER #", "U\n1\n#\n", "T(1)(0)\n"},
    {"no DISPATCH.IN", "T A NUMBER #", std::nullopt, "T(1)(0)\n"},
    {"empty DISPATCH.IN", "T A NUMBER #", "", "T(1)(0)\n"},
    {"incomplete last row: rows truncated, every line written", "T A NUMBER B NUMBER C NUMBER #",
     "T\n1\n2\n3\n4\n5\n6\n7\n#\n",
     "T(3)(2)\nA \"1\"\nB \"2\"\nC \"3\"\nA \"4\"\nB \"5\"\nC \"6\"\nA \"7\"\n"},
    {"fewer lines than columns", "T A NUMBER B NUMBER C NUMBER #", "T\n1\n2\n#\n", "T(3)(0)\n"},
    {"<NULL> exactly is empty; an empty line too", "T A NUMBER #",
     "T\n<NULL>\n\n <NULL>\n<NULL> \n<null>\n",
     "T(1)(5)\nA \"\"\nA \"\"\nA \" <NULL>\"\nA \"<NULL> \"\nA \"<null>\"\n"},
    {"a line beginning with # ends the block", "T A NUMBER #", "T\nx\n#anything\ny\n",
     "T(1)(1)\nA \"x\"\n"},
    {"a # later in a line is a value", "T A NUMBER #", "T\nx#\n #\n#",
     "T(1)(2)\nA \"x#\"\nA \" #\"\n"},
    {"a heading with a trailing blank differs", "T A NUMBER #", "T \nx\n#\nT\ny\n#\n",
     "T(1)(1)\nA \"y\"\n"},
    {"heading matched at a data line of an earlier block", "T A NUMBER #",
     "U\nT\n1\n2\n#\nT\n9\n#\n", "T(1)(2)\nA \"1\"\nA \"2\"\n"},
    {"blocks in any order, block at the end without #", "T A NUMBER #", "U\n1\n#\nT\n5\n6",
     "T(1)(2)\nA \"5\"\nA \"6\"\n"},
    {"CR LF and LF alike", "T A NUMBER B NUMBER #", "T\r\n1\r\n2\n3\r\r\n4\n#\r\n",
     "T(2)(2)\nA \"1\"\nB \"2\"\nA \"3\"\nB \"4\"\n"},
    {"Ctrl-Z ends the dump", "T A NUMBER #",
     "T\na\x1a"
     "b\nc\n",
     "T(1)(1)\nA \"a\"\n"},
    {"lengths shown above 64 only, signed",
     "T A VARCHAR 64 B VARCHAR 65 C VARCHAR 0101 D VARCHAR 40000 #", "T\nw\nx\ny\nz\n#\n",
     "T(4)(1)\nA \"w\"\nB(65) \"x\"\nC(65) \"y\"\nD \"z\"\n"},
    {"values written unchanged, quotes included", "T A NUMBER #", "T\na\"b\" \t\"\n",
     "T(1)(1)\nA \"a\"b\" \t\"\"\n"},
    {"no columns: no rows, no field lines", "T #", "T\nx\ny\n#\n", "T(0)(0)\n"},
};

TEST(ExportResults, Cases) {
  for (const ExportCase& c : kExportCases) {
    MemoryRun run = run_in_memory("T", c.describe, c.dispatch_in);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(ExportResults, LongLinesAreReadWhole) {
  // A value of 300 characters, and one longer than the reader's block, each stay one value, and
  // the values after them keep their columns.
  const std::string medium(300, 'm');
  const std::string huge(200000, 'h');
  std::string dump = "T\n" + medium + "\n1\n" + huge + "\r\n2\n#\n";
  MemoryRun run = run_in_memory("T", "T REMARK VARCHAR 300 N NUMBER #", dump);
  EXPECT_EQ(run.export_out, crlf("T(2)(2)\nREMARK(300) \"" + medium +
                                 "\"\nN \"1\"\nREMARK(300) \"" + huge + "\"\nN \"2\"\n"));
}

TEST(ExportResults, MoreThan32767LinesAreCounted) {
  std::string dump = "T\n";
  std::string expected = "T(1)(40000)\n";
  for (int i = 0; i < 40000; ++i) {
    dump += std::to_string(i) + "\n";
    expected += "A \"" + std::to_string(i) + "\"\n";
  }
  MemoryRun run = run_in_memory("T", "T A NUMBER #", dump);
  EXPECT_EQ(run.export_out, crlf(expected));
}

TEST(ExportResults, SameNameTwiceExportsTheBlockTwice) {
  MemoryRun run = run_in_memory("EMP EMP", kDescribe, kDispatchIn);
  EXPECT_EQ(run.dispatch_out, kDispatchOut.substr(0, kDispatchOut.find('\n') + 1) +
                                  kDispatchOut.substr(0, kDispatchOut.find('\n') + 1));
  EXPECT_EQ(run.export_out, kExport + kExport);
}

TEST(FindBlock, FirstEqualLineAndCount) {
  common::testing::MemorySource source("EMPX\nEMP \nEMP\na\n\nb\n#c\nEMP\nz\n");
  common::WordReader dispatch(source);
  ASSERT_TRUE(tabexport::find_block(dispatch, "EMP"));
  EXPECT_EQ(tabexport::count_block_lines(dispatch), 3);
  EXPECT_FALSE(tabexport::find_block(dispatch, "NOPE"));
  EXPECT_EQ(tabexport::count_block_lines(dispatch), 0);
}

// The block rules over several tables at once: the export must give what the rules say, and
// what the two-pass export gives (run_in_memory compares the two), with LF and with CR LF line
// ends alike. Every table has the one column X, "#" included.
struct BlockCase {
  const char* name;
  std::string tables;
  std::string dump;        // "\n" is also tried as CR LF
  std::string export_out;  // "\n" stands for CR LF
};

const BlockCase kBlockCases[] = {
    {"a heading inside another block", "A B", "A\n1\nB\n2\n#\nB\n9\n#\n",
     "A(1)(3)\nX \"1\"\nX \"B\"\nX \"2\"\nB(1)(1)\nX \"2\"\n"},
    {"a repeated name reads its block each time", "A B A", "B\n5\n#\nA\n1\n#\n",
     "A(1)(1)\nX \"1\"\nB(1)(1)\nX \"5\"\nA(1)(1)\nX \"1\"\n"},
    {"a name never found", "A N B", "A\n1\n#\nB\n2\n",
     "A(1)(1)\nX \"1\"\nN(1)(0)\nB(1)(1)\nX \"2\"\n"},
    {"blocks in the reverse order of the names", "C B A", "A\n1\n#\nB\n2\n3\n#\nC\n4\n#\n",
     "C(1)(1)\nX \"4\"\nB(1)(2)\nX \"2\"\nX \"3\"\nA(1)(1)\nX \"1\"\n"},
    {"a block cut by the end of the file, last line without line end", "B A", "A\n1\n#\nB\n2\n3",
     "B(1)(2)\nX \"2\"\nX \"3\"\nA(1)(1)\nX \"1\"\n"},
    {"a heading as the last line, without line end", "A B", "A\n1\n#\nB",
     "A(1)(1)\nX \"1\"\nB(1)(0)\n"},
    {"only the first equal line is the heading", "A", "A\n#\nA\n1\n#\n", "A(1)(0)\n"},
    {"a heading that begins with # ends the open block and opens its own", "A #",
     "A\n1\n#\n2\n#x\n3\n", "A(1)(1)\nX \"1\"\n#(1)(1)\nX \"2\"\n"},
    {"an empty line is a value; a line of CRs alone at the end is none", "A", "A\n\n\r\n1\n\r\r",
     "A(1)(3)\nX \"\"\nX \"\"\nX \"1\"\n"},
    {"every CR is dropped, in headings and values", "A B", "\rA\r\r\n1\r2\n<NU\rLL>\n\r#\nB\r",
     "A(1)(2)\nX \"12\"\nX \"\"\nB(1)(0)\n"},
    {"a Ctrl-Z ends the dump inside a block", "A B",
     "A\n1\n2\x1a"
     "3\nB\n4\n",
     "A(1)(2)\nX \"1\"\nX \"2\"\nB(1)(0)\n"},
    {"names compared whole, letter case included", "A AB a", "AB\n1\n#\nA \nA\n2\n#\na\n",
     "A(1)(1)\nX \"2\"\nAB(1)(1)\nX \"1\"\na(1)(0)\n"},
};

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

TEST(ExportResults, BlockRules) {
  const std::string describe =
      "# X NUMBER # A X NUMBER # B X NUMBER # C X NUMBER # N X NUMBER # AB X NUMBER # a X NUMBER #";
  for (const BlockCase& c : kBlockCases) {
    for (std::string_view line_end : {"\n", "\r\n"}) {
      MemoryRun run = run_in_memory(c.tables, describe, replace_all(c.dump, "\n", line_end));
      EXPECT_EQ(run.export_out, crlf(c.export_out))
          << c.name << (line_end.size() == 2 ? " (CR LF)" : "");
    }
  }
}

// Lines across the places where the dump is read in blocks and the export handed on in blocks:
// a "<NULL>" split by a block edge, a heading split by one, a value longer than the buffers with
// CRs inside it, and more tables after the scan has gone past their blocks.
TEST(ExportResults, LinesAcrossBlockEdges) {
  constexpr std::size_t kMiB = 1 << 20;
  std::string dump = "A\n";
  std::string a_lines;
  int a_count = 0;
  bool in_a = true;
  auto add_line = [&](const std::string& value) {
    dump += value + "\n";
    if (!in_a) return;
    a_lines += "X \"" + (value == "<NULL>" ? "" : value) + "\"\r\n";
    ++a_count;
  };
  auto fill_to = [&](std::size_t offset) {
    while (dump.size() + 2 < offset)
      add_line(std::string(std::min<std::size_t>(offset - dump.size() - 2, 1000), 'v'));
  };
  fill_to(kMiB - 3);
  add_line("<NULL>");  // begins 3 bytes before the first edge
  dump += "#\n";
  in_a = false;
  fill_to(2 * kMiB - 1);
  dump += "BB\r\nshort\n";  // the heading runs across the second edge
  std::string huge(3 * kMiB + 17, 'h');
  for (std::size_t at = 5; at < huge.size(); at += kMiB / 3)
    huge[at] = '\r';
  dump += huge + "\n<NULL>\nend";
  MemoryRun run = run_in_memory("BB A BB C", "A X NUMBER # BB X NUMBER # C X NUMBER #", dump);
  std::string value(huge);
  value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
  std::string bb = "BB(1)(4)\r\nX \"short\"\r\nX \"" + value + "\"\r\nX \"\"\r\nX \"end\"\r\n";
  std::string a = "A(1)(" + std::to_string(a_count) + ")\r\n" + a_lines;
  EXPECT_TRUE(run.export_out == bb + a + bb + "C(1)(0)\r\n");
}

// An input that fails to read once `good` bytes are read, or at its `failing_read`-th read.
class FailingInput : public common::Source {
 public:
  FailingInput(std::string name, std::string text, std::size_t good, int failing_read)
      : name_(std::move(name)), text_(std::move(text)), good_(good), failing_read_(failing_read) {}
  std::size_t read(char* buf, std::size_t cap) override {
    if (++reads_ == failing_read_ || (pos_ >= good_ && pos_ < text_.size())) {
      throw common::Stop(common::kErrorReadFault, common::kPlaceRead, name_);
    }
    std::size_t n = std::min(cap, std::min(good_, text_.size()) - pos_);
    text_.copy(buf, n, pos_);
    pos_ += n;
    return n;
  }
  void rewind() override { pos_ = 0; }
  void seek(std::uint64_t offset) override { pos_ = static_cast<std::size_t>(offset); }
  void close() override {}

 private:
  std::string name_;
  std::string text_;
  std::size_t good_;
  int failing_read_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

// Memory files of which one fails to read.
class FailingFiles : public common::testing::MemoryFiles {
 public:
  std::string failing;
  std::size_t good = SIZE_MAX;
  int failing_read = -1;
  std::unique_ptr<common::Source> open_input(std::string_view name) override {
    if (name != failing) return MemoryFiles::open_input(name);
    return std::make_unique<FailingInput>(failing, inputs.at(failing), good, failing_read);
  }
};

// Memory files of which EXPORT.OUT takes `room` bytes, then fails as a full disk does.
class FullDiskFiles : public common::testing::MemoryFiles {
 public:
  std::size_t room = 0;
  std::unique_ptr<common::Sink> create_output(std::string_view name) override {
    std::unique_ptr<common::Sink> sink = MemoryFiles::create_output(name);
    if (name != tabexport::kExportFile) return sink;
    return std::make_unique<FullSink>(std::move(sink), room);
  }

 private:
  class FullSink : public common::Sink {
   public:
    FullSink(std::unique_ptr<common::Sink> sink, std::size_t room)
        : sink_(std::move(sink)), room_(room) {}
    void write(const char* data, std::size_t size) override {
      std::size_t n = std::min(size, room_);
      sink_->write(data, n);
      room_ -= n;
      if (n < size) {
        throw common::Stop(common::kErrorDiskFull, common::kPlaceWrite,
                           std::string(tabexport::kExportFile));
      }
    }
    void close() override { sink_->close(); }

   private:
    std::unique_ptr<common::Sink> sink_;
    std::size_t room_;
  };
};

TEST(ExportResults, FullDiskKeepsWhatTheDiskTookAndEveryLineBeforeIt) {
  // Many tables, whose exports pass the writer's buffer now within a table, now between two: the
  // disk fills at various points. EXPORT.OUT then holds all the disk took of the complete export,
  // DISPATCH.OUT whole lines of the complete one, among them the SELECT line of every table whose
  // header reached the disk, and the run ends with the full disk: with either export, and with
  // the indexed export's tiny blocks too.
  std::string tables;
  std::string describe;
  std::string dump;
  for (int t = 0; t < 300; ++t) {
    std::string name = "T" + std::to_string(t);
    tables += name + " ";
    describe += name + " A NUMBER B VARCHAR 80 # ";
    dump += name + "\r\n";
    for (int r = 0; r < t % 40; ++r)
      dump += std::to_string(r) + "\r\nvalue " + name + "\r\n";
    dump += "#\r\n";
  }
  const MemoryRun complete = run_in_memory(tables, describe, dump);
  const std::size_t full = complete.export_out.size();
  ASSERT_GT(full, 2 * 65536u);
  struct Export {
    const char* name;
    tabexport::ExportMaker make_export;
    tabexport::DescriptionLookup lookup;
  };
  const Export exports[] = {
      {"indexed", tabexport::make_indexed_export, {}},
      {"indexed, tiny blocks", tabexport::indexed_export_with({7, 5}), {.read_size = 7}},
      {"two-pass", tabexport::make_two_pass_export, kSearchEach}};
  for (std::size_t room : {std::size_t{0}, std::size_t{100}, std::size_t{65535}, std::size_t{65536},
                           std::size_t{65537}, std::size_t{100000}, full - 1, full}) {
    for (const auto& [name, make_export, lookup] : exports) {
      SCOPED_TRACE(std::string(name) + ", room " + std::to_string(room));
      FullDiskFiles files;
      files.inputs = {{"TABLES.IN", tables}, {"DESCRIBE.IN", describe}, {"DISPATCH.IN", dump}};
      files.room = room;
      MemoryRun run = run_files(files, make_export, lookup);
      EXPECT_EQ(run.stop, room < full ? "tabexport: EXPORT.OUT: disk full (error 101)\n" : "");
      EXPECT_EQ(run.export_out, complete.export_out.substr(0, room));
      ASSERT_EQ(run.dispatch_out, complete.dispatch_out.substr(0, run.dispatch_out.size()));
      EXPECT_TRUE(run.dispatch_out.empty() || run.dispatch_out.ends_with("\r\n"));
      // Each header that reached the disk, "T7(2)(3)" say, is that of the table whose SELECT line
      // is the next one counting from the first.
      std::size_t headers = 0;
      for (std::size_t at = 0; (at = run.export_out.find("(2)(", at)) != std::string::npos; ++at)
        ++headers;
      std::size_t selects = 0;
      for (std::size_t at = 0; (at = run.dispatch_out.find("SELECT", at)) != std::string::npos;
           ++at)
        ++selects;
      EXPECT_GE(selects, headers);
      if (room == full) {
        EXPECT_EQ(run, complete);
      }
    }
  }
}

// The description of a name follows the first word of DESCRIBE.IN equal to it, wherever it
// stands; run_in_memory() checks the index against the search from the start of the file.
TEST(Descriptions, FirstEqualWordWhereverItStands) {
  struct Case {
    const char* name;
    std::string tables;
    std::string describe;
    std::string dispatch_out;
  };
  const Case cases[] = {
      {"a name first met as a column name", "A B", "A B NUMBER # B C DATE #",
       "SELECT (NUM) B FROM A;\nSELECT (NUM) NUMBER, (NUM) B, (NUM) DATE FROM B;\n"},
      {"a name first met as a type word", "B A", "A X B Y DATE # B C DATE #",
       "SELECT (CHAR) Y FROM B;\nSELECT (NUM) X, (CHAR) Y FROM A;\n"},
      {"a repeated name, and one never found", "A N A", "A X NUMBER #",
       "SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM A;\n"},
      {"a description cut by the end of the file", "B A", "A X NUMBER # B Y VARCHAR",
       "SELECT (CHAR) Y FROM B;\nSELECT (NUM) X FROM A;\n"},
      {"a heading as the file's last word", "A", "X Y # A", "SELECT  FROM A;\n"},
      {"CRs inside words are dropped", "AB", "A\rB X\r\r1 VAR\rCHAR 9\r#",
       "SELECT (CHAR) X1 FROM AB;\n"},
      {"words that only begin or end like the name", "AB", "ABC X NUMBER # BAB # AB Y DATE #",
       "SELECT (CHAR) Y FROM AB;\n"},
      {"nothing after a Ctrl-Z", "A B", "A X NUMBER # \x1a B Y DATE #",
       "SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\n"},
      {"names that are no plain identifier are not looked for", "A;B A", "A;B X NUMBER # A #",
       "<TABLE NOT FOUND>\nSELECT  FROM A;\n"},
  };
  for (const Case& c : cases) {
    MemoryRun run = run_in_memory(c.tables, c.describe, std::nullopt);
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
  }
}

TEST(Descriptions, ReadFailureComesAtTheFirstSearchThatMeetsIt) {
  // DESCRIBE.IN fails to read after its first 13 bytes, "A X NUMBER # ": A is found before the
  // failure, every time; the search for B meets it, after A's lines, as the search from the start
  // of the file does; and so does the reading of the columns of C, whose name comes before it.
  for (const char* tables : {"A A B A", "C"}) {
    FailingFiles files;
    files.inputs = {{"TABLES.IN", tables},
                    {"DESCRIBE.IN", "A X NUMBER # C Y DATE # B Z DATE #"},
                    {"DISPATCH.IN", "A\n1\n"}};
    files.failing = "DESCRIBE.IN";
    files.good = std::string_view(tables) == "C" ? 16 : 13;
    FailingFiles model_files = files;
    MemoryRun run = run_files(files, tabexport::make_indexed_export);
    EXPECT_EQ(run, run_files(model_files, tabexport::make_two_pass_export, kSearchEach));
    EXPECT_EQ(run.stop, "tabexport: DESCRIBE.IN: read fault (error 30)\n");
    if (std::string_view(tables) == "C") {
      EXPECT_EQ(run.dispatch_out, "");
    } else {
      EXPECT_EQ(run.dispatch_out, crlf("SELECT (NUM) X FROM A;\nSELECT (NUM) X FROM A;\n"));
      EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nA(1)(1)\nX \"1\"\n"));
    }
  }
}

TEST(ExportResults, ReadFailureOfTablesMetAheadComesInItsPlace) {
  // The export reads ahead from A on and meets the failure after C; A, B and C still get their
  // turns, then the failure ends the run, as it does without reading ahead.
  FailingFiles files;
  files.inputs = {{"TABLES.IN", "A B C D"},
                  {"DESCRIBE.IN", "A X NUMBER # C X NUMBER #"},
                  {"DISPATCH.IN", "C\n3\n#\nA\n1\n"}};
  files.failing = "TABLES.IN";
  files.good = 6;
  FailingFiles model_files = files;
  MemoryRun run = run_files(files, tabexport::make_indexed_export);
  EXPECT_EQ(run, run_files(model_files, tabexport::make_two_pass_export, kSearchEach));
  EXPECT_EQ(run.stop, "tabexport: TABLES.IN: read fault (error 30)\n");
  EXPECT_EQ(run.dispatch_out,
            crlf("SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM C;\n"));
  EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nC(1)(1)\nX \"3\"\n"));
}

TEST(ExportResults, ReadFailureInABlockKeepsTheFinishedLines) {
  // Reads of 1000 bytes: the scan reads the dump's five blocks, and the export fails at its second
  // read, with the line at the block edge unfinished. The finished lines are in EXPORT.OUT, also
  // those not yet handed on from the field line buffer; the unfinished one is not.
  std::string dump = "A\n";
  for (int i = 0; dump.size() < 4990; ++i)
    dump += std::to_string(i) + "\n";
  dump += "#\n";
  ASSERT_LE(dump.size(), 5000u);
  MemoryRun whole = run_in_memory("A", "A X NUMBER #", dump);
  FailingFiles files;
  files.inputs = {{"TABLES.IN", "A"}, {"DESCRIBE.IN", "A X NUMBER #"}, {"DISPATCH.IN", dump}};
  files.failing = "DISPATCH.IN";
  files.failing_read = 7;
  MemoryRun run = run_files(files, tabexport::indexed_export_with({1000, 700}));
  EXPECT_EQ(run.stop, "tabexport: DISPATCH.IN: read fault (error 30)\n");
  EXPECT_EQ(run.dispatch_out, "SELECT (NUM) X FROM A;\r\n");
  ASSERT_GT(run.export_out.size(), 2000u);  // about 1000 bytes of the block, 245 lines
  EXPECT_LT(run.export_out.size(), 2500u);
  EXPECT_EQ(run.export_out, whole.export_out.substr(0, run.export_out.size()));
  EXPECT_EQ(run.export_out.substr(run.export_out.size() - 2), "\r\n");
}

// Names that would make the SELECT line unsafe SQL.
struct UnsafeCase {
  const char* name;
  std::string tables;
  std::string describe;
  std::string dispatch_out;
  std::string export_out;
  std::vector<std::string> warnings;
};

const UnsafeCase kUnsafeCases[] = {
    {"unsafe table name between safe ones",
     "EMP A;B GOOD",
     "EMP X NUMBER # A;B C NUMBER # GOOD D DATE #",
     "SELECT (NUM) X FROM EMP;\n<TABLE NOT FOUND>\nSELECT (CHAR) D FROM GOOD;\n",
     "EMP(1)(1)\nX \"1\"\nGOOD(1)(1)\nD \"3\"\n",
     {"table \"A;B\": \"A;B\" is not a plain identifier; the table is skipped"}},
    {"the first unsafe column name is named",
     "T",
     "T X NUMBER Y(1) DATE Z-- NUMBER #",
     "<TABLE NOT FOUND>\n",
     "",
     {"table \"T\": \"Y(1)\" is not a plain identifier; the table is skipped"}},
    {"control and other bytes are shown escaped",
     "T",
     "T A\x01\"\\\xc3\xa9 NUMBER #",
     "<TABLE NOT FOUND>\n",
     "",
     {"table \"T\": \"A\\x01\\\"\\\\\\xC3\\xA9\" is not a plain identifier; the table is skipped"}},
    {"a DEL byte is escaped like the other control bytes",
     "T\x7f",
     "",
     "<TABLE NOT FOUND>\n",
     "",
     {"table \"T\\x7F\": \"T\\x7F\" is not a plain identifier; the table is skipped"}},
};

TEST(UnsafeNames, TableSkippedWithWarning) {
  const std::string dump = "EMP\n1\n#\nA;B\n2\n#\nGOOD\n3\n#\nT\n4\n#\n";
  for (const UnsafeCase& c : kUnsafeCases) {
    MemoryRun run = run_in_memory(c.tables, c.describe, dump);
    EXPECT_EQ(run.status, tabexport::kExitTableSkipped) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
    EXPECT_EQ(run.warnings, c.warnings) << c.name;
  }
}

TEST(UnsafeNames, PlainIdentifiersPassAndUndescribedUnsafeNamesAreSkipped) {
  MemoryRun run = run_in_memory("S.x_$#@9 A;B", "S.x_$#@9 aZ.B$_#@0 NUMBER #", std::nullopt);
  EXPECT_EQ(run.status, tabexport::kExitTableSkipped);
  EXPECT_EQ(run.dispatch_out, crlf("SELECT (NUM) aZ.B$_#@0 FROM S.x_$#@9;\n<TABLE NOT FOUND>\n"));
  EXPECT_EQ(run.warnings,
            std::vector<std::string>{
                "table \"A;B\": \"A;B\" is not a plain identifier; the table is skipped"});

  run = run_in_memory("S.x_$#@9 NOPE", "S.x_$#@9 aZ.B$_#@0 NUMBER #", std::nullopt);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.warnings.empty());
}

// Words of TABLES.IN and DESCRIBE.IN longer than 65536 bytes end the run, named by their first
// 64 bytes; 65536 bytes are fine. One met while TABLES.IN is read ahead ends the run where the
// main loop reaches it.
TEST(LongWords, AreAStopNamingTheFile) {
  const std::string limit(65536, 'N');
  const std::string over(65537, 'N');
  const std::string shown = "\"" + std::string(64, 'N') + "...\"";
  struct Case {
    const char* name;
    std::string tables;
    std::string describe;
    std::string stop;
    std::string dispatch_out;
    std::string export_out;
  };
  const Case cases[] = {
      {"a table name of 65536 bytes", limit, "A B DATE #", "", "<TABLE NOT FOUND>\n", ""},
      {"a column name of 65536 bytes", "A", "A " + limit + " DATE #", "",
       "SELECT (CHAR) " + limit + " FROM A;\n", "A(1)(1)\n" + limit + " \"1\"\n"},
      {"a table name", "A " + over + " A", "A B DATE #",
       "tabexport: TABLES.IN: word " + shown + " is longer than 65536 bytes\n",
       "SELECT (CHAR) B FROM A;\n", "A(1)(1)\nB \"1\"\n"},
      {"NUL bytes as a table name", std::string(70000, '\0'), "A B DATE #",
       "tabexport: TABLES.IN: word \"" +
           replace_all(std::string(64, '\0'), std::string(1, '\0'), "\\x00") +
           "...\" is longer than 65536 bytes\n",
       "", ""},
      {"a word before the heading", "A", "X " + over + " # A B DATE #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
      {"a column name", "A", "A B DATE " + over + " NUMBER #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
      {"a type word", "A", "A B " + over + " #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
  };
  for (const Case& c : cases) {
    common::testing::MemoryFiles files;
    files.inputs = {
        {"TABLES.IN", c.tables}, {"DESCRIBE.IN", c.describe}, {"DISPATCH.IN", "A\n1\n"}};
    common::testing::MemoryFiles model_files = files;
    MemoryRun run = run_files(files, tabexport::make_indexed_export);
    EXPECT_EQ(run, run_files(model_files, tabexport::make_two_pass_export, kSearchEach)) << c.name;
    EXPECT_EQ(run.stop, c.stop) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(UnsafeNames, WarningShowsLongNamesCut) {
  const std::string name64 = "A" + std::string(62, 'x') + ";";
  const std::string name65 = name64 + "Z";
  MemoryRun run =
      run_in_memory(name64 + " " + name65 + " T", "T " + name65 + " DATE #", std::nullopt);
  EXPECT_EQ(run.warnings, (std::vector<std::string>{
                              "table \"" + name64 + "\": \"" + name64 +
                                  "\" is not a plain identifier; the table is skipped",
                              "table \"" + name64 + "...\": \"" + name64 +
                                  "...\" is not a plain identifier; the table is skipped",
                              "table \"T\": \"" + name64 +
                                  "...\" is not a plain identifier; the table is skipped"}));
}

// End-to-end runs of the program in a scratch folder.

ProgramInput example_files() {
  ProgramInput input;
  input.files = {{"TABLES.IN", kTables}, {"DESCRIBE.IN", kDescribe}, {"DISPATCH.IN", kDispatchIn}};
  return input;
}

TEST(TabexportProgram, ExampleRunReplacesOldOutputs) {
  ProgramInput input = example_files();
  input.files["DISPATCH.OUT"] = std::string(10000, 'x');
  input.files["EXPORT.OUT"] = "old\r\n";
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  auto expected = example_files().files;
  expected["DISPATCH.OUT"] = kDispatchOut;
  expected["EXPORT.OUT"] = kExport;
  EXPECT_EQ(run.files, expected);
}

TEST(TabexportProgram, ClearStops) {
  struct Case {
    const char* name;
    ProgramInput input;
    std::string err;
    std::map<std::string, std::string> outputs;  // DISPATCH.OUT and EXPORT.OUT left behind
  };
  auto with = [](auto change) {
    ProgramInput input = example_files();
    change(input);
    return input;
  };
  const Case cases[] = {
      {"TABLES.IN missing",
       with([](ProgramInput& in) { in.files.erase("TABLES.IN"); }),
       "tabexport: TABLES.IN: file not found (error 2)\n",
       {}},
      {"DESCRIBE.IN missing",
       with([](ProgramInput& in) { in.files.erase("DESCRIBE.IN"); }),
       "tabexport: DESCRIBE.IN: file not found (error 2)\n",
       {{"DISPATCH.OUT", ""}, {"EXPORT.OUT", ""}}},
      {"DISPATCH.IN a folder",
       with([](ProgramInput& in) {
         in.files.erase("DISPATCH.IN");
         in.folders = {"DISPATCH.IN"};
       }),
       "tabexport: DISPATCH.IN: access denied (error 5)\n",
       {{"DISPATCH.OUT", kDispatchOut.substr(0, kDispatchOut.find('\n') + 1)}, {"EXPORT.OUT", ""}}},
      {"DISPATCH.OUT on a full disk",
       with([](ProgramInput& in) {
         in.symlinks = {{"DISPATCH.OUT", "/dev/full"}};
       }),
       "tabexport: DISPATCH.OUT: disk full (error 101)\n",
       {{"EXPORT.OUT", kExport}}},
      {"EXPORT.OUT on a full disk",
       with([](ProgramInput& in) {
         in.symlinks = {{"EXPORT.OUT", "/dev/full"}};
       }),
       "tabexport: EXPORT.OUT: disk full (error 101)\n",
       {{"DISPATCH.OUT", kDispatchOut}}},
      // The lines of DISPATCH.OUT were written before the description with too many columns
      // was read: their failure came first.
      {"DISPATCH.OUT on a full disk, then too many columns",
       with([](ProgramInput& in) {
         in.files["TABLES.IN"] = "EMP BIG EMP";
         in.files["DESCRIBE.IN"] = kDescribe + "BIG" + columns(101);
         in.symlinks = {{"DISPATCH.OUT", "/dev/full"}};
       }),
       "tabexport: DISPATCH.OUT: disk full (error 101)\n",
       {{"EXPORT.OUT", kExport}}},
      {"too many columns",
       with([](ProgramInput& in) {
         in.files["TABLES.IN"] = "EMP BIG EMP";
         in.files["DESCRIBE.IN"] = kDescribe + "BIG" + columns(101);
       }),
       "tabexport: DESCRIBE.IN: table \"BIG\" has more than 100 columns\n",
       {{"DISPATCH.OUT", kDispatchOut.substr(0, kDispatchOut.find('\n') + 1)},
        {"EXPORT.OUT", kExport}}},
  };
  for (const Case& c : cases) {
    auto run = run_program(TABEXPORT_PATH, c.input);
    EXPECT_EQ(run.exit_status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    std::map<std::string, std::string> outputs;
    for (const char* name : {"DISPATCH.OUT", "EXPORT.OUT"}) {
      if (auto file = run.files.find(name); file != run.files.end()) outputs.insert(*file);
    }
    EXPECT_EQ(outputs, c.outputs) << c.name;
  }
}

TEST(TabexportProgram, EmptyTablesNeedNoDescription) {
  ProgramInput input;
  input.files = {{"TABLES.IN", "\r\n"}};
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  std::map<std::string, std::string> expected = {
      {"TABLES.IN", "\r\n"}, {"DISPATCH.OUT", ""}, {"EXPORT.OUT", ""}};
  EXPECT_EQ(run.files, expected);
}

TEST(TabexportProgram, UnsafeNameWarnsAndEndsWithStatusOne) {
  ProgramInput input = example_files();
  input.files["TABLES.IN"] = "EMP X';DROP";
  input.files["DESCRIBE.IN"] = kDescribe + "X';DROP A NUMBER #";
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tabexport: table \"X';DROP\": \"X';DROP\" is not a plain identifier; the table is "
            "skipped\n");
  EXPECT_EQ(run.files["DISPATCH.OUT"],
            kDispatchOut.substr(0, kDispatchOut.find('\n') + 1) + "<TABLE NOT FOUND>\r\n");
  EXPECT_EQ(run.files["EXPORT.OUT"], kExport);
}

TEST(TabexportProgram, Arguments) {
  common::testing::expect_standard_arguments(TABEXPORT_PATH, "tabexport", example_files(),
                                             "TABLES.IN", {"DISPATCH.OUT", "EXPORT.OUT"});
}

// Out of memory, wherever it happens, is the clear stop, with every finished line in the files.
TEST(TabexportProgram, OutOfMemoryIsAClearStop) {
  int stops =
      common::testing::expect_out_of_memory_stops(TABEXPORT_FAILING_MEMORY_PATH, example_files(), 1,
                                                  "", "tabexport: not enough memory (error 8)\n");
  EXPECT_GT(stops, 0);
}

}  // namespace
