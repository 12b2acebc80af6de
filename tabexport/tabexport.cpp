#include "tabexport/tabexport.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/message.h"

namespace tabexport {

namespace {

bool is_identifier_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c == '.' || c == '@';
}

bool is_plain_identifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_identifier_char(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// DISPATCH.IN, or nothing when it does not exist: a missing result dump reads as an empty one.
std::unique_ptr<common::Source> open_dispatch(Files& files) {
  try {
    return files.open_input(kDispatchInFile);
  } catch (const common::Stop& stop) {
    if (stop.code() == common::kErrorFileNotFound) return nullptr;
    throw;
  }
}

bool ends_block(std::string_view line) {
  return !line.empty() && line.front() == kEndMark;
}

// Writes one field line per line of the block, up to a line that begins with "#" or the end of
// the file, the column position cycling over the table's columns.
void write_field_lines(const TableDescription& table, common::WordReader& dispatch,
                       common::TextWriter& export_out) {
  std::int16_t column = 0;
  std::string_view line;
  while (dispatch.read_line(line) && !ends_block(line)) {
    export_out.put(table.column_names[column]);
    std::int16_t length = table.column_lengths[column];
    if (length > kShownLengthAbove) export_out.put('(').put_int(length).put(')');
    export_out.put(" \"").put(line == kNullValue ? std::string_view() : line).put('"').end_line();
    if (++column == table.column_count) column = 0;
  }
}

// The entry of `files` with the name `name`, or the end.
std::vector<common::NamedFile>::iterator find_named(std::vector<common::NamedFile>& files,
                                                    std::string_view name) {
  return std::find_if(files.begin(), files.end(),
                      [&](const common::NamedFile& file) { return file.name == name; });
}

}  // namespace

std::unique_ptr<common::Source> FolderFiles::open_input(std::string_view name) {
  auto input = std::make_unique<common::FileSource>(std::string(name));
  common::NamedFile opened = input->identity();
  for (const common::NamedFile& output : created_) {
    if (opened.id && opened.id == output.id) {
      throw common::Stop(common::kErrorAccessDenied, common::kPlaceOpen, opened.name,
                         "is the same file as the output " + output.name);
    }
  }
  auto earlier = find_named(opened_, name);
  if (earlier != opened_.end()) {
    *earlier = std::move(opened);
  } else {
    opened_.push_back(std::move(opened));
  }
  return input;
}

std::unique_ptr<common::Sink> FolderFiles::create_output(std::string_view name) {
  // Each input as it stands: as it was opened, or, when it is read only later, the file its
  // name leads to now.
  std::vector<common::NamedFile> inputs;
  for (std::string_view input : {kTablesFile, kDescribeFile, kDispatchInFile}) {
    auto opened = find_named(opened_, input);
    inputs.push_back(
        opened != opened_.end()
            ? *opened
            : common::NamedFile{common::path_identity(std::string(input)), std::string(input)});
  }
  auto output = std::make_unique<common::FileSink>(std::string(name), inputs);
  created_.push_back(output->identity());
  return output;
}

int run(Files& files, const Warning& warn) {
  std::unique_ptr<common::Source> tables_in = files.open_input(kTablesFile);
  std::unique_ptr<common::Sink> dispatch_sink = files.create_output(kDispatchOutFile);
  std::unique_ptr<common::Sink> export_sink = files.create_output(kExportFile);
  common::TextWriter dispatch_out(*dispatch_sink);
  common::TextWriter export_out(*export_sink);
  common::WordReader tables(*tables_in);

  int status = kExitNormal;
  TableDescription table;
  std::string word;
  std::string select_line;
  while (tables.read_word(table.table_name)) {
    // A table with a name that is no plain identifier is skipped, described or not.
    auto skip_table = [&](std::string_view unsafe) {
      warn("table " + common::quoted(table.table_name) + ": " + common::quoted(unsafe) +
           " is not a plain identifier; the table is skipped");
      dispatch_out.put(kNotFound).end_line();
      status = kExitTableSkipped;
    };
    std::unique_ptr<common::Source> describe_in = files.open_input(kDescribeFile);
    common::WordReader describe(*describe_in);
    if (!is_plain_identifier(table.table_name)) {
      skip_table(table.table_name);
    } else if (!find_description(describe, table.table_name, word)) {
      dispatch_out.put(kNotFound).end_line();
    } else {
      read_columns(describe, table, select_line);
      if (std::optional<std::string_view> unsafe = find_unsafe_name(table)) {
        skip_table(*unsafe);
      } else {
        dispatch_out.put(select_line).end_line();
        export_results(table, files, export_out);
      }
    }
    describe_in->close();
  }
  tables_in->close();
  dispatch_out.close();
  export_out.close();
  return status;
}

bool find_description(common::WordReader& describe, std::string_view table_name,
                      std::string& word) {
  while (describe.read_word(word)) {
    if (word == table_name) return true;
  }
  return false;
}

void read_columns(common::WordReader& describe, TableDescription& table, std::string& select_line) {
  select_line.assign(kSelect);
  std::size_t count = 0;
  std::string name;
  std::string type;
  while (describe.read_word(name) && name.front() != kEndMark) {
    if (count == MAX_COLUMNS) {
      throw common::Stop(common::kErrorRange, kPlaceTooManyColumns, std::string(kDescribeFile),
                         "table " + common::quoted(table.table_name) + " has more than " +
                             std::to_string(MAX_COLUMNS) + " columns");
    }
    if (count > 0) select_line += kColumnSeparator;
    // A description cut off after the column name leaves the type word empty: an ordinary type.
    describe.read_word(type);
    std::int16_t length = 0;
    if (type == kTypeVarchar) {
      // Without an integer there the length stays 0, and the word there is the next column name.
      describe.read_integer(length);
      select_line += kTagChar;
    } else if (type == kTypeDate) {
      select_line += kTagChar;
    } else {
      select_line += kTagNumber;
    }
    select_line += name;
    table.column_names[count] = name;
    table.column_lengths[count] = length;
    ++count;
  }
  table.column_count = static_cast<std::int16_t>(count);
  select_line += kFrom;
  select_line += table.table_name;
  select_line += ';';
}

std::optional<std::string_view> find_unsafe_name(const TableDescription& table) {
  if (!is_plain_identifier(table.table_name)) return table.table_name;
  for (std::int16_t i = 0; i < table.column_count; ++i) {
    if (!is_plain_identifier(table.column_names[i])) return table.column_names[i];
  }
  return std::nullopt;
}

void export_results(const TableDescription& table, Files& files, common::TextWriter& export_out) {
  std::int64_t line_count = 0;
  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) line_count = count_block_lines(dispatch);
    dispatch_in->close();
  }
  // Without columns there are no rows (and no field lines).
  std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
  export_out.put(table.table_name).put('(').put_int(table.column_count).put(")(");
  export_out.put_int(row_count).put(')').end_line();
  if (row_count <= 0) return;

  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) write_field_lines(table, dispatch, export_out);
    dispatch_in->close();
  }
}

bool find_block(common::WordReader& dispatch, std::string_view table_name) {
  std::string_view line;
  while (dispatch.read_line(line)) {
    if (line == table_name) return true;
  }
  return false;
}

std::int64_t count_block_lines(common::WordReader& dispatch) {
  std::int64_t line_count = 0;
  std::string_view line;
  while (dispatch.read_line(line) && !ends_block(line))
    ++line_count;
  return line_count;
}

}  // namespace tabexport
