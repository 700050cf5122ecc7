// The look-ups of sales and purchase services.
#include "src/common/browses/service_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/purchasing/purchase_service_table.h"

namespace {

// A service row of either table as the look-up shows it.
struct ServiceFields {
  char* service;
  char* description;
  char* unit;
  char* row;
  int row_length;
};

template <class Row>
ServiceFields fields_of(Row& row) {
  return {row.service, row.description, row.unit, reinterpret_cast<char*>(&row), int(sizeof row)};
}

// Service, description and unit columns and the title over the shown row;
// the browse from the start code, true after F9.
bool browse_services(int handle, const char* start_code, const ServiceFields& shown) {
  const std::string service = fmsg("service", 0), description = fmsg("description", 0), unit = fmsg("unit", 0),
                    title = fmsg("service_browse", 0);
  BrFormat(1, service.c_str(), 'S', 21, 0, shown.service, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, shown.description, 0);
  BrFormat(3, unit.c_str(), 'S', 11, 0, shown.unit, 0);
  BrTitle(title.c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", start_code ? start_code : "");
  browse(3, handle, key, 22, 1, shown.row, shown.row_length);
  return *Getfnkey() == fkey::accept;
}

// The look-up over a services table from the code, tagging with a maximum
// above 0, else copying the chosen code back.
template <class Row>
int table_service_browse(int file, char* code, int maximum_tags) {
  const int handle = FileHandle(file, 1);
  if (handle < 0) return 0;
  Row shown{};
  if (maximum_tags > 0) BrSelect(0, maximum_tags, 0, 0);
  if (!browse_services(handle, code, fields_of(shown))) return 0;
  if (maximum_tags <= 0) std::snprintf(code, 21, "%-20.20s", shown.service);
  return -1;
}

}  // namespace

int service_browse(int handle, const char* start_code, opserv_rec* row) {
  ScopedApp app("op", "service_file_entry");
  opserv_rec shown = *row;
  if (!browse_services(handle, start_code, fields_of(shown))) return 0;
  *row = shown;
  return -1;
}

int sales_service_browse(char* code, int maximum_tags) {
  return table_service_browse<opserv_rec>(opserv_file, code, maximum_tags);
}

int purchase_service_browse(char* code, int maximum_tags) {
  return table_service_browse<poserv_rec>(poserv_file, code, maximum_tags);
}
