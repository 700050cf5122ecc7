// The list browse of the maintained table, copying another row's columns
// under the key being edited, and printing a row or the whole table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/audit/browse/number_columns.h"
#include "src/audit/maintenance/genmnt_engine.h"
#include "src/audit/storage_stop.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

// Lists, copies and prints rows through the engine's single row buffer, which GenmntOpen must have
// set up first. The browse columns are tied to that buffer and list printing reads each row into
// it, so copying and list printing save the row being edited and put it back when needed. Instance
// 0 means the table is reached by handle and has one position for everything; otherwise the
// listing reads by file number on instance 1, apart from the instance that holds the edited row.
constexpr int kGenmntListMaxColumns = BROWSE_NUMBER_COLUMNS - 1;
constexpr int kGenmntListIntegerWidth = 10;
constexpr int kGenmntListDoubleWidth = 12;
constexpr int kDoubleDecimals = 2;
constexpr int kGenmntListDateWidth = 8;

// The caller's row filter, handed to the browse.
GenmntFilterRoutine list_filter = nullptr;
// The browse calls its routine with the row alone, so the context's filter has to sit in the
// static pointer. The pointer must be set before the first row is tested, because it is called
// here without a null check.
int filter_adapter(char* row) { return list_filter(row); }

// Adds the column to the browse when its type is shown.
bool genmnt_list_add_column(int column, const DbColumn& c, char* row) {
  // The message of the column's name where one is given, else the name.
  const std::string heading = message_exists(c.name.c_str()) ? fmsg(c.name.c_str(), 0) : c.name;
  // Text and decimal columns are bound by their address in the row buffer. Integer columns are
  // given by offset and type instead, since int16 and int32 take a different number of bytes.
  switch (c.type) {
    case dbtype::text: case dbtype::yes_no: case dbtype::number_text: case dbtype::time_text:
    case dbtype::yes_no_item: case dbtype::date_text:
      BrFormat(column, heading.c_str(), 'S', c.length, 0, row + c.offset, 0);
      return true;
    case dbtype::int32: case dbtype::int16: case dbtype::int32_item:
      BrIntegerColumn(column, heading.c_str(), c.offset, c.type, kGenmntListIntegerWidth);
      return true;
    case dbtype::real: case dbtype::money: case dbtype::number:
      BrFormat(column, heading.c_str(), 'N', kGenmntListDoubleWidth, kDoubleDecimals, row + c.offset, 0);
      return true;
    case dbtype::day: case 54: case 56:
      BrFmtJdate(column, heading.c_str(), kGenmntListDateWidth, reinterpret_cast<const int*>(row + c.offset), 0);
      return true;
    case dbtype::day_text:
      BrDayTextColumn(column, heading.c_str(), c.offset, c.length);
      return true;
    default:
      // A false answer leaves the column number unused, so the next column takes it and the browse
      // has no gap.
      return false;
  }
}

// Binds the print fields (the caller's routine with the print flag, or every column).
int bind_print_fields(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  return c->data_fields ? c->data_fields(e.row.data(), data, 1, e.extension.data()) : GenmntDataFields(c, 1);
}

// Reads the table's rows in key order from the start (instance 1, or by
// handle); each row into the engine's row.
bool read_listed(GenmntContext* c, bool first) {
  GenmntEngine& e = *c->engine;
  char key[121] = {};
  // FileRead answers nonzero for a row and ARead a status that is negative on failure; both come
  // out as true for a row. False means the end of the table as well as a failed read, which the
  // caller has to tell apart.
  if (c->instance != 0) return FileRead(c->table, 1, first ? "F" : "N", 1, key, 0, e.row.data(), 0) != 0;
  return ARead(c->table, first ? readmode::first : readmode::next, key, 1, lockflag::none, e.row.data(),
               e.table->record_length) >= 0;
}

}  // namespace

int GenmntListBrowse(GenmntContext* c, void*) {
  GenmntEngine& e = *c->engine;
  const DbTable* table = e.table;
  char* row = e.row.data();
  int column = 0;
  for (const DbColumn* col : e.columns) {
    // Columns past the limit are left out without a message. The columns stand in order of their
    // offset, so those at the end of the row are the ones dropped.
    if (column >= kGenmntListMaxColumns) break;
    if (!c->show_all && !FieldExistence(c->table_name, c->main_form, col->name.c_str())) continue;
    if (genmnt_list_add_column(column + 1, *col, row)) ++column;
  }
  list_filter = c->row_filter;
  if (c->row_filter) BrSelrec(filter_adapter, 0);
  BrTitle(table->description.c_str());
  const DbKey* key = e.first_key;
  // The first key is handled as one run of bytes in the row, key->length long from its first part
  // on.
  const int offset = key->parts.front()->offset;
  return browse(column, genmnt::list_handle(c), row + offset, key->length, 1, row, table->record_length);
}

void GenmntCopyRow(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  // The copies and the key are taken before the list opens, because the list works in the same row
  // buffer.
  const std::vector<char> row = e.row, extension = e.extension;
  const std::string key = genmnt::row_key(c);
  const int chosen = c->list_browse ? c->list_browse(c->table, e.row.data(), data) : GenmntListBrowse(c, data);
  // The chosen row is read again by its key so that its extension record comes along with it.
  if (chosen == fkey::accept && genmnt::read_other(c, genmnt::row_key(c), e.row.data(), e.extension.data())) {
    // Puts the edited row's key columns back over the copied ones and adds up their lengths. With
    // key columns of 2 and 12 bytes key_bytes becomes 14, and the first 14 bytes of the extension
    // are restored as well, so both records keep the key being edited.
    int key_bytes = 0;
    for (const DbColumn* column : genmnt::key_columns(c)) {
      std::memcpy(e.row.data() + column->offset, row.data() + column->offset,
                  static_cast<std::size_t>(column->length));
      key_bytes += column->length;
    }
    std::memcpy(e.extension.data(), extension.data(),
                std::min(static_cast<std::size_t>(key_bytes), extension.size()));
  } else {
    // Reached when the operator leaves the list as well as when the read fails. A storage failure
    // ends the run here; otherwise the row returns as it was.
    AuditStopOnStorageFailure();
    e.row = row;
    e.extension = extension;
  }
  // By handle the list shares its position with the edited row and may have moved it. By file
  // number the two use different instances and nothing needs placing.
  if (c->instance == 0) {
    char position[121] = {};
    std::memcpy(position, key.data(), std::min<std::size_t>(key.size(), sizeof position - 1));
    // The row shown, found again, places the table for the next read.
    row_or_stop(ARead(c->table, readmode::exact, position, 1, lockflag::none, nullptr, 0), c->table_name);
  }
}

void GenmntPrint(GenmntContext* c, void* data, int list) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(2, getprog(), &spool, &number, "") < 0) {
    fpopmsg("spool_not_opened", 0);
    return;
  }
  const char* form = list ? c->list_form : c->print_form;
  if (useprint(form, spool) < 0) {
    // Nothing can be printed: the empty spool file is not kept.
    spoolcl(spool, number);
    // With an error code, remove does not throw, so a file that cannot be deleted still lets the
    // message below appear.
    std::error_code ignored;
    std::filesystem::remove(spool_path(number), ignored);
    fpopmsg("no_print_form", c->table_name, form, 0);
    return;
  }
  popup(fmsg("printing_in_progress", 0), 0);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  printfld("header", "date", Getsysdate(), "time", Getsystime(), 0);
  GenmntEngine& e = *c->engine;
  if (!list) {
    printbound("detail", bind_print_fields(c, data));
  } else {
    const std::vector<char> row = e.row, extension = e.extension;
    int rows = 0;
    for (bool more = read_listed(c, true); more; more = read_listed(c, false)) {
      // A refused row is neither printed nor counted: of 10 rows with 3 refused, the total says 7.
      if (c->row_filter && !c->row_filter(e.row.data())) continue;
      printbound("detail", bind_print_fields(c, data));
      ++rows;
    }
    // The loop also ends on a failed read, so this must come before the totals, or a list cut
    // short would look complete.
    AuditStopOnStorageFailure();
    printfld("totals", "no_of_records", std::to_string(rows).c_str(), 0);
    e.row = row;
    e.extension = extension;
  }
  endprint(form);
  popdown();
  spoolcl(spool, number);
}
