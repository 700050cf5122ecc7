// The works-scheduling path table and the blank works-order rows.
#include "src/mrp/scheduling_files/ws_file_set.h"

#include <cstring>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"

#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/mrp/works_orders/ws_file_count.h"

namespace {

// Builds the full paths of the works-scheduling tables in one shared ws_path_table, tries each
// table, and prepares blank works-order rows. The entry tables pair a file name with its slot and
// handle member, so ws_file_set_paths can set and then try them in plain loops, adding the
// combined tables when ws_combined_files says so. The small functions after it stand apart: they
// zero the extensions of new rows and read a system key once.
ws_path_table ws_path_table_make() {
  ws_path_table table{};
  for (int* handle : {&table.wspatt, &table.wsroutx, &table.wsroutd, &table.wsrouth, &table.wsxref, &table.wswc,
                      &table.wssk, &table.wsem, &table.wsmc, &table.wswox, &table.wswop})
    *handle = -1;
  return table;
}

struct ws_path_entry {
  const char* name;
  int slot;
  // A pointer to member, so one constant entry works on whichever ws_path_table is passed.
  int ws_path_table::*handle;
};

// In the order the tables are set and tried.
constexpr ws_path_entry ws_path_separate[] = {
    {"wsmc.m", ws_slot_wsmc, &ws_path_table::wsmc},          {"wswc.m", ws_slot_wswc, &ws_path_table::wswc},
    {"wsem.m", ws_slot_wsem, &ws_path_table::wsem},          {"wssk.m", ws_slot_wssk, &ws_path_table::wssk},
    {"wsxref.m", ws_slot_wsxref, &ws_path_table::wsxref},    {"wsrouth.m", ws_slot_wsrouth, &ws_path_table::wsrouth},
    {"wsroutd.m", ws_slot_wsroutd, &ws_path_table::wsroutd},
};
constexpr ws_path_entry ws_path_combined[] = {
    {"wsroutx.m", ws_slot_wsroutx, &ws_path_table::wsroutx},
    {"wspatt.m", ws_slot_wspatt, &ws_path_table::wspatt},
    {"wswox.m", ws_slot_wswox, &ws_path_table::wswox},
};
constexpr ws_path_entry ws_path_operations = {"wswop.m", ws_slot_wswop, &ws_path_table::wswop};

void ws_path_set(ws_path_table& table, const char* directory, const ws_path_entry& entry) {
  s_joinstr(table.slots[entry.slot], ws_path_bytes, 2, directory, entry.name);
  table.*entry.handle = -1;
}

void ws_path_try(ws_path_table& table, const ws_path_entry& entry) {
  ws_file_count("+", "C", table.slots[entry.slot], 0, &(table.*entry.handle));
  ws_file_count("-", "A", "", 0, &(table.*entry.handle));
}

}  // namespace

ws_path_table& ws_paths() {
  static ws_path_table table = ws_path_table_make();
  return table;
}

bool ws_combined_files() { return !MasterOrDA0459(); }

std::string ws_files_dir() {
  const char* value = SysKeyValue("WSFILESDD", "00");
  // Null cannot be made into a std::string, so it becomes an empty text.
  return value ? value : "";
}

// Fills every slot before the first try, because ws_path_try takes its path from the slot. Without
// the combined layout the three combined slots and handles keep what they held.
void ws_file_set_paths(const char* directory, int /*unused*/) {
  ws_path_table& table = ws_paths();
  const bool combined = ws_combined_files();
  for (const ws_path_entry& entry : ws_path_separate) ws_path_set(table, directory, entry);
  if (combined)
    for (const ws_path_entry& entry : ws_path_combined) ws_path_set(table, directory, entry);
  ws_path_set(table, directory, ws_path_operations);

  for (const ws_path_entry& entry : ws_path_separate) ws_path_try(table, entry);
  if (combined)
    for (const ws_path_entry& entry : ws_path_combined) ws_path_try(table, entry);
  ws_path_try(table, ws_path_operations);
}

void ws_wo_header_init(bmwoh_rec* header, bmwoh_xstruct* extension) {
  bmwoh_init(header);
  std::memset(extension, 0, sizeof *extension);
}

void ws_wo_detail_init(bmwod_rec* detail, char* extension) {
  bmwod_init(detail);
  // The extension is a plain char pointer, so its size comes from the constant; sizeof would give
  // the pointer's.
  std::memset(extension, 0, ws_wo_detail_extension_bytes);
}

// One attempt per flag: done becomes -1 even when the open fails, and later calls return
// destination as it stands. The caller must therefore keep both between calls.
char* sysdir_key_once(const char* key_name, char* destination, int* done) {
  if (*done != 0) return destination;
  destination[0] = '\0';
  int handle = -1;
  if (AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0) >= 0) {
    t_rdsys(handle, key_name, destination, 0, syskey_quiet);
    dbi_close(handle, 0);
  }
  *done = -1;
  return destination;
}
