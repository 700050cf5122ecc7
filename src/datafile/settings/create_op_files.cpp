// Creating the order-processing tables from their dictionary definitions.
#include "src/datafile/settings/create_op_files.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/directory/table_exists.h"
#include "src/cyclor/rows/order_tables.h"
#include "src/datafile/settings/op_tables.h"

namespace {

// Creates the order-processing tables by walking a fixed list that pairs titles with dictionary
// definitions. CreateOPFiles chooses the entries and their paths, create_one looks at what already
// stands there and reports progress, and create makes the storage call with the definition's keys.
// The walk stops at the first failure, and tables created before it remain.
struct OpTable {
  const char* title;
  const dictionary::TableDefinition& definition;
  bool described;   // created under its dictionary name
  int create_flag;  // the create call's description flag
};

// In the order they are created.
const OpTable op_table_list[] = {
    {"Standard Comments", op_tables::opcomm, true, 0},
    {"Sales Codes", op_tables::opcos, true, 0},
    {"Sales History", op_tables::opsahist, true, -1},
    {"Sales History Summary", op_tables::opsasumm, true, 0},
    {"Sales Order Headers", ophead_definition, true, 0},
    {"Sales Order Details", opdet_definition, true, 0},
    {"Price Lists", op_tables::oplist, true, 0},
    {"Sales Order Movements", op_tables::opmem, true, 0},
    {"Service File", op_tables::opserv, true, 0},
    {"Special Price Lists", op_tables::opspec, false, 0},
    {"Sales Order Picking Lists", op_tables::oppick, true, 0},
    {"Sales Discount File", op_tables::opdscnt, true, 0},
    {"Sales Order Letter Terms", op_tables::oplttrm, true, 0},
};

void say(int verbose, const char* text) {
  // Flushing shows each piece of a progress line at once, even when standard output is buffered.
  if (verbose) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

int create(const OpTable& table, const char* path, int replace, int force) {
  const dictionary::TableDefinition& d = table.definition;
  std::vector<KeyPair> keys = dictionary::key_pairs_of(d);
  int replace_flag = replace ? -1 : 0;
  // A described table is created with its dictionary name as well as its path; the other call
  // passes no name.
  if (table.described)
    return dbi_gencreate_keys(path, d.name.c_str(), table.create_flag, d.record_length, replace_flag, force, keys);
  return dbi_create_keys(path, table.create_flag, d.record_length, replace_flag, force, keys);
}

// 1 when done or passed over, 0 when the routine must stop with failure.
int create_one(const OpTable& table, const char* path, bool only_this, int replace, int verbose, int force) {
  if (verbose) print_create_step(table.title, path);
  if (table_exists(path)) {
    // Read straight after table_exists, before another call can change the shared status; -2 is
    // taken as a table in use.
    bool held = *Geterrcode() == -2;
    if (!replace) {
      say(verbose, "already exists\n");
      // An existing table is a failure when it was asked for by name, but is passed over in a full
      // run, which can thus be repeated to add just the absent tables.
      return only_this ? 0 : 1;
    }
    if (held) {
      say(verbose, "File in use - abort \n");
      if (!force) return 0;
    }
  }
  if (create(table, path, replace, force) < 0) {
    say(verbose, "failed\n");
    *Geterrcode() = dbstatus::duplicate;
    return 0;
  }
  say(verbose, "created\n");
  return 1;
}

}  // namespace

int CreateOPFiles(const char* table_name, const char* path, int replace, int verbose, int force) {
  bool all = !table_name || !*table_name;
  if (all) say(verbose, "\nSales Order Processing files\n\n");
  for (const OpTable& table : op_table_list) {
    const char* own_name = table.definition.file.c_str();
    if (!all && std::strcmp(table_name, own_name) != 0) continue;
    // A given path counts for a single named table; in a full run it would send the whole list to
    // the same place.
    const char* where = !all && path && *path ? path : own_name;
    if (!create_one(table, where, !all, replace, verbose, force)) return 0;
  }
  // Success is -1 here but 1 in create_one; both use 0 for failure.
  return -1;
}
