// The sales-tax location of a bundle's component line.
#include "src/discounts/bundle_tax_location.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/strings.h"
#include "platform/screen/popups.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

constexpr int read_instance = 1;

// The geocode extension of the general address of the code; false when the
// address is missing.
bool address_geocode(const std::string& code, ceaddr_xstruct* geocode) {
  char key[121];
  // Pads the code with blanks to ten characters and cuts a longer one, so "AB12" is looked up as
  // "AB12" and six blanks.
  std::snprintf(key, sizeof key, "%-10.10s", code.c_str());
  ceaddr_rec address{};
  FXSelect(ceaddr_file, ceaddru_file);
  return FileReadx(ceaddr_file, read_instance, -1, "D", 1, key, 0, &address, geocode, 0, 0, sizeof *geocode) != 0;
}

// Copies at most 11 characters of the geocode, so the source needs no terminator within those 11;
// an empty one clears ship_from.
void take(opdet_xstruct& line_ext, const char* geocode, char in_city) {
  std::snprintf(line_ext.ship_from, sizeof line_ext.ship_from, "%.11s", geocode);
  line_ext.ship_from_ici[0] = in_city;
  line_ext.ship_from_ici[1] = '\0';
}

}  // namespace

// Returns -1 when the line may stand and 0 after a message has been shown. The store mismatch is
// found after line_ext is filled, so a 0 can leave the new location in it.
int bundle_component_tax_location(const ophead_xstruct& header_ext, const opdet_rec& line,
                                  opdet_xstruct& line_ext) {
  // A 'C' line succeeds with its extension untouched.
  if (line.line_type[0] == 'C') return -1;
  if (line.line_type[0] == 'S') {
    // An 'S' line takes its location from the order header without reading a warehouse; any
    // setting other than SHIPTO means the order acceptance location.
    const bool ship_to = trimmed_right(SysKeyValue("OPSERVDEF", "10")) == "SHIPTO";
    take(line_ext, ship_to ? header_ext.ship_to : header_ext.order_acceptance,
         ship_to ? header_ext.ship_to_in_city[0] : header_ext.ord_acc_in_city[0]);
    return -1;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", line.warehouse);
  stkwh_rec warehouse{};
  stkwh_xstruct location{};
  FXSelect(stkwh_file, 1014);
  if (!FileReadx(stkwh_file, read_instance, -1, "D", 1, key, 0, &warehouse, &location, 0, 0, sizeof location)) {
    fpopmsg("unable_to_get_ici", key, 0);
    return 0;
  }
  const std::string code = field_text(location.address_code, sizeof location.address_code);
  // Zeroed because a warehouse without an address code skips the lookup, and take then stores an
  // empty location.
  ceaddr_xstruct geocode{};
  if (!code.empty() && !address_geocode(code, &geocode)) {
    fpopmsg("vst_bad_usga", code.c_str(), 0);
    return 0;
  }
  take(line_ext, geocode.geo_code, geocode.in_city_ind[0]);
  const std::string store = field_text(header_ext.store_code, sizeof header_ext.store_code);
  ceaddr_xstruct store_geocode{};
  // A store with no code, address or geocode is passed over without a message, unlike a warehouse
  // whose address is missing.
  if (!store.empty() && address_geocode(store, &store_geocode)) {
    const std::string ship = field_text(store_geocode.geo_code, sizeof store_geocode.geo_code);
    if (!ship.empty() && ship != field_text(line_ext.ship_from, sizeof line_ext.ship_from)) {
      fpopmsg("vst_bad_ship", ship.c_str(), 0);
      return 0;
    }
  }
  return -1;
}
