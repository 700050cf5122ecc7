// The row browse of any described table, its search key and its entries.
#include "src/audit/browse/row_browse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/browse/key_columns.h"
#include "src/audit/browse/number_columns.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/captions.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {

// Browses the rows of a described table in the order of one of its indexes. BrowseTableRows
// settles the handle, the index and the start position, then loops over BrowseRowsWindow: the
// lookup key asks for a search key and the display key shows the row, both coming back to the
// browse, while other keys end it. One row buffer serves as start key, read buffer and result
// throughout the loop. BrowseTable wraps this for a table known by name, PickTableRow for choosing
// the key of an audit record.
constexpr int kMaxColumns = 19;
constexpr int kSearchLimit = 78;
constexpr int kDefaultDecimals = 2;

// The caption of the column's name when the messages hold one, else the name.
std::string heading_of(const std::string& name) {
  const std::string caption = code_msg(name.c_str());
  return not_double_percent(caption.c_str()) ? caption : name;
}

// Adds the column when its type is shown; false when it is not.
bool add_column(int column, const DbColumn& c, char* row, int decimals) {
  const std::string heading = heading_of(c.name);
  // Text, real and day columns are bound to an address in row, so row has to be the buffer the
  // browse reads into. Integers are registered by their offset instead.
  switch (c.type) {
    case dbtype::text:
    case dbtype::number_text: BrFormat(column, heading.c_str(), 'S', c.length, 0, row + c.offset, 0); return true;
    case dbtype::int32: BrIntegerColumn(column, heading.c_str(), c.offset, c.type, 4); return true;
    case dbtype::real: BrFormat(column, heading.c_str(), 'N', 8, decimals, row + c.offset, 0); return true;
    case dbtype::day:
      BrFmtJdate(column, heading.c_str(), 8, reinterpret_cast<const int*>(row + c.offset), 0);
      return true;
    case dbtype::int16: BrIntegerColumn(column, heading.c_str(), c.offset, c.type, 2); return true;
    case dbtype::int32_item: BrIntegerColumn(column, heading.c_str(), c.offset, c.type, 4); return true;
    default: return false;
  }
}

int refuse_choice(char*) {
  bell();
  return 0;
}

const DbKey* key_numbered(const DbTable* table, int key_no) {
  for (const DbKey& key : table->keys)
    if (key.number == key_no) return &key;
  return nullptr;
}

// Missing or empty decimals give 2; the text 3 gives 3.
int decimals_of(const RowBrowseOptions* options) {
  return options && options->decimals && options->decimals[0] ? std::atoi(options->decimals) : kDefaultDecimals;
}

}  // namespace

// SetKeyDescription must have been called for this key, as the widths and display routines of the
// key parts read it.
int BrowseRowsWindow(const DbTable* table, int open_table, const DbKey* key, char* row, int select_mode,
                     const RowBrowseOptions* options) {
  int column = 0;
  for (std::size_t part = 0; part < key->parts.size() && part < 8; ++part) {
    const std::string heading = heading_of(key->parts[part]->name);
    BrFormat(++column, heading.c_str(), 'S', KeyColumnWidth(static_cast<int>(part)), 0, nullptr, 0);
    brfmtfld(column, AuditKeyColumnValue(static_cast<int>(part)));
  }
  for (const DbColumn& c : table->columns) {
    // Key parts count too: after 3 of them 16 other columns fit. 19 is also the highest column
    // that the integer and day-text routines accept.
    if (column >= kMaxColumns) break;
    if (KeyHasColumn(c.name.c_str(), key)) continue;
    // The number moves on only when the type is shown, so a column that is not shown leaves no
    // gap.
    if (add_column(column + 1, c, row, decimals_of(options))) ++column;
  }
  const bool no_display = options && options->no_display;
  // In mode 1 accept chooses the row, so displaying it gets F8. In mode 0 accept itself displays,
  // unless no_display has it answered with a bell.
  if (select_mode == 1 && !no_display) {
    brfunc(fkey::f8, brhold);
    brmsg(2, fmsg("browse_disp_row", 0));
  }
  if (select_mode > 1) BrSelect(0, select_mode, 0, 0);
  if (select_mode == 0 && no_display) {
    brfunc(fkey::accept, refuse_choice);
    brmsg(1, fmsg("browse_no_accept", 0));
  }
  brfunc(fkey::lookup, brhold);
  if (options && options->title[0])
    BrTitle(options->title);
  else
    BrTitle(fmsg("browse_rows_title", table->name.c_str(), table->description.c_str(), 0));
  if (options && options->row_filter) BrSelrec(options->row_filter, 0);
  if (options && options->empty_range) BrEmpres(options->empty_range);
  // A range needs both ends; one alone is ignored.
  if (options && options->low_key && options->high_key) brrange(options->low_key, options->high_key);
  const int offset = key->parts.front()->offset;
  // The key is passed as key->length bytes within row from its first part on, so the parts of the
  // index must lie side by side in the row.
  return browse(column, open_table, row + offset, key->length, key->number, row, table->record_length);
}

// A negative open_table makes the function open the table itself and close it again on the later
// returns; a caller's handle stays open. If both are given, start_key sets the start position
// rather than start_row, and both receive the choice. They need key->length + 1 and record_length
// bytes.
int BrowseTableRows(const DbTable* table, int open_table, int key_no, char* start_key, void* start_row,
                    int select_mode, const RowBrowseOptions* options) {
  int handle = open_table;
  if (handle < 0) {
    handle = dbi_genopen(table->path.c_str(), table->name.c_str(), 0, 1, 0);
    if (handle < 0) {
      fpopmsg("file_not_available", table->name.c_str(), 0);
      return 0;
    }
  }
  auto close_own = [&] {
    if (open_table < 0) dbi_close(handle, 0);
  };
  // With a single index there is nothing to ask, and it is taken as number 1.
  if (key_no == 0 && table->keys.size() == 1) key_no = 1;
  if (key_no == 0) {
    // Room for one digit and the terminator, so an index chosen here has a number up to 9.
    char number[2] = {};
    if (!BrowseKeys(number, table->name.c_str(), fmsg("select_browse_key", table->name.c_str(), 0))) {
      close_own();
      return 0;
    }
    key_no = std::atoi(number);
  }
  const DbKey* key = key_numbered(table, key_no);
  if (!key) {
    fpopmsg("browse_invalid_index", table->name.c_str(), std::to_string(key_no).c_str(), 0);
    close_own();
    return 0;
  }
  // The offset of the first part places the key in the row, so an index without parts, or whose
  // first part is no column of the table, is refused before that offset is used.
  if (key->parts.empty() || !FindColumn(table, key->parts.front()->name.c_str(), nullptr, nullptr)) {
    fpopmsg("invalid_dbkey", table->name.c_str(), 0);
    close_own();
    return 0;
  }
  const int offset = key->parts.front()->offset;
  char* row = static_cast<char*>(db_recfor(table));
  // A short start key fills just the leading bytes of the key's place; its terminator is not
  // copied.
  if (start_key)
    std::memcpy(row + offset, start_key, strnlen(start_key, static_cast<std::size_t>(key->length)));
  else if (start_row)
    std::memcpy(row + offset, static_cast<const char*>(start_row) + offset, static_cast<std::size_t>(key->length));
  const char* comment = options ? options->comment : "";
  const char* decimals = options && options->decimals ? options->decimals : "";
  int last = 0;
  for (;;) {
    // Set again on each turn, because the description is shared and another key browse run in
    // between would leave its own.
    SetKeyDescription(key, key, 0, offset);
    last = BrowseRowsWindow(table, handle, key, row, select_mode, options);
    if (last == fkey::lookup) {
      // The entry is written into the key's place in the row, which is where the next window
      // starts.
      SearchKeyEntry(row + offset, key->length);
      continue;
    }
    if (last == fkey::f8 || (last == fkey::accept && select_mode == 0)) {
      RowAuditEnquiry(table, row, 1, "Y", comment, 0, decimals);
      if (options && options->calling_browse)
        RedrawRowHead(options->calling_browse, options->calling_table, options->calling_row, "");
      continue;
    }
    break;
  }
  // In mode 0 accept leads back into the loop, so a choice is reported for the other modes only.
  const bool chosen = last == fkey::accept;
  if (chosen && start_key) {
    std::memcpy(start_key, row + offset, static_cast<std::size_t>(key->length));
    start_key[key->length] = '\0';
  }
  if (chosen && start_row) std::memcpy(start_row, row, static_cast<std::size_t>(table->record_length));
  std::free(row);
  close_own();
  return chosen ? -1 : 0;
}

// Key number 0 lets the user choose among several indexes, and mode 0 makes this a browse for
// display. The description is released after the browse, which reads it throughout.
int BrowseTable(const char* table_name) {
  DbTable* table = db_describe(table_name, nullptr);
  if (!table) {
    fpopmsg("table_not_described", table_name, 0);
    return 0;
  }
  const int chosen = BrowseTableRows(table, -1, 0, nullptr, nullptr, 0, nullptr);
  db_undescribe(table);
  return chosen;
}

// The record's key goes in as text to set the start, and the chosen key comes back in the same
// buffer, which has room for a primary key of 120 characters. Without a choice the key is not
// extracted into the record.
int PickTableRow(const DbTable* table, AuditKeyRecord* record, BrowseFilter filter) {
  char key[121] = {};
  AudEncodePrimaryKey(table, record, key);
  RowBrowseOptions options{};
  options.row_filter = filter;
  if (!BrowseTableRows(table, -1, 1, key, nullptr, 1, &options)) return 0;
  // Cleared first, so parts that the chosen key does not fill keep nothing of the former key.
  std::memset(record->key_part, 0, sizeof record->key_part);
  AudExtractPrimaryKey(table, record, key);
  return -1;
}

// Replaces the key in place when accept ended the entry; otherwise it stays, and the browse
// resumes from it.
void SearchKeyEntry(char* key, int key_length) {
  constexpr const char* kForm = "Asearch_key";
  char text[kSearchLimit + 1] = {};
  // A key of 20 bytes gives S20, one of 100 gives S78.
  const std::string format = "S" + std::to_string(std::min(key_length, kSearchLimit));
  openform(kForm);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETFIELD", "aubrowse", 836);
  getfield(kForm, 1, 1, "search_key", text, format.c_str(), 0);
  setkeys(0);
  closform(kForm);
  if (*Getfnkey() != fkey::accept) return;
  // The whole key is zeroed so that a shorter text leaves no tail of the old one. A text of full
  // length gets no terminator, since the key's place in the row has no room for it.
  std::memset(key, 0, static_cast<std::size_t>(key_length));
  std::memcpy(key, text, std::min(std::strlen(text), static_cast<std::size_t>(key_length)));
}
