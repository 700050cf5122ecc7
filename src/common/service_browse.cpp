// The look-up of sales services.
#include "src/common/service_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/order_service.h"

int service_browse(int handle, const char* start_code, opserv_rec* row) {
  ScopedApp app("op", "service_file_entry");
  opserv_rec shown = *row;
  const std::string service = fmsg("service", 0), description = fmsg("description", 0), unit = fmsg("unit", 0),
                    title = fmsg("service_browse", 0);
  BrFormat(1, service.c_str(), 'S', 21, 0, shown.service, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, shown.description, 0);
  BrFormat(3, unit.c_str(), 'S', 11, 0, shown.unit, 0);
  BrTitle(title.c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", start_code ? start_code : "");
  browse(3, handle, key, 22, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return -1;
}
