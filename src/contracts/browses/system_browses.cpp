// Look-ups of installed systems.
#include "src/contracts/browses/system_browses.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/file_open.h"

namespace w = keywidth;

namespace {

// Finds an installed system either directly or through one of its components. Both windows start
// from a padded key, show columns bound to a local row or formatted from its raw bytes, and write
// to the caller's buffers only after a choice. The chooser asks which way to search, then runs one
// of the two windows and returns its result.
constexpr int lookup_instance = 3;

// Column formatters receive the row as plain bytes, so this view is valid only in a window over
// rbincom rows.
const rbincom_rec& component(const char* row) { return *reinterpret_cast<const rbincom_rec*>(row); }

// The system has no bound field here; it is taken from the first ten characters of the component's
// key.
void component_system(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", component(row).key);
}
void component_location(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.32s", component(row).detail_location[0]);
}

}  // namespace

// The buffer must hold w::system + 1 bytes. It supplies the start position and is overwritten only
// when a row is chosen.
bool system_number_browse(char* system, int quick) {
  rbinsys_rec row{};
  char start[121];
  std::snprintf(start, sizeof start, "%s", fit_text(system, w::system).c_str());
  int at = browse_column(1, "system", 10, row.system);
  at = browse_column(at, "description", 40, row.description);
  at = browse_column(at, "location", 8, row.location);
  // The same quick flag must go to the offer before the window and to the test after it, so that
  // the keys offered and the keys accepted agree.
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(rbinsys_file, lookup_instance), start, w::system, 1, reinterpret_cast<char*>(&row),
         sizeof row);
  if (!BrowseChosen(quick)) return false;
  std::snprintf(system, w::system + 1, "%-10.10s", row.system);
  return true;
}

bool installed_serial_browse(char* system, char* serial_key) {
  rbincom_rec row{};
  char start[121];
  // Model comes before serial in the start key although the window shows the serial first; a
  // serial placed at the front would start the search at the wrong row.
  std::snprintf(start, sizeof start, "%s", fit_text(serial_key, w::model + w::serial).c_str());
  int at = browse_column(1, "serial_number", 20, row.serial_number);
  at = browse_column(at, "model_number", 10, row.model_number);
  at = browse_column_fmt(at, "system", 10, component_system);
  at = browse_column(at, "product", 20, row.product);
  at = browse_column(at, "description", 40, row.description);
  at = browse_column_fmt(at, "location", 32, component_location);
  browse(at - 1, FileHandle(rbincom_file, lookup_instance), start, w::model + w::serial, 2,
         reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return false;
  std::snprintf(system, w::system + 1, "%.10s", row.key);
  // Both parts are padded so the serial stays at position 10: model "X200" and serial "77" give
  // "X200", six blanks, "77" and eighteen blanks.
  std::snprintf(serial_key, w::model + w::serial + 1, "%-10.10s%-20.20s", row.model_number, row.serial_number);
  return true;
}

bool system_browse_choose(char* system) {
  const std::string by_system = fmsg("browse_by_system", 0), by_serial = fmsg("browse_by_serial", 0);
  const int answer = pcselbrw(by_system.c_str(), by_serial.c_str(), 0);
  if (answer == 0) return false;
  if (answer == 2) return system_number_browse(system, 0);
  // The empty key becomes thirty blanks, so the component window starts without a model or serial.
  // The chosen serial key is dropped here and the caller gets just the system.
  char serial_key[w::model + w::serial + 1] = "";
  return installed_serial_browse(system, serial_key);
}
