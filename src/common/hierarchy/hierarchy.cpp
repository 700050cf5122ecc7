// Code hierarchies: the member checks, the cycle check and adding rows.
#include "src/common/hierarchy/hierarchy.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/hierarchy/hierarchy_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace hierarchy {

int& table_handle() {
  static int handle = -1;
  return handle;
}

std::string padded(const char* code) {
  char text[hier_code_length + 1];
  std::snprintf(text, sizeof text, "%-10.10s", code ? code : "");
  return text;
}

hier_row make_row(const std::string& parent, const char* code, const char* description) {
  hier_row row{};
  std::memcpy(row.parent, padded(parent.c_str()).data(), hier_code_length);
  std::snprintf(row.member, sizeof row.member, "%s", padded(code).c_str());
  std::snprintf(row.description, sizeof row.description, "%.20s", description ? description : "");
  return row;
}

bool members_of(const std::string& code, std::vector<hier_row>& members) {
  members.clear();
  const int handle = table_handle();
  char key[121];
  std::snprintf(key, sizeof key, "%s", padded(code.c_str()).c_str());
  hier_row row{};
  // Positioned on the code: no row of that key is the usual answer.
  if (read_failed(ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, sizeof row))) return false;
  for (;;) {
    const int status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
    if (status < 0) return !read_failed(status);
    if (std::memcmp(row.parent, padded(code.c_str()).data(), hier_code_length) != 0) return true;
    members.push_back(row);
  }
}

int read_row(const std::string& parent, const std::string& member, hier_row* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s%s", padded(parent.c_str()).c_str(), padded(member.c_str()).c_str());
  const int status = ARead(table_handle(), readmode::exact, key, 1, lockflag::none, row, sizeof *row);
  return status >= 0 ? 1 : dbstatus::no_row(status) ? 0 : status;
}

namespace {
int depth = 0;
char caller[APPSTATE_SIZE];
}  // namespace

Application::Application() {
  saveapp(saved_);
  if (depth++ == 0) std::memcpy(caller, saved_, sizeof caller);
  setapp("ce", "hierarchy", 0);
}

Application::~Application() {
  --depth;
  restapp(saved_);
}

void Application::call_caller(void (*routine)(hier_row*), hier_row* row) {
  if (!routine) return;
  char ours[APPSTATE_SIZE];
  saveapp(ours);
  restapp(caller);
  routine(row);
  restapp(ours);
}

void Application::call_caller(void (*routine)(hier_row*, int), hier_row* row, int level) {
  if (!routine) return;
  char ours[APPSTATE_SIZE];
  saveapp(ours);
  restapp(caller);
  routine(row, level);
  restapp(ours);
}

}  // namespace hierarchy

using namespace hierarchy;

namespace {

// The walk of the cycle check: 1 when the target lies below the member, 0
// when not, -1 when the table failed on the way. Each code is walked once,
// so rows that already loop cannot make it endless.
int target_below(const std::string& member, const std::string& target, std::set<std::string>& walked) {
  if (!walked.insert(member).second) return 0;
  std::vector<hier_row> members;
  if (!members_of(member, members)) return -1;
  for (const hier_row& row : members) {
    const std::string code(row.member, hier_code_length);
    if (code == target) return 1;
    if (const int below = target_below(code, target, walked)) return below;
  }
  return 0;
}

std::string& cycle_target() {
  static std::string target;
  return target;
}

// Asks code and description on form "main" until both are given; false when
// the operator leaves with F1.
bool ask_code(char* code, char* description) {
  openform("main");
  fkeys(fmsg("list_129", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  bool given = false;
  for (int first = 1;; first = 0) {
    WRecordSourceLocation("GETFIELD", "hierarchy", __LINE__);
    getfield("main", 1, first, "code", code, "S10", "desc", description, "S20", 0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() != fkey::accept) continue;
    if (blank(code)) {
      fpopmsg("code_not_blank", 0);
    } else if (blank(description)) {
      fpopmsg("desc_not_blank", 0);
    } else {
      given = true;
      break;
    }
  }
  setkeys(0);
  closform("main");
  return given;
}

int add_row(const std::string& parent, const char* code, const char* description, hier_row* added) {
  hier_row row{};
  if (hierarchy::member_row(parent, code, description, &row) <= 0 || !hier_write_row(&row)) return 0;
  if (added) *added = row;
  return 1;
}

}  // namespace

int hierarchy::member_row(const std::string& parent, const char* code, const char* description, hier_row* row) {
  char asked_code[hier_code_length + 1] = "";
  char asked_description[21] = "";
  if (!code || blank(code)) {
    if (!ask_code(asked_code, asked_description)) return 0;
    code = asked_code;
    description = asked_description;
  }
  if (padded(code) == padded(parent.c_str())) {
    fpopmsg("same_as_parent", 0);
    return 0;
  }
  *row = make_row(parent, code, description);
  const int cycle = hierarchy::closes_cycle(row, 1);
  if (cycle < 0) fpopmsg("table_failed", dbi_error_text(), 0);
  if (cycle > 0) fpopmsg("recursive_hierarchy", 0);
  return cycle < 0 ? -1 : cycle == 0 ? 1 : 0;
}

int hier_is_leaf(const char* code, int handle) {
  table_handle() = handle;
  const hier_row row = make_row("", code, "");
  return HierHasChildren(&row) ? 0 : 1;
}

// A table that cannot be read is no code without members: a node would pass
// as a code of the lowest level. The run ends naming the table.
bool HierHasChildren(const hier_row* row) {
  const int handle = table_handle();
  const char* table = DBTableNamefd(handle);
  const std::string code(row->member, hier_code_length);
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  hier_row next{};
  // Positioned on the code: no row of that key is the usual answer.
  row_or_stop(ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, sizeof next), table);
  return row_or_stop(ARead(handle, readmode::next, key, 1, lockflag::none, &next, sizeof next), table) &&
         std::memcmp(next.parent, code.data(), hier_code_length) == 0;
}

int hierarchy::closes_cycle(const hier_row* row, int start) {
  if (start) cycle_target().assign(row->parent, hier_code_length);
  // A member without members of its own closes nothing: the walk finds none.
  std::set<std::string> walked;
  return target_below(std::string(row->member, hier_code_length), cycle_target(), walked);
}

// A walk the table failed on counts as closing a cycle: nothing is added on it.
bool hier_is_ancestor(const hier_row* row, int start) { return hierarchy::closes_cycle(row, start) != 0; }

int hier_add_member(const char* parent, const char* code, const char* description) {
  Application application;
  return add_row(padded(parent), code, description, nullptr);
}

int hier_add_top(hier_row* row) {
  Application application;
  return add_row(padded(""), "", "", row);
}

int hier_write_row(const hier_row* row) {
  const int status = AWrite(table_handle(), row, sizeof *row, 0);
  if (status >= 0) return 1;
  if (status == dbstatus::duplicate)
    fpopmsg("duplicate_record", 0);
  else
    fpopmsg("not_written", dbi_error_text(), 0);
  return 0;
}

bool hierarchy::ask_top(hier_row* row) {
  Application application;
  char code[hier_code_length + 1] = "";
  char description[21] = "";
  if (!ask_code(code, description)) return false;
  *row = make_row("", code, description);
  return true;
}
