// The look-ups of sales services.
#include "src/common/service_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/file_open.h"

namespace {

// Service, description and unit columns and the title over the shown row;
// the browse from the start code, true after F9.
bool browse_services(int handle, const char* start_code, opserv_rec& shown) {
  // The four texts are held in strings of their own until the browse has returned, because
  // BrFormat and BrTitle are given bare pointers into them.
  const std::string service = fmsg("service", 0), description = fmsg("description", 0), unit = fmsg("unit", 0),
                    title = fmsg("service_browse", 0);
  BrFormat(1, service.c_str(), 'S', 21, 0, shown.service, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, shown.description, 0);
  BrFormat(3, unit.c_str(), 'S', 11, 0, shown.unit, 0);
  BrTitle(title.c_str());
  char key[121];
  // The key is exactly 20 characters, cut or filled with blanks: "ABC" becomes ABC and 17 blanks,
  // and a null start code 20 blanks.
  std::snprintf(key, sizeof key, "%-20.20s", start_code ? start_code : "");
  browse(3, handle, key, 22, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  return *Getfnkey() == fkey::accept;
}

}  // namespace

int service_browse(int handle, const char* start_code, opserv_rec* row) {
  ScopedApp app("op", "service_file_entry");
  // The browse works on a copy, which goes back to the caller only after the accept key.
  opserv_rec shown = *row;
  if (!browse_services(handle, start_code, shown)) return 0;
  *row = shown;
  return -1;
}

// With a maximum above 0 the browse lets rows be tagged and code stays as passed in. Otherwise the
// chosen code replaces it, padded to 20 characters, so code needs room for 21 bytes.
int sales_service_browse(char* code, int maximum_tags) {
  const int handle = FileHandle(opserv_file, 1);
  if (handle < 0) return 0;
  opserv_rec shown{};
  if (maximum_tags > 0) BrSelect(0, maximum_tags, 0, 0);
  if (!browse_services(handle, code, shown)) return 0;
  if (maximum_tags <= 0) std::snprintf(code, 21, "%-20.20s", shown.service);
  return -1;
}
