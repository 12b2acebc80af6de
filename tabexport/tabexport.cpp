#include "tabexport/tabexport.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/message.h"
#include "tabexport/description_index.h"
#include "tabexport/result_export.h"
#include "tabexport/table_names.h"
#include "tabexport/words.h"

namespace tabexport {

namespace {

// A table's columns take a few hundred bytes: they are taken from DESCRIBE.IN in pieces of this
// size.
constexpr std::size_t kColumnsReadSize = 512;

}  // namespace

int run(Files& files) {
  return main_loop(files, [](std::string_view line) { common::warn(kProgramName, {}, line); });
}

// A screen long: the steps of a table's turn in their order, which is the order of the reads and
// writes that a stop may cut.
int main_loop(Files& files, const Warning& warn, const BlockSizes& sizes) {
  std::unique_ptr<common::Source> tables_in = files.open_input(kTablesFile);
  std::unique_ptr<common::Sink> dispatch_sink = files.create_output(kDispatchOutFile);
  std::unique_ptr<common::Sink> export_sink = files.create_output(kExportFile);
  common::TextWriter dispatch_out(*dispatch_sink);
  common::TextWriter export_out(*export_sink);
  common::WordReader tables(*tables_in);
  TableNames names(tables, sizes.name_window, sizes.window_names);
  ResultExport results(files, names, export_out, sizes);

  int status = kExitNormal;
  TableDescription table;
  // DESCRIBE.IN, opened at the first turn and read to the end of the run: from its start for each
  // window of names, and for each table from where its columns begin.
  std::unique_ptr<common::Source> describe_in;
  std::optional<BlockCache> columns_in;
  std::optional<DescriptionIndex> index;
  while (names.next(table.table_name)) {
    // A table with a name that is no plain identifier is skipped, described or not.
    auto skip_table = [&](std::string_view unsafe) {
      warn(skip_warning(table.table_name, unsafe));
      dispatch_out.put(kNotFound).end_line();
      status = kExitTableSkipped;
    };
    if (!describe_in) {
      describe_in = files.open_input(kDescribeFile);
      columns_in.emplace(*describe_in, sizes.describe_read, kColumnsReadSize);
    }
    if (!is_plain_identifier(table.table_name)) {
      skip_table(table.table_name);
      continue;
    }
    if (!names.in_window()) {
      index.reset();
      if (names.window_number() > 0) describe_in->seek(0);
      names.read_ahead(table.table_name);
      index.emplace(*describe_in, names.window(), sizes.describe_read);
      columns_in->forget();
    }
    if (std::optional<std::uint64_t> columns = index->find(names.current())) {
      columns_in->seek(*columns);
      common::WordReader describe(*columns_in);
      read_columns(describe, table);
      if (std::optional<std::string_view> unsafe = find_unsafe_name(table)) {
        skip_table(*unsafe);
      } else {
        write_select_line(table, dispatch_out);
        results.export_results(table);
      }
    } else {
      dispatch_out.put(kNotFound).end_line();
    }
  }
  if (describe_in) describe_in->close();
  results.close();
  tables_in->close();
  dispatch_out.close();
  export_out.close();
  return status;
}

void ColumnNames::set(std::size_t column, std::string_view name) {
  Slot& slot = slots_[column];
  slot.size = static_cast<std::uint32_t>(name.size());
  if (name.size() <= MAX_COLUMN_NAME) {
    std::memcpy(slot.bytes.data(), name.data(), name.size());
  } else {
    slot.spill_at = static_cast<std::uint32_t>(spill_.size());
    spill_.append(name);
  }
}

void read_columns(common::WordReader& describe, TableDescription& table) {
  table.column_names.clear_spill();
  std::size_t count = 0;
  std::string& name = table.name_read;
  std::string& type = table.type_read;
  while (read_word(describe, kDescribeFile, name) && name.front() != kEndMark) {
    if (count == MAX_COLUMNS) {
      throw common::Stop(common::kErrorRange, kPlaceTooManyColumns, std::string(kDescribeFile),
                         "table " + shown(table.table_name) + " has more than " +
                             std::to_string(MAX_COLUMNS) + " columns");
    }
    // A description cut off after the column name leaves the type word empty: an ordinary type.
    read_word(describe, kDescribeFile, type);
    std::int16_t length = 0;
    if (type == kTypeVarchar) {
      // Without an integer there the length stays 0, and the word there is the next column name.
      describe.read_integer(length);
      table.column_tags[count] = kTagChar;
    } else if (type == kTypeDate) {
      table.column_tags[count] = kTagChar;
    } else {
      table.column_tags[count] = kTagNumber;
    }
    table.column_names.set(count, name);
    table.column_lengths[count] = length;
    ++count;
  }
  table.column_count = static_cast<std::int16_t>(count);
}

void write_select_line(const TableDescription& table, common::TextWriter& dispatch_out) {
  dispatch_out.put(kSelect);
  for (std::int16_t i = 0; i < table.column_count; ++i) {
    if (i > 0) dispatch_out.put(kColumnSeparator);
    dispatch_out.put(table.column_tags[i]).put(table.column_names[i]);
  }
  dispatch_out.put(kFrom).put(table.table_name).put(';').end_line();
}

std::unique_ptr<common::Source> open_dispatch(Files& files) {
  try {
    return files.open_input(kDispatchInFile);
  } catch (const common::Stop& stop) {
    if (stop.code() == common::kErrorFileNotFound) return nullptr;
    throw;
  }
}

}  // namespace tabexport
