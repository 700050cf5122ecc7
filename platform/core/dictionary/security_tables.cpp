// The run's list of tables granted to the user.
#include "platform/core/dictionary/security_tables.h"

#include <map>
#include <string>

namespace {

// Keeps one list for the process that maps a table name to its access value and two flags. Writers
// ignore a null name, and reading one gives 0, as for a table not listed.
struct Grant {
  int access, flag1, flag2;
};

std::map<std::string, Grant>& granted() {
  static std::map<std::string, Grant> list;
  return list;
}

}  // namespace

void AddSecTables(const char* table, int access, int flag1, int flag2) {
  if (table) granted()[table] = {access, flag1, flag2};
}

void DeleteSecTables(const char* table) {
  if (table) granted().erase(table);
}

int SecTableAccess(const char* table) {
  const auto found = table ? granted().find(table) : granted().end();
  return found == granted().end() ? 0 : found->second.access;
}
