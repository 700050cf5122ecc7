// The look-up window over purchase schedules and contracts.
#include "src/mrp/purchasing/schedule_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/supplier_table.h"

namespace {

// Lets the operator pick a purchase schedule or contract from a browse window narrowed by filters
// that the caller sets beforehand. The setters store into one shared filter record, which then
// decides the columns, the server condition and the test of each row. schedule_browse ties these
// together around a single row buffer, and schedule_pick wraps it with a choice between one
// buyer's rows and all rows. Filters stay in force for later browses until they are set again.
// Details held in a row's extension come through a one-entry cache that is emptied at the start of
// each browse.
constexpr int schedule_browse_instance = 1;
// Look-ups made while the browse runs use this instance, apart from the one whose handle the
// browse reads through and the condition narrows.
constexpr int schedule_browse_lookup_instance = 3;

struct schedule_browse_filters {
  bool contracts = false;
  std::string supplier, company, buyer;
  bool open_only = false;
};
// Kept at file level because the row test and the column routines are handed only a row or a text
// buffer, with no room for the filters.
schedule_browse_filters schedule_filters;

// Trailing blanks are dropped so that a padded code compares equal to the row's field text; a null
// code becomes empty, which means no filter.
std::string schedule_browse_code(const char* code) { return code ? trimmed_right(code) : std::string(); }

// The extension of the last schedule read for the columns and the filter.
struct schedule_browse_extension_cache {
  std::string number;
  posched_xstruct extension{};
  bool found = false;
};
// One entry is enough, since the filter and up to three columns ask about the same row in turn.
schedule_browse_extension_cache schedule_extension;

// The returned reference is to the shared entry, so it must be used before a call for another
// schedule replaces the contents. A failed read is remembered too, and the same number is not read
// again while it stays in the entry.
const schedule_browse_extension_cache& schedule_browse_extension(const posched_rec& row) {
  const std::string number(row.contract, sizeof row.contract);
  // The number is always taken at the field's full width, so it never equals the empty number of a
  // cleared entry and the first call does read.
  if (number == schedule_extension.number) return schedule_extension;
  schedule_extension = schedule_browse_extension_cache{};
  schedule_extension.number = number;
  char key[121];
  std::snprintf(key, sizeof key, "%s", number.c_str());
  posched_rec header{};
  FXSelect(posched_file, poschdc_file);
  schedule_extension.found = FileReadx(posched_file, schedule_browse_lookup_instance, -1, "D", 1, key, 0, &header,
                                       &schedule_extension.extension, 0, sizeof header, posched_xstruct_size) != 0;
  return schedule_extension;
}

int schedule_browse_shown(char* raw) {
  const posched_rec& row = *reinterpret_cast<const posched_rec*>(raw);
  const schedule_browse_filters& f = schedule_filters;
  if (f.contracts ? row.type != 'A' : (row.type != 'B' && row.type != 'C')) return 0;
  if (!f.supplier.empty() && field_text(row.supplier, 8) != f.supplier) return 0;
  if (!f.company.empty() && field_text(row.company, 8) != f.company) return 0;
  if (!f.buyer.empty() && field_text(row.buyer, 8) != f.buyer) return 0;
  // This test comes last because it may need a read of its own, which rows refused by the tests
  // above do not cost. A row without an extension is not counted as open.
  if (f.open_only) {
    const schedule_browse_extension_cache& x = schedule_browse_extension(row);
    if (!x.found || x.extension.complete != 'N') return 0;
  }
  return 1;
}

void schedule_browse_type(char* text, char* raw) {
  const char type = reinterpret_cast<const posched_rec*>(raw)->type;
  // Only "B" and "C" rows pass the row test in schedule mode, the one mode with this column, so
  // whatever is not "B" is "C".
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.7s", fmsg(type == 'B' ? "type_B" : "type_C", 0));
}

void schedule_browse_reason(char* text, char* raw) {
  const schedule_browse_extension_cache& x = schedule_browse_extension(*reinterpret_cast<const posched_rec*>(raw));
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s",
                x.found ? field_text(x.extension.suspended_reason, 10).c_str() : fmsg("missing", 0));
}

void schedule_browse_print_status(char* text, char* raw) {
  const schedule_browse_extension_cache& x = schedule_browse_extension(*reinterpret_cast<const posched_rec*>(raw));
  // A zero byte in the field would end the text at once, so it is shown as a blank, as is a
  // missing extension.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%c", x.found && x.extension.print_status ? x.extension.print_status : ' ');
}

void schedule_browse_complete(char* text, char* raw) {
  const schedule_browse_extension_cache& x = schedule_browse_extension(*reinterpret_cast<const posched_rec*>(raw));
  std::snprintf(text, BROWSE_TEXT_SIZE, "%c", x.found && x.extension.complete ? x.extension.complete : ' ');
}

void schedule_browse_supplier_name(char* text, char* raw) {
  const posched_rec& row = *reinterpret_cast<const posched_rec*>(raw);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", field_text(row.supplier, 8).c_str());
  plsupp_rec supplier{};
  const bool found = file_row_or_stop(FileRead(plsupp_file, schedule_browse_lookup_instance, "D", 1, key, 0, &supplier, 0),
                                      "plsupp.m");
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.32s", found ? field_text(supplier.name, 32).c_str() : "");
}

// The columns of the browse; the number of columns.
int schedule_browse_columns(posched_rec& row) {
  const schedule_browse_filters& f = schedule_filters;
  const bool contract_details = f.contracts && UsingDA0534Alias();
  // Columns are numbered from 1 and at is always the next free number, hence the at - 1 returned.
  // Contract mode without the extra details and without supplier, company or buyer filters fills 1
  // to 8 and returns 8.
  int at = 1;
  if (f.contracts) {
    at = browse_column(at, "contract", 10, row.contract);
  } else {
    at = browse_column(at, "schedule", 10, row.contract);
    at = browse_column_fmt(at, "type", 7, schedule_browse_type);
  }
  // The columns are given addresses inside row, so the caller must pass the same record that the
  // browse reads into and keep it alive until the browse ends.
  BrFormat(at++, fmsg("suspended", 0), 'Y', 4, 0, &row.suspended, 0);
  if (contract_details) at = browse_column_fmt(at, "suspended_reason", 10, schedule_browse_reason);
  if (f.company.empty()) at = browse_column(at, "pl_company", 8, row.company);
  if (f.supplier.empty()) {
    at = browse_column(at, "supplier_code", 8, row.supplier);
    at = browse_column_fmt(at, "supplier_name", 32, schedule_browse_supplier_name);
  }
  at = browse_column(at, "description", 20, row.description);
  if (f.buyer.empty()) at = browse_column(at, "user", 8, row.buyer);
  BrFmtJdate(at++, fmsg("expiry_date", 0), 8, &row.expiry_day, 0);
  if (contract_details) {
    at = browse_column_fmt(at, "print_status", 1, schedule_browse_print_status);
    at = browse_column_fmt(at, "complete", 1, schedule_browse_complete);
  }
  return at - 1;
}

// On a server table the browse reads under a condition of the type (the
// contracts, or the schedules) and the buyer, the server passing over the
// other rows; schedule_browse_shown still decides each row. A condition
// refused is told and the browse reads every row. False when none is set.
bool schedule_browse_condition(int handle) {
  if (!DBIsTablefd(handle)) return false;
  const schedule_browse_filters& f = schedule_filters;
  // The schedule condition is wider than the row test, which wants "B" or "C", and the supplier,
  // company and open-only filters are not in it at all; the condition saves reading but cannot
  // replace that test.
  std::string condition = f.contracts ? "type = 'A'" : "type != 'A'";
  if (!f.buyer.empty()) condition += std::string(" and buyer = ") + DBStringToSQL(f.buyer.c_str(), -1);
  if (DBFilter(handle, condition.c_str()) == 0) return true;
  fpopmsg("filter_failed", 0);
  return false;
}

}  // namespace

void schedule_contract_mode(bool contracts) { schedule_filters.contracts = contracts; }
void schedule_filter_supplier(const char* code) { schedule_filters.supplier = schedule_browse_code(code); }
void schedule_filter_company(const char* code) { schedule_filters.company = schedule_browse_code(code); }
void schedule_filter_buyer(const char* code) { schedule_filters.buyer = schedule_browse_code(code); }
void schedule_filter_open_only(bool open_only) { schedule_filters.open_only = open_only; }

// The number is both the starting point and the answer; it is left unchanged when the file cannot
// be opened or the operator leaves without accepting.
int schedule_browse(char* number) {
  const ScopedApp app("pq", "schedule_browse");
  const int handle = FileHandle(posched_file, schedule_browse_instance);
  if (handle < 0) {
    fpopmsg("cannot_open", "posched.m", 0);
    return 0;
  }
  // Emptied so that an extension changed since the last browse is read afresh.
  schedule_extension = schedule_browse_extension_cache{};
  posched_rec row{};
  std::snprintf(row.contract, sizeof row.contract + 1, "%-10.10s", number);
  // The filters must be set by now, because the choice of columns is made here once for the whole
  // browse.
  const int columns = schedule_browse_columns(row);
  BrSelrec(schedule_browse_shown, 0);
  const bool narrowed = schedule_browse_condition(handle);
  browse(columns, handle, row.contract, 10, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  // The condition belongs to the handle, not to this call, so it is lifted before any return to
  // keep it from hiding rows from a later reader.
  if (narrowed) (void)DBFilter(handle, "");
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(number, 11, "%.10s", row.contract);
  return 1;
}

int schedule_pick(const char* buyer, char* number) {
  const bool contracts = schedule_filters.contracts;
  const int choice = pcselbrw(fmsg(contracts ? "part_browse_con" : "part_browse", 0),
                              fmsg(contracts ? "full_browse_con" : "full_browse", 0), nullptr);
  // The choices for part and full browse answer 2 and 3; anything else leaves before the buyer
  // filter is touched.
  if (choice != 2 && choice != 3) return 0;
  const std::string saved = schedule_filters.buyer;
  // The full browse clears the filter even if the caller had set a buyer; the saved one is put
  // back below whatever the browse answers.
  schedule_filters.buyer = choice == 2 ? schedule_browse_code(buyer) : std::string();
  const int chosen = schedule_browse(number);
  schedule_filters.buyer = saved;
  return chosen;
}
