// The user printer map: with the system key "RWMAP" set to yes, a paper
// type is replaced by the one the current user has chosen for it in the
// user master table. The row "system" lists the paper types in slots of 10
// characters; the user's row holds the replacement in the same slot.
#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/run/user.h"
#include "platform/core/run/user_master.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/streams.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// The answers of the printer map; only 0 carries a replacement.
enum printer_map_answer : int {
  MAP_REPLACED = 0, MAP_NOT_LISTED = -1, MAP_USER_BLANK = -2, MAP_NO_SYSTEM_ROW = -3, MAP_NO_USER_ROW = -4,
};

// Reads a user's row: false when there is none; any other failure ends
// the run.
bool printer_map_read(int handle, const char* user, usermast_rec& row) {
  const int status = usermast_read(handle, user, row);
  if (status >= 0) return true;
  if (dbstatus::no_row(status)) return false;
  dbi_close(handle, 1);
  qel_fatal(1, "failed to read the user master table (%d)", status);
}

int printer_map_lookup(const char* paper, std::string& replacement) {
  char path[PATH_TEXT_SIZE];
  evalpath(path, Get_mdpath(), "usermast.m");
  const int handle = dbi_open(path, 0, 0, 1);
  // Without the table there is no "system" row: no user has a map. A table
  // that is there but cannot be opened ends the run.
  if (handle == dbstatus::missing) return MAP_NO_SYSTEM_ROW;
  if (handle < 0) qel_fatal(1, "failed to open the user master table (%d)", handle);
  usermast_rec row{};
  int answer = MAP_NOT_LISTED;
  if (!printer_map_read(handle, "system", row)) {
    answer = MAP_NO_SYSTEM_ROW;
  } else {
    char wanted[usermast_slot_length + 1];
    std::snprintf(wanted, sizeof wanted, "%-10.10s", paper);
    const int slots = Get_multico() ? usermast_slots_multi_company : usermast_slots_single_company;
    int slot = -1;
    // Slots 0 to the count, inclusive, are compared.
    for (int i = 0; i <= slots && slot < 0; ++i) {
      if (std::memcmp(row.paper_slots + i * usermast_slot_length, wanted, usermast_slot_length) == 0) slot = i;
    }
    if (slot >= 0) {
      if (!printer_map_read(handle, ch_getuser(), row)) {
        answer = MAP_NO_USER_ROW;
      } else {
        const char* slot_text = row.paper_slots + slot * usermast_slot_length;
        std::string chosen(slot_text, strnlen(slot_text, usermast_slot_length));  // up to a terminator it may hold
        chosen.erase(chosen.find_last_not_of(' ') + 1);
        answer = chosen.empty() ? MAP_USER_BLANK : MAP_REPLACED;
        if (answer == MAP_REPLACED) replacement = chosen;
      }
    }
  }
  dbi_close(handle, 1);
  return answer;
}

}  // namespace

const char* map_paper_type(const char* paper) {
  output_run& run = output_state();
  if (run.printer_map < 0) {
    int status = 0;
    const char* setting = syskey("RWMAP", syskey_quiet, nullptr, &status);
    if (status < 0 && status != dbstatus::missing) qel_fatal(1, "cannot read the system key RWMAP (%d)", status);
    run.printer_map = status >= 0 && (setting[0] == 'y' || setting[0] == 'Y') ? 1 : 0;
  }
  if (run.printer_map == 0) return paper;
  // The first paper type's answer stands for every later one of the run.
  if (!run.printer_map_looked_up) {
    std::string chosen;
    if (printer_map_lookup(paper, chosen) == MAP_REPLACED) run.printer_map_replacement = intern(chosen.c_str());
    run.printer_map_looked_up = true;
  }
  return run.printer_map_replacement ? run.printer_map_replacement : paper;
}

}  // namespace qel
