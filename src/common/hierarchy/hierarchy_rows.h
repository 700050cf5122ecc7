// What the hierarchy routines share: the table's handle, row reads by key,
// and the application they run under.
#pragma once

#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/datafile/hierarchy_row.h"

namespace hierarchy {

int& table_handle();
// The code blank-padded or cut to 10 characters.
std::string padded(const char* code);
hier_row make_row(const std::string& parent, const char* code, const char* description);
// The rows whose parent is the code, in key order; false when the table
// failed before their end (the list is then not all of them).
bool members_of(const std::string& code, std::vector<hier_row>& members);
// The cycle check of hier_is_ancestor: 1 when adding the row would close a
// cycle, 0 when not, -1 when the table failed on the walk.
int closes_cycle(const hier_row* row, int start);
// The row of the parent and member by key 1: 1 read, 0 none, or the failed
// read's status.
int read_row(const std::string& parent, const std::string& member, hier_row* row);
// The row of a new member of the parent, checked as hier_add_member checks
// it (a blank code asked on form "main"), not written: 1 accepted, 0 after
// the refusal's pop-up or when the operator left, -1 after "table_failed"
// when the cycle check could not read the table.
int member_row(const std::string& parent, const char* code, const char* description, hier_row* row);
// Asks a new top-level code and its description on form "main": its row,
// not written; false when the operator left.
bool ask_top(hier_row* row);

// While one lives, module "ce" and program "hierarchy" are current; the
// caller's application is given back around the caller's routines.
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  static void call_caller(void (*routine)(hier_row*), hier_row* row);
  static void call_caller(void (*routine)(hier_row*, int), hier_row* row, int level);

 private:
  char saved_[APPSTATE_SIZE] = {};
};

}  // namespace hierarchy
