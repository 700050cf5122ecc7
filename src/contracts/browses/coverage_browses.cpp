// Look-ups of coverage groups, of their distinct codes (through a work
// table), and of the contracts that use a group code.
#include "src/contracts/browses/coverage_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/pricing/work_tables.h"

namespace {

// Serves three look-ups on coverage data: groups, distinct group codes and the contracts linked to
// a group. The group window runs in a loop: its F2 routine leaves a new start key in search_state
// and fakes key 2, which makes coverage_group_browse open the window again at that key. The code
// window first copies rbcovgp into a work table keyed by code, then browses that table. The window
// callbacks get little beyond a raw row, so search_state and from_contract carry the limits to
// them and must be set before browse runs.
constexpr int browse_instance = 3;

// One distinct coverage group code in the work table of the code browse.
#pragma pack(push, 1)
struct group_code_row {
  // Ten characters of code and a terminator. The work table is created with key length 10, so this
  // field has to stay first in the row.
  char code[11];
  char description[41];
};
#pragma pack(pop)
// Rows go to the work table as raw bytes, so the layout is pinned: 11 + 41 = 52 with no padding.
static_assert(sizeof(group_code_row) == 52);
static_assert(offsetof(group_code_row, description) == 11);

// The state the running coverage-group window and its search share.
struct CoverageSearch {
  // Selects the search form without a contract and forces the contract part of the search key to
  // blanks.
  int shared_only = 0;
  int fresh = 1;           // the first search of a window starts on empty fields
  std::string currency;    // 3 characters, blank for any
  std::string result_key;  // coverage contract + group of the last search
  char group[11] = "";
  char contract[16] = "";
};
// Replaced as a whole when coverage_group_browse starts, then kept while its window reopens, so a
// second F2 still finds the earlier entries.
CoverageSearch search_state;

// The row key is the coverage contract (15 characters) followed by the group code (10), hence the
// offset 15 in the routines below.
const rbcovgp_rec& group_row(char* row) { return *reinterpret_cast<const rbcovgp_rec*>(row); }
void group_code(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", group_row(row).key + 15); }
void group_contract(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.15s", group_row(row).key); }
// A blank contract part marks a shared group, shown as S; any other contract makes it private,
// shown as P.
void group_kind(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", blank_text(group_row(row).key, 15) ? "S" : "P");
}
void group_description(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.30s", group_row(row).description);
}
void group_currency(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.3s", group_row(row).currency); }
void group_from(char* text, char* row) { BrowseDateText(text, group_row(row).effective_from); }
void group_to(char* text, char* row) { BrowseDateText(text, group_row(row).effective_to); }

int coverage_browses_of_wanted_currency(char* row) {
  return blank_text(search_state.currency.c_str(), 3) ||
         fit_text(group_row(row).currency, 3) == search_state.currency;
}

// F2 in the coverage-group window: the group (and, unless shared only, the
// contract) to go to; F9 ends the window for the browse to start again there.
int coverage_search(char*) {
  ScopedApp app("rb", "system");
  const char* form = search_state.shared_only ? "coverage_search_1" : "coverage_search_2";
  openform(form);
  usekey(form, 0);
  usekey(form, fkey::abandon, "", fkey::accept, "", 0);
  const int key = getfield(form, 1, search_state.fresh, "coverage_group", search_state.group, "S10",
                           "contract_number", search_state.contract, "S15", 0);
  // Shared groups are stored under a blank contract, so the contract is set to 15 spaces whatever
  // it held.
  if (search_state.shared_only) std::snprintf(search_state.contract, sizeof search_state.contract, "%15s", "");
  closform(form);
  if (key == fkey::accept) {
    // Both parts are brought to full width so that the key lines up with the index: group "AB"
    // without a contract gives 15 blanks, "AB" and 8 more blanks. The 2 put into both key
    // variables next is what the caller's loop tests once the window has ended. Any key but F9
    // leaves result_key alone and does not end the window.
    search_state.result_key = fit_text(search_state.contract, 15) + fit_text(search_state.group, 10);
    *Getgotkey() = *Getfnkey() = 2;
    search_state.fresh = 0;
    BrEnsue();
  }
  return 0;
}

// Each group code of rbcovgp.m once into the work table, with the
// description of its first row in key order; false on a storage failure.
bool fill_group_codes(int work) {
  rbcovgp_rec row{};
  char key[121];
  // Starting from 25 blanks puts the shared groups first, as their contract part is blank. If "G1"
  // exists both shared and under contract "C100", the shared row is read first and its description
  // is the one listed.
  std::snprintf(key, sizeof key, "%s", std::string(25, ' ').c_str());
  for (int found = FileReadFrom(rbcovgp_file, browse_instance, 1, key, &row); found;
       found = FileRead(rbcovgp_file, browse_instance, "N", 1, key, 0, &row, 0)) {
    group_code_row code{};
    std::snprintf(code.code, sizeof code.code, "%.10s", row.key + 15);
    char code_key[121];
    std::snprintf(code_key, sizeof code_key, "%s", code.code);
    // Found means the code is already listed and the row is skipped; missing means it is new. Any
    // other status is a storage failure and stops the fill, so it cannot pass for a new code.
    const int listed = dbi_read(work, readmode::exact, code_key, 1, 0, nullptr, 0);
    if (listed == dbstatus::ok) continue;
    if (listed != dbstatus::missing) return false;
    std::snprintf(code.description, sizeof code.description, "%s", row.description);
    if (dbi_write(work, &code, sizeof code, 1) != dbstatus::ok) return false;
  }
  // The read loop stops in the same way at the end of the file and on an error, and just the
  // status tells them apart. It has to be taken here, before another file call can change it.
  // Missing is accepted too, so an empty group file gives an empty list and no failure.
  const int ended = *Geterrcode();
  return ended == dbstatus::end_of_file || ended == dbstatus::missing || ended == dbstatus::ok;
}

// Short description of the group row a contract links (coverage contract of
// the row + group).
void linked_group_description(char* text, char* row) {
  const auto* link = reinterpret_cast<const rbcontc_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s",
                CoverageGroupDescription(link->coverage_contract, std::string(link->key + 15, 10).c_str(), 0));
}

// Reads the header of the link's contract, the first 15 key characters. The status and name
// columns each call it, so a displayed row costs two reads.
rbconth_rec coverage_browses_header_of(const rbcontc_rec* link) {
  rbconth_rec header{};
  FileGetRow(rbconth_file, 1, std::string(link->key, 15).c_str(), &header, nullptr, 0, 0);
  return header;
}

void link_group(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", row + 15); }
void link_contract(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.15s", row); }
void link_status(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", coverage_browses_header_of(reinterpret_cast<rbcontc_rec*>(row)).contract_status);
}
void link_customer_name(char* text, char* row) {
  const rbconth_rec header = coverage_browses_header_of(reinterpret_cast<rbcontc_rec*>(row));
  // A blank customer gives a blank name without a customer look-up.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", blank_text(header.customer, 8) ? "" : CustomerName(header.customer, 0));
}

// Set by group_contracts_browse before its window opens; empty means no contract is hidden.
std::string from_contract;
int coverage_browses_from_given_contract(char* row) { return from_contract.empty() || std::string(row, 15) >= from_contract; }

}  // namespace

bool group_contracts_browse(char* contract, const char* first_group, const char* last_group, int quick) {
  from_contract = blank_text(contract, 15) ? "" : fit_text(contract, 15);
  rbcontc_rec row{};
  int at = browse_column_fmt(1, "coverage_group", 10, link_group);
  at = browse_column_fmt(at, "contract", 15, link_contract);
  at = browse_column_fmt(at, "con_stat_br_mess", 3, link_status);
  at = browse_column_fmt(at, "name", 32, link_customer_name);
  at = browse_column_fmt(at, "description", 40, linked_group_description);
  // The range covers the group code alone, so the lower contract limit is applied as a row filter.
  // The same code for first and last narrows the window to that one group.
  brrange(fit_text(first_group, 10).c_str(), fit_text(last_group, 10).c_str());
  if (!from_contract.empty()) BrSelrec(coverage_browses_from_given_contract, 0);
  QuickExitOffer(quick);
  char start[121];
  std::snprintf(start, sizeof start, "%s", fit_text(first_group, 10).c_str());
  browse(at - 1, FileHandle(rbcontc_file, browse_instance), start, 10, 2, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return false;
  std::snprintf(contract, 16, "%.15s", row.key);
  return true;
}

bool coverage_group_browse(char* group, const char* contract, char* contract_out, const char* currency,
                           int shared_only, int no_range, int quick) {
  // Clears the entries and result key of an earlier window before the new limits go in.
  search_state = CoverageSearch{};
  search_state.shared_only = shared_only;
  search_state.currency = fit_text(currency, 3);
  // With shared groups only, the given contract is ignored and the key starts with 15 blanks.
  std::string start = fit_text(shared_only ? "" : contract, 15) + fit_text(group, 10);
  rbcovgp_rec row{};
  for (;;) {
    // Each pass opens a new window, so columns, range, filter and F2 routine are all given again.
    int at = browse_column_fmt(1, "coverage_group", 10, group_code);
    if (!shared_only) at = browse_column_fmt(at, "contract_number", 15, group_contract);
    at = browse_column_fmt(at, "private_shared", 2, group_kind);
    at = browse_column_fmt(at, "description", 30, group_description);
    at = browse_column_fmt(at, "currency", 3, group_currency);
    at = browse_column_fmt(at, "effective_from_S", 25, group_from);
    at = browse_column_fmt(at, "effective_to_S", 25, group_to);
    // Shared only: both limits begin with 15 blanks and the group part runs from blanks to the
    // highest character, so a key with a contract falls outside. Otherwise the range runs from the
    // empty key up to the highest contract, unless the caller asked for no range.
    if (shared_only)
      brrange((std::string(15, ' ') + std::string(10, ' ')).c_str(),
              (std::string(15, ' ') + std::string(10, '\xff')).c_str());
    else if (!no_range)
      brrange("", (std::string(15, '\xff') + std::string(10, ' ')).c_str());
    BrSelrec(coverage_browses_of_wanted_currency, 0);
    brfunc(fkey::lookup, coverage_search);
    QuickExitOffer(quick);
    char key[121];
    std::snprintf(key, sizeof key, "%s", start.c_str());
    browse(at - 1, FileHandle(rbcovgp_file, browse_instance), key, 26, 1, reinterpret_cast<char*>(&row),
           sizeof row);
    // Key 2 comes from a completed search and starts another pass at its key; any other key ends
    // the loop and is judged below.
    if (*Getfnkey() != 2) break;
    start = search_state.result_key;
  }
  if (!BrowseChosen(quick)) return false;
  std::snprintf(group, 11, "%.10s", row.key + 15);
  // For a shared group this hands back 15 blanks, not an empty string.
  if (contract_out) std::snprintf(contract_out, 16, "%.15s", row.key);
  return true;
}

bool coverage_code_browse(char* group) {
  NamedWorkTable work;
  char name[32];
  std::snprintf(name, sizeof name, "rbv%05d.t", uniqueno());
  // The table belongs to the local work object, which must outlive the window that reads through
  // its handle. A negative result means the table could not be created.
  if (work.create(name, sizeof(group_code_row), 10, true, true) < 0) {
    fpopmsg("no_workfile", 0);
    return false;
  }
  // Every path from here has to call popdown once: the failure path before its message, the normal
  // path before the window opens.
  popup(fmsg("searching", 0), 0);
  const bool filled = fill_group_codes(work.handle());
  if (!filled) {
    popdown();
    fpopmsg("no_workfile", 0);
    return false;
  }
  // The columns point into this row and browse fills it, so it holds the chosen code afterwards.
  group_code_row chosen{};
  int at = browse_column(1, "coverage_group", 10, chosen.code);
  at = browse_column(at, "description", 40, chosen.description);
  char start[121];
  std::snprintf(start, sizeof start, "%s", fit_text(group, 10).c_str());
  popdown();
  browse(at - 1, work.handle(), start, 11, 1, reinterpret_cast<char*>(&chosen), sizeof chosen);
  // No quick exit is offered in this window, so F9 alone counts as a choice.
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return false;
  std::snprintf(group, 11, "%.10s", chosen.code);
  return true;
}
