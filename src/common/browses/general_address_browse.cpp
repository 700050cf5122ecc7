// The look-up window of general addresses.
#include "src/common/browses/general_address_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/address_column.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/document_failure.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Shows the general addresses from a local row, some columns straight from its fields and others
// through routines that work out a text from the row being drawn. The geocode is not in that row,
// so its routine reads the address again with its extension, through a file instance of its own.
// The caller's code changes only after the accept key.
constexpr int browse_instance = 1;
constexpr int geocode_instance = 3;  // away from the browse's own position
constexpr int general_address_browse_key_length = 11;

// Cuts the full description to its first 20 characters; the whole text has its own column further
// right.
void short_description(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.20s", reinterpret_cast<const ceaddr_rec*>(row)->description);
}

// The address here is five lines of 33 bytes, and the stride must match that layout.
void general_browse_address_text(char* text, char* row) {
  const auto* address = reinterpret_cast<const ceaddr_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", address_column(address->address[0], 5, 33).c_str());
}

// The geocode of the row's extension (blank when it has none).
void geocode(char* text, char* row) {
  // Emptied first, so a failed open or read leaves a blank column and not the text of an earlier
  // row.
  text[0] = '\0';
  char key[121];
  std::snprintf(key, sizeof key, "%s", reinterpret_cast<const ceaddr_rec*>(row)->code);
  if (FileOpen(ceaddr_file, geocode_instance, -1) < 0) return;
  ceaddr_rec again{};
  ceaddr_xstruct extension{};
  // Selects the extension that the read below fills, so it has to come before it.
  FXSelect(ceaddr_file, ceaddru_file);
  if (FileReadx(ceaddr_file, geocode_instance, -1, "D", 1, key, 0, &again, &extension, 0, 0, sizeof extension))
    std::snprintf(text, BROWSE_TEXT_SIZE, "%.12s", extension.geo_code);
}

}  // namespace

int gen_address_browse(char* code) {
  ScopedApp app("sy", "system");
  const int handle = FileHandle(ceaddr_file, browse_instance);
  if (handle < 0) return 0;
  ceaddr_rec shown{};
  // code is read here and written at the end, so it must hold text and have room for 11 bytes.
  std::snprintf(shown.code, sizeof shown.code, "%-10.10s", code);
  char key[121];
  std::snprintf(key, sizeof key, "%s", shown.code);
  // Tests the table before the columns are set up, so a read error gives a pop-up and not an empty
  // window.
  if (read_failed(ARead(handle, 1, key, 1, 0, nullptr, 0))) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return 0;
  }
  int at = browse_column(1, "gen_addr_code", 10, shown.code);
  at = browse_column_fmt(at, "gen_short_desc", 21, short_description);
  at = browse_column(at, "gen_addr_name", 32, shown.name);
  at = browse_column_fmt(at, "gen_addr_address", 61, general_browse_address_text);
  at = browse_column_fmt(at, "gen_addr_geocode", 11, geocode);
  at = browse_column(at, "gen_full_desc", 60, shown.description);
  BrTitle(fmsg("gen_addr_browse", 0));
  // The key field is part of the shown row, so the window starts at the code put there above and
  // leaves the chosen one in it.
  browse(at - 1, handle, shown.code, general_address_browse_key_length, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, sizeof shown.code, "%s", shown.code);
  return -1;
}
