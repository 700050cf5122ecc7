// The maintenance of a code hierarchy: the browse of top-level codes and the
// browses of each node's members, with search, add, copy, delete and the
// hand-over of chosen codes to the caller.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/hierarchy/hierarchy.h"
#include "src/common/hierarchy/hierarchy_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

using namespace hierarchy;

namespace {

constexpr int hierarchy_maintain_key_length = 2 * hier_code_length;
constexpr int tag_limit = 200;

struct Maintenance {
  HierSelect select = nullptr;
  HierChoose choose = nullptr;
  HierDelete deleted = nullptr;
  int level = 0;
  bool filtered = false;  // the top browse shows only codes that are no one's member
};

Maintenance& state() {
  static Maintenance m;
  return m;
}

void hier_code_text(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", reinterpret_cast<hier_row*>(row)->member);
}

// A top-level code that is no one's member: an exact read by its code on
// key 2, then one read on, ends the table or gives another code. A table
// that fails cannot tell a top code from a member, and the list would show
// or hide the code on a guess: the run ends naming the table.
int hier_top_filter(char* data) {
  const auto* row = reinterpret_cast<const hier_row*>(data);
  const std::string code(row->member, hier_code_length);
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  hier_row other{};
  const int handle = table_handle();
  const char* table = DBTableNamefd(handle);
  // Positioned on the code's own row (by key 2 it is always there).
  row_or_stop(ARead(handle, readmode::exact, key, 2, lockflag::none, &other, sizeof other), table);
  if (!row_or_stop(ARead(handle, readmode::next, key, 2, lockflag::none, &other, sizeof other), table)) return 1;
  return std::memcmp(other.member, code.data(), hier_code_length) != 0;
}

bool confirmed(const char* list) {
  allowkey(fkey::abandon, fkey::f5, 0);
  WRecordSourceLocation("GETKEY", "hierarchy", __LINE__);
  return poplist(fmsg(list, 0), 0) == fkey::f5;
}

std::string member_code(const hier_row& row) { return std::string(row.member, hier_code_length); }

// Reads the row again under its lock. A row another user holds is waited
// for within the bound when nobody can be asked; at a terminal it is not
// waited for: the operator is told and may try again. The read's status.
int read_locked(hier_row* row) {
  LockWait wait("hierarchy code " + trimmed_right(member_code(*row)));
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%.10s%.10s", row->parent, row->member);
    const int status = ARead(table_handle(), readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    if (status != dbstatus::locked || run_attended() || !wait.again()) return status;
  }
}

// Deletes the row, with all the code's member rows first when asked, in one
// transaction: all of them or none. A row gone meanwhile is passed over. A
// row held by another user, or a table that fails, deletes nothing and is
// told once the transaction has ended; then the caller's routine hears of
// each row deleted.
void delete_rows(const hier_row& row, bool with_members) {
  std::vector<hier_row> deleted;
  std::string held_code, failure;
  bool failed = false;
  {
    TransactionScope together;
    std::vector<hier_row> rows;
    // Members that could not all be read are not deleted in part.
    failed = with_members && !members_of(member_code(row), rows);
    rows.push_back(row);
    for (std::size_t i = 0; i < rows.size() && !failed; ++i) {
      hier_row& one = rows[i];
      int status = read_locked(&one);
      if (dbstatus::no_row(status)) continue;
      if (status >= 0) status = AErase(table_handle());
      if (status == dbstatus::locked) held_code = trimmed_right(member_code(one));
      failed = status < 0;
      if (!failed) deleted.push_back(one);
    }
    failed = failed || !together.commit();
    if (failed) failure = dbi_error_text();
  }
  if (!held_code.empty()) {
    fpopmsg("code_held", held_code.c_str(), 0);
  } else if (failed) {
    fpopmsg("not_deleted", failure.c_str(), 0);
  } else {
    for (hier_row& gone : deleted) Application::call_caller(state().deleted, &gone);
  }
}

// Writes the rows in one transaction: all of them or none. The refusal is
// told once the transaction has ended: "duplicate_record" for a key that is
// there already, "not_written" with the reason for a table that fails.
bool write_rows(const std::vector<hier_row>& rows) {
  int status = dbstatus::ok;
  std::string failure;
  {
    TransactionScope together;
    for (const hier_row& row : rows)
      if ((status = AWrite(table_handle(), &row, sizeof row, 0)) < 0) break;
    if (status < 0)
      failure = dbi_error_text();
    else if (!together.commit())
      status = dbstatus::error, failure = dbi_error_text();
  }
  if (status == dbstatus::duplicate)
    fpopmsg("duplicate_record", 0);
  else if (status < 0)
    fpopmsg("not_written", failure.c_str(), 0);
  return status >= 0;
}

// Asks a code on form "browse_search" until F1 or F9; the key to show the
// browse from (under the parent), empty when the operator left.
std::string hier_search(const std::string& parent, const char* prompt) {
  openform("browse_search");
  putfield("browse_search", "prompt", fmsg(prompt, 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  char code[hier_code_length + 1] = "";
  for (;;) {
    WRecordSourceLocation("GETFIELD", "hierarchy", __LINE__);
    getfield("browse_search", 1, 1, "code", code, "S10", 0);
    if (*Getfnkey() == fkey::abandon || *Getfnkey() == fkey::accept) break;
    bell();  // only F1 or F9 leaves the search
  }
  setkeys(0);
  closform("browse_search");
  if (*Getfnkey() != fkey::accept) return "";
  return padded(parent.c_str()) + padded(code);
}

// The member code (under the caption) and the description of the row.
void columns(const char* first_caption, hier_row& row) {
  const std::string code = fmsg(first_caption, 0), description = fmsg("hierarchy_desc", 0);
  BrFormat(1, code.c_str(), 'S', hier_code_length, 0, nullptr, 0);
  brfmtfld(1, hier_code_text);
  BrFormat(2, description.c_str(), 'S', 20, 0, row.description, 0);
}

// Shows the browse set up so far from the start key, with its prompt lines
// and the keys that end it; the start moves to the row the operator left on.
// The key that ended it.
int run_browse(hier_row& row, std::string& start, const char* second_prompt, std::initializer_list<int> keys) {
  brmsg(1, fmsg("browse_list_1", 0));
  brmsg(2, fmsg(second_prompt, 0));
  for (int key : keys) brfunc(key, brhold);
  char key[121];
  std::snprintf(key, sizeof key, "%s", start.c_str());
  WRecordSourceLocation("GETKEY", "hierarchy", __LINE__);
  browse(2, table_handle(), key, hierarchy_maintain_key_length, 1, reinterpret_cast<char*>(&row), sizeof row);
  start = std::string(row.parent, hier_code_length) + row.member;
  return *Getfnkey();
}

// Each tagged top-level code is added as a member of the node, all in one
// transaction: a code gone meanwhile is passed over, and so is one already
// a member here or refused by the member checks (each told); a table that
// fails on any of them adds none, with the reason.
void hier_add_tagged(const std::string& node) {
  hier_row row{};
  BrSelect(0, tag_limit, 0, 0);
  columns("hierarchy_code", row);
  const std::string low(hierarchy_maintain_key_length, ' ');
  brrange(low.c_str(), (padded("") + HighChar(hier_code_length)).c_str());
  BrTitle(fmsg("top_hierarchies", 0));
  char start[121];
  std::snprintf(start, sizeof start, "%s", low.c_str());
  browse(2, table_handle(), start, hierarchy_maintain_key_length, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return;
  std::vector<hier_row> rows;
  Application application;
  for (int i = 0; const char* key = brselkey(i); ++i) {
    const std::string code(key + hier_code_length, hier_code_length);
    hier_row top{}, there{};
    const int listed = read_row(padded(""), code, &top);
    const int member = listed == 1 ? read_row(padded(node.c_str()), code, &there) : 0;
    if (listed < 0 || member < 0) {
      fpopmsg("table_failed", dbi_error_text(), 0);
      return;
    }
    if (listed == 0) continue;  // gone meanwhile
    if (member == 1) {
      fpopmsg("duplicate_record", 0);
      continue;
    }
    hier_row row{};
    const int accepted = member_row(padded(node.c_str()), top.member, top.description, &row);
    if (accepted < 0) return;
    if (accepted > 0) rows.push_back(row);
  }
  if (!rows.empty()) (void)write_rows(rows);
}

void hier_member_browse(const hier_row& node);

// Opens a node: a code without members first gets one, and its top-level
// row when it has none, both in one transaction; then its members are
// browsed.
void hier_open_node(const hier_row& node) {
  const std::string code(node.member, hier_code_length);
  if (hier_is_leaf(code.c_str(), table_handle())) {
    std::vector<hier_row> rows(1);
    {
      Application application;
      if (member_row(code, "", "", &rows[0]) <= 0) return;
    }
    hier_row top{};
    const int found = read_row(padded(""), code, &top);
    if (found < 0) {
      fpopmsg("table_failed", dbi_error_text(), 0);
      return;
    }
    if (found == 0) rows.push_back(make_row("", code.c_str(), node.description));
    if (!write_rows(rows)) return;
  }
  hier_member_browse(node);
}

void hier_member_browse(const hier_row& node) {
  Maintenance& m = state();
  ++m.level;
  const std::string code(node.member, hier_code_length);
  std::string start = code;
  for (;;) {
    hier_row row{};
    columns("top_code", row);
    brrange((code + std::string(hier_code_length, ' ')).c_str(), (code + HighChar(hier_code_length)).c_str());
    char level[12];
    std::snprintf(level, sizeof level, "%d", m.level);
    BrTitle(fmsg("hierarchy", code.c_str(), node.description, level, 0));
    const int pressed =
        run_browse(row, start, "browse_list_2d", {fkey::lookup, fkey::f5, fkey::f8, fkey::f12, fkey::f13});
    if (pressed == fkey::abandon) break;
    if (pressed == fkey::lookup) {
      const std::string found = hier_search(code, "search_member");
      if (!found.empty()) start = found;
    } else if (pressed == fkey::f5) {
      if (confirmed("list_15m")) delete_rows(row, false);
      break;
    } else if (pressed == fkey::f8) {
      hier_add_member(code.c_str(), "", "");
    } else if (pressed == fkey::f12) {
      hier_add_tagged(code);
    } else if (pressed == fkey::f13) {
      if (HierHasChildren(&row))
        fpopmsg("not_lowest_level", 0);
      else
        Application::call_caller(m.select, &row);
    } else if (pressed == fkey::accept) {
      Application::call_caller(m.choose, &row, m.level);
    }
  }
  --m.level;
}

// The node's members are written again under a new top-level code asked
// first: the new code's row and its members in one transaction. A copy that
// would close a cycle writes nothing.
void hier_copy_top(const hier_row& source) {
  hier_row top{};
  if (!ask_top(&top)) return;
  const std::string code = member_code(top);
  std::vector<hier_row> members;
  if (!members_of(member_code(source), members)) {
    fpopmsg("table_failed", dbi_error_text(), 0);
    return;
  }
  std::vector<hier_row> rows{top};
  for (const hier_row& member : members) {
    const hier_row copy = make_row(code, member.member, member.description);
    // The rows copied so far hang under the new code, which the cycle check
    // stops at: checked before any is written, each answers as after them.
    const int cycle = code == member_code(member) ? 1 : closes_cycle(&copy, 1);
    if (cycle < 0) fpopmsg("table_failed", dbi_error_text(), 0);
    if (cycle > 0) fpopmsg("copy_recursive", 0);
    if (cycle) return;
    rows.push_back(copy);
  }
  write_rows(rows);
}

void delete_code(const hier_row& top) {
  if (confirmed("list_15n")) delete_rows(top, true);
}

void hier_top_browse() {
  Maintenance& m = state();
  std::string start(hierarchy_maintain_key_length, ' ');
  for (;;) {
    hier_row row{};
    columns("hierarchy_code", row);
    brrange(std::string(hierarchy_maintain_key_length, ' ').c_str(), (padded("") + HighChar(hier_code_length)).c_str());
    if (m.filtered) {
      BrTitle(fmsg("top_hierarchies", 0));
      BrSelrec(hier_top_filter, 0);
    } else {
      BrTitle(fmsg("hierarchy_nodes", 0));
    }
    switch (run_browse(row, start, "browse_list_2", {fkey::lookup, fkey::f5, fkey::f8, fkey::f11, fkey::f12})) {
      case fkey::abandon: return;
      case fkey::lookup: {
        const std::string found = hier_search("", "search_top");
        if (!found.empty()) start = found;
        break;
      }
      case fkey::f5: delete_code(row); break;
      case fkey::f8: hier_add_top(nullptr); break;
      case fkey::f11: hier_copy_top(row); break;
      case fkey::f12: m.filtered = !m.filtered; break;
      case fkey::accept: hier_open_node(row); break;
      default: break;
    }
  }
}

}  // namespace

void hier_maintain(int handle, const char* start_code, int, HierSelect select, HierChoose choose,
                   HierDelete deleted) {
  Application application;
  table_handle() = handle;
  Maintenance& m = state();
  m = Maintenance{select, choose, deleted, 0, false};
  if (start_code && start_code[std::strspn(start_code, " ")] != '\0') {
    hier_row node{};
    const int found = read_row(padded(""), padded(start_code), &node);
    if (found < 0) {
      fpopmsg("table_failed", dbi_error_text(), 0);
      return;
    }
    if (found == 0) node = make_row("", start_code, "");
    hier_open_node(node);
    return;
  }
  char key[121] = "";
  hier_row first{};
  const int status = ARead(handle, readmode::first, key, 1, lockflag::none, &first, sizeof first);
  if (read_failed(status)) aborterr(fmsg("table_failed", dbi_error_text(), 0));
  if (status < 0 && !hier_add_top(nullptr)) finish(0);
  hier_top_browse();
}
