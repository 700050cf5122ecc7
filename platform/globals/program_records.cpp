// Command look-up and the version records of the framework's own libraries.
#include "platform/globals/program_records.h"

#include <cstring>

// Finds commands by exact, case-sensitive name in a table that must end with an entry whose name
// is null, and supplies version records for four libraries. Of two entries with the same name, the
// first wins.
const command_entry* find_command_entry(const command_entry* table, const char* name) {
  if (!table || !name) return nullptr;
  for (const command_entry* entry = table; entry->name; ++entry)
    if (std::strcmp(entry->name, name) == 0) return entry;
  return nullptr;
}

CommandHandler find_command(const command_entry* table, const char* name) {
  const command_entry* entry = find_command_entry(table, name);
  // Null also results when the entry exists but has no handler; find_command_entry tells the two
  // cases apart.
  return entry ? entry->handler : nullptr;
}

namespace {
const library_version_entry no_libraries[] = {{nullptr, 0}};

version_record library_record(const char* code, const char* description) {
  version_record record{};
  record.code = code;
  record.description = description;
  record.libraries = no_libraries;
  return record;
}
}  // namespace

version_record* TAX_Version() {
  // Built at the first call and shared afterwards, so callers must not free it, and a change made
  // through the pointer shows in later calls.
  static version_record record = library_record("TAX", "Sales tax library");
  return &record;
}

version_record* PIVSCR_Version() {
  static version_record record = library_record("PIVSCR", "Screen library");
  return &record;
}

version_record* PIVEX_Version() {
  static version_record record = library_record("PIVEX", "Core library");
  return &record;
}

version_record* DEFS_Version() {
  static version_record record = library_record("DEFS", "Shared state library");
  return &record;
}
