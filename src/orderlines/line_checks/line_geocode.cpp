// The sales-tax geocode and in-city flag of an order line.
#include "src/orderlines/line_checks/line_geocode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/browses/general_address_browse.h"
#include "src/common/general_text.h"
#include "src/common/tables/general_address_table.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// Fills a line's tax geocode and in-city flag from the order's header extension, from an address
// the operator picks, or from the address a warehouse row names. The routes that change the line
// do so through set_geocode, and the last two first look the address code up with address_geocode.
// warehouse_geocode then compares the line's geocode with that of the order's store, so it can
// refuse a line whose geocode it has already replaced.
constexpr int stkwhus_file = 1014;

// Takes at most 11 characters, so a source field filled to its full width without a terminator is
// not overrun.
void set_geocode(opdet_xstruct* ext, const char* geocode, char in_city) {
  std::snprintf(ext->ship_from, sizeof ext->ship_from, "%.11s", geocode);
  ext->ship_from_ici[0] = in_city;
  ext->ship_from_ici[1] = '\0';
}

// The geocode extension of a general address; false when it is missing.
bool address_geocode(const char* code, ceaddr_xstruct* geocode) {
  char key[121];
  // The key is the code blank-padded or cut to exactly 10 characters: "AB1" becomes "AB1" and
  // seven blanks.
  std::snprintf(key, sizeof key, "%-10.10s", code);
  ceaddr_rec row{};
  FXSelect(ceaddr_file, ceaddru_file);
  return FileReadx(ceaddr_file, 1, -1, "D", 1, key, 0, &row, geocode, 0, 0, sizeof *geocode) != 0;
}

}  // namespace

void line_geocode_default(opdet_xstruct* line_ext, const ophead_xstruct* header_ext) {
  if (std::strcmp(SysKeyValue("OPSERVDEF", "10"), "SHIPTO") == 0)
    set_geocode(line_ext, header_ext->ship_to, header_ext->ship_to_in_city[0]);
  else
    set_geocode(line_ext, header_ext->order_acceptance, header_ext->ord_acc_in_city[0]);
}

void line_geocode_other_address(opdet_xstruct* line_ext, const ophead_xstruct* header_ext) {
  // The same test as in line_geocode_default with the two branches exchanged; a change to one has
  // to be mirrored in the other.
  if (std::strcmp(SysKeyValue("OPSERVDEF", "10"), "SHIPTO") == 0)
    set_geocode(line_ext, header_ext->order_acceptance, header_ext->ord_acc_in_city[0]);
  else
    set_geocode(line_ext, header_ext->ship_to, header_ext->ship_to_in_city[0]);
}

void line_geocode_choose(opdet_xstruct* line_ext) {
  char code[11] = {};
  // Any browse result other than -1, or a blank code, leaves the line as it was.
  if (gen_address_browse(code) != -1 || trimmed_right(code).empty()) return;
  ceaddr_xstruct geocode{};
  if (address_geocode(code, &geocode)) set_geocode(line_ext, geocode.geo_code, geocode.in_city_ind[0]);
}

int warehouse_geocode(const ophead_xstruct* header_ext, const char* warehouse, opdet_xstruct* line_ext,
                      bool unlocated_refuses) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse);
  stkwh_rec row{};
  stkwh_xstruct user{};
  FXSelect(stkwh_file, stkwhus_file);
  if (!FileReadx(stkwh_file, 1, -1, "D", 1, key, 0, &row, &user, 0, unsigned(stkwh_size), unsigned(sizeof user))) {
    fpopmsg("unable_to_get_ici", key, 0);
    // When the line may go on, ship_from keeps its earlier value, and the store comparison below
    // works on that. A warehouse row with a blank address code takes the same course, but without
    // a message.
    if (unlocated_refuses) return 0;
  } else if (!blank_text(user.address_code, 10)) {
    ceaddr_xstruct address{};
    if (!address_geocode(user.address_code, &address)) {
      fpopmsg("vst_bad_usga", user.address_code, 0);
      return 0;
    }
    set_geocode(line_ext, address.geo_code, address.in_city_ind[0]);
  }
  ceaddr_xstruct store{};
  // The comparison is skipped without a header extension, when the store's address row is missing
  // and when its geocode is blank. Both sides are fitted to 11 characters before they are
  // compared.
  if (header_ext && address_geocode(header_ext->store_code, &store) && !blank_text(store.geo_code, 11) &&
      fit_text(store.geo_code, 11) != fit_text(line_ext->ship_from, 11)) {
    fpopmsg("vst_bad_ship", field_text(header_ext->store_code, sizeof header_ext->store_code).c_str(), 0);
    return 0;
  }
  return -1;
}

int line_warehouse_geocode(const order_ctx* order, line_ctx* line) {
  return warehouse_geocode(order->header_ext, line->line.warehouse, &line->line_ext, false);
}
