// The budget availability of nominal codes and its look-up window.
#include "src/purchasing/coding/budget_browse.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/hyphenated_code.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/budget_table.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/datafile/code_structure.h"

namespace {

// Works out what a nominal code has left to spend and offers the codes with those figures in a
// look-up window. The sources are opened first, which settles from the system keys the tables and
// the year that count; the figure functions then read through them, and closing releases what was
// opened. The window's column functions receive just a text buffer and a row, so they reach the
// sources through one shared pointer that is set for the duration of the browse. Each figure is
// read afresh for the row being drawn.
constexpr int code_width = 16;
constexpr std::size_t commitment_prefix = 37;
constexpr int this_year_movements = 5;   // amounts from offset 272
constexpr int next_year_movements = 42;  // amounts from offset 568

// The name is appended directly, so the directory must already end in its separator. The handle
// starts at -1, which the figure functions take as no table.
int open_in(const nl_coding& context, const char* name) {
  int handle = -1;
  AOpen((std::string(context.directory) + name).c_str(), nullptr, 0, &handle, 0, 0);
  return handle;
}

// The first row at or after the key; status as the table's.
int read_from(int handle, char* key, void* row, int length) {
  // Only a missing exact match moves on to the next row. Any other failure is returned as it is,
  // so that callers can tell a broken read from the end of the rows.
  const int status = ARead(handle, readmode::exact, key, 1, 0, row, length);
  if (status != dbstatus::missing) return status;
  return ARead(handle, readmode::next, key, 1, 0, row, length);
}

// Blank padding to the full 16 characters keeps the prefix comparisons exact: "1000" followed by
// 12 blanks does not match the rows of "10001".
std::string padded_code(const char* code) {
  char text[code_width + 1];
  std::snprintf(text, sizeof text, "%-16.16s", code);
  return text;
}

// Whether the budget table holds rows of the budget code. A table that
// cannot be read does not say the code has none: such a read answers yes,
// and the budget columns then show the failure themselves.
bool budget_rows_exist(int handle, const char* budget_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", budget_code);
  nlforc_rec row{};
  const int status = read_from(handle, key, &row, sizeof row);
  if (status < 0) return !dbstatus::no_row(status);
  // The read may have landed on a later budget code's row, so the first four characters decide.
  return std::strncmp(row.key, key, 4) == 0;
}

// A read that ends a walk of the code's rows: at their end, or failed.
void note_failure(int status, bool* unreadable) {
  // The flag is only ever raised, never cleared. Callers must start it at false, and can then pass
  // one flag through several reads.
  if (status < 0 && !dbstatus::no_row(status) && unreadable) *unreadable = true;
}

// Walks the rows whose key begins with the padded code. "C" rows add their outstanding value; "J"
// rows add their full value, but for kind "C" only when outstanding_only is off. Other types add
// nothing.
double history_commitments(const po_budget_sources& sources, const std::string& code, bool* unreadable) {
  double total = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  nlcohis_rec row{};
  int status = read_from(sources.commitment_handle, key, &row, sizeof row);
  // The loop has no step of its own because each pass picks its next read: the following row, or a
  // jump past the current commitment.
  for (; status >= 0 && std::strncmp(row.key1, code.c_str(), code_width) == 0;) {
    const char type = row.type[0];
    if (type == 'C') total += row.base_outstanding;
    if (type == 'J' && (sources.commitment_kind == 'G' || !sources.outstanding_only)) total += row.base_value;
    if (sources.commitment_kind == 'G' || type == 'J') {
      status = ARead(sources.commitment_handle, readmode::next, key, 1, 0, &row, sizeof row);
      continue;
    }
    // The rest of this commitment's history is not counted.
    std::snprintf(key, sizeof key, "%.37s~", row.key1);
    // The tilde sorts after letters, digits and blanks in ASCII, so this key stands behind such
    // rows sharing the first 37 characters. If a commitment's first row is a "C" row with 50
    // outstanding, 50 is added and the read lands on the next commitment.
    status = read_from(sources.commitment_handle, key, &row, sizeof row);
  }
  note_failure(status, unreadable);
  return total;
}

// Unlike the history, each row here counts in full, so the walk simply reads on until the code
// changes.
double requisition_commitments(const po_budget_sources& sources, const std::string& code, bool* unreadable) {
  double total = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  nlpocom_rec row{};
  int status = read_from(sources.commitment_handle, key, &row, sizeof row);
  for (; status >= 0 && std::strncmp(row.key1, code.c_str(), code_width) == 0;
       status = ARead(sources.commitment_handle, readmode::next, key, 1, 0, &row, sizeof row))
    total += row.base_value;
  note_failure(status, unreadable);
  return total;
}

// The browse's sources and the structure of the codes it offers.
struct BrowseState {
  po_budget_sources sources;
  int structure[kCodeSegments] = {};
};
// Set only while the browse runs. The row filter and the column functions use it unchecked, so
// they must not be called outside the browse.
BrowseState* shown = nullptr;

// Returns 1 to offer the row and 0 to leave it out. The code must fit the structure, and the
// posting type must be Y or G in either case.
int code_offered(char* row) {
  const auto* master = reinterpret_cast<const nlmast_rec*>(row);
  char code[code_width + 2];
  std::snprintf(code, sizeof code, "%.16s", master->code);
  if (code_structure_check(code, shown->structure, code_width) != 0) return 0;
  const char flag = static_cast<char>(std::toupper(static_cast<unsigned char>(master->posting_type[0])));
  return flag == 'Y' || flag == 'G';
}

// An amount whose rows could not all be read shows the failure, not a
// figure that would pass for the code's own.
void print_amount(char* text, double amount, bool unreadable) {
  if (unreadable)
    std::snprintf(text, BROWSE_TEXT_SIZE, "%20s", fmsg("budget_unreadable", 0));
  else
    std::snprintf(text, BROWSE_TEXT_SIZE, "%20.5f", amount);
}
void budget_column(char* text, char* row) {
  bool unreadable = false;
  const double budget = po_code_budget(shown->sources, reinterpret_cast<const nlmast_rec*>(row)->code, &unreadable);
  print_amount(text, budget, unreadable);
}
void commitment_column(char* text, char* row) {
  bool unreadable = false;
  const double commitments =
      po_code_commitments(shown->sources, reinterpret_cast<const nlmast_rec*>(row)->code, &unreadable);
  print_amount(text, commitments, unreadable);
}
void movement_column(char* text, char* row) { print_amount(text, po_code_movements(shown->sources, row), false); }
// Budget less commitments and movements: 1000 with 200 committed and 300 moved shows 500. Both
// reads share one flag, so a failure of either replaces the figure with the message.
void available_column(char* text, char* row) {
  const char* code = reinterpret_cast<const nlmast_rec*>(row)->code;
  bool unreadable = false;
  const double budget = po_code_budget(shown->sources, code, &unreadable);
  const double commitments = po_code_commitments(shown->sources, code, &unreadable);
  print_amount(text, budget - (commitments + po_code_movements(shown->sources, row)), unreadable);
}

}  // namespace

// The structure is reset before anything is opened, so sources still open must be closed before
// they are passed in again.
bool po_budget_sources_open(const nl_coding& context, po_budget_sources* sources) {
  *sources = po_budget_sources{};
  std::snprintf(sources->budget_code, sizeof sources->budget_code, "%.4s", SysKeyValue("NLBUDCODE", "10"));
  sources->budget_handle = open_in(context, "nlforc.m");
  sources->outstanding_only = !UsingDA0585();
  sources->next_year = UsingDA0585() && full_year(SysKeyInt("NLYEAR", "10")) < full_year(SysKeyInt("PLYEAR", "10"));
  if (sources->next_year) {
    char next[5];
    std::snprintf(next, sizeof next, "%.4s", SysKeyValue("NLBUDNEXT", "10"));
    // The next year's budget code is taken only when the table holds rows for it. Otherwise the
    // operator is told and the code from NLBUDCODE stays in use.
    if (budget_rows_exist(sources->budget_handle, next))
      std::snprintf(sources->budget_code, sizeof sources->budget_code, "%s", next);
    else
      fpopmsg("system_key_invalid", "NLBUDNEXT", 0);
  }
  if (!UsingDA0269()) {
    sources->commitment_kind = 'R';
    sources->commitment_handle = open_in(context, "nlpocom.m");
  } else if (!UsingDA0585()) {
    // The kind keeps its default 'C' here, set by the reset above.
    sources->commitment_handle = open_in(context, "nlcohis.m");
  } else {
    const std::string choice = SysKeyValue("PONLDEFCOM", "10");
    if (choice != "C" && choice != "G") {
      fpopmsg("invdefcomm", 0);
      // The budget table is already open at this point and must be released before the refusal.
      po_budget_sources_close(sources);
      return false;
    }
    sources->commitment_kind = choice[0];
    // This handle comes from FileHandle, not from an open made here. Returning before
    // own_commitment_handle is set keeps the close function from closing it.
    sources->commitment_handle = FileHandle(choice == "C" ? nlcohis_file : nlcohisg_file, 1);
    return true;
  }
  sources->own_commitment_handle = true;
  return true;
}

// Both handles end at -1, so a second call closes nothing and later figure calls give 0.
void po_budget_sources_close(po_budget_sources* sources) {
  if (sources->budget_handle >= 0) dbi_close(sources->budget_handle, 0);
  if (sources->own_commitment_handle && sources->commitment_handle >= 0) dbi_close(sources->commitment_handle, 0);
  sources->budget_handle = sources->commitment_handle = -1;
}

double po_code_budget(const po_budget_sources& sources, const char* code, bool* unreadable) {
  if (sources.budget_handle < 0) return 0;
  char key[121];
  // The key is the budget code in 4 characters and the nominal code in 16, each blank-padded: "B1"
  // and "1000" give "B1", two blanks, "1000" and 12 blanks.
  std::snprintf(key, sizeof key, "%-4.4s%-16.16s", sources.budget_code, code);
  nlforc_rec row{};
  const int status = ARead(sources.budget_handle, readmode::exact, key, 1, 0, &row, sizeof row);
  // A code without a budget row also gives 0, but only a genuine read failure raises the flag.
  if (status < 0) {
    note_failure(status, unreadable);
    return 0;
  }
  double total = row.further_budget;
  for (double budget : row.period_budgets) total += budget;
  return total;
}

double po_code_commitments(const po_budget_sources& sources, const char* code, bool* unreadable) {
  if (sources.commitment_handle < 0) return 0;
  const std::string key = padded_code(code);
  return sources.commitment_kind == 'R' ? requisition_commitments(sources, key, unreadable)
                                        : history_commitments(sources, key, unreadable);
}

double po_code_movements(const po_budget_sources& sources, const void* master) {
  const auto* row = static_cast<const nlmast_rec*>(master);
  // Sums 18 consecutive amounts: indexes 5 to 22 for this year, or 42 to 59 for the next.
  const int first = sources.next_year ? next_year_movements : this_year_movements;
  double total = 0;
  for (int period = 0; period < 18; ++period) total += row->amounts[first + period];
  return total;
}

int po_budget_browse(nl_coding* context, char* code) {
  ScopedApp app("pq", "requisition_entry");
  BrowseState state;
  for (int i = 0; i < kCodeSegments; ++i) state.structure[i] = context->code_structure[i];
  if (!po_budget_sources_open(*context, &state.sources)) return 1;
  // One element longer than the structure, so the pattern handed to hyphenate_code ends in a zero.
  int pattern[kCodeSegments + 1] = {};
  for (int i = 0; i < kCodeSegments; ++i) pattern[i] = state.structure[i];
  char start[hyphenated_code_limit + 1] = "";
  char bare[32];
  std::snprintf(bare, sizeof bare, "%.17s", code);
  hyphenate_code(start, bare, pattern, "I");
  nlmast_rec master{};
  nominal_code_key(master.code, start);
  // Must be set before the browse starts, since drawing and filtering rows go through it. It is
  // cleared again afterwards because state lives only in this call.
  shown = &state;
  browse_column(1, "code", 17, master.code);
  browse_column_fmt(2, "budget", 31, budget_column);
  browse_column_fmt(3, UsingDA0585() ? "outscom" : "commed", 31, commitment_column);
  browse_column_fmt(4, "movement_amount", 31, movement_column);
  browse_column_fmt(5, "avail_budget", 31, available_column);
  BrTitle(fmsg("posting_codes", 0));
  BrSelrec(code_offered, 0);
  // The master row serves twice: its code is the starting key, and the browse reads rows into it,
  // which is where the chosen code is found afterwards.
  browse(5, context->master_handle, master.code, 18, 1, reinterpret_cast<char*>(&master),
         static_cast<int>(sizeof master));
  shown = nullptr;
  const int got_key = *Getgotkey();
  // The caller's code changes only on key 9; any other key leaves it as it was.
  if (got_key == 9) std::snprintf(code, 17, "%.16s", master.code);
  po_budget_sources_close(&state.sources);
  return got_key;
}
