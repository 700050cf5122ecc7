// Silent creation of the EC row of a sales order or invoice line.
#include "src/tax/ec_line_details.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary.h"
#include "platform/core/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"
#include "src/tax/ec_trade.h"

namespace {

// Products and sales services share one EC row layout.
dictionary::TableDefinition item_ec_table(int file, const char* name, const char* table, const char* directory,
                                          const char* description) {
  // The offsets follow stocke_rec, whose 70 bytes end with su_scalar at 62 + 8. Bytes 48 to 53 are
  // reserved and have no column. The index is named after the table, so stocke.m gets
  // "stocke_key".
  return {file,
          name,
          table,
          directory,
          description,
          'S',
          70,
          {{"item", 1, 0, 22},
           {"commodity_code", 1, 23, 13},
           {"country_of_origin", 1, 36, 4},
           {"our_ssd_state", 1, 40, 4},
           {"stat_ind", 1, 44, 2},
           {"process_ind", 1, 46, 2},
           {"weight", 5, 54, 8, 5},
           {"su_scalar", 5, 62, 8, 5}},
          {{std::string(name) + "_key", {"item"}, true}},
          {}};
}

const dictionary::Registration stocke_table(
    item_ec_table(stocke_file, "stocke", "stocke.m", "STFILESDD", "Product EC details"));
const dictionary::Registration opserve_table(
    item_ec_table(opserve_file, "opserve", "opserve.m", "OPFILESDD", "Service EC details"));

const dictionary::Registration stkwhe_table({stkwhe_file, "stkwhe", "stkwhe.m", "STFILESDD", "Warehouse EC details",
                                             'S', 13,
                                             {{"warehouse", 1, 0, 2},
                                              {"our_ssd_state", 1, 3, 4},
                                              {"our_vat_state", 1, 7, 4},
                                              {"vat_state_set", 1, 11, 2}},
                                             {{"stkwhe_key", {"warehouse"}, true}},
                                             {}});

// The offsets follow opdete_rec. Some of its fields have no column here, among them
// client_ssd_state, process_value and gfp_item. line_key fills all its 30 bytes, with no room for
// a terminator.
const dictionary::Registration opdete_table({opdete_file, "opdete", "opdete.m", "OPFILESDD",
                                             "Order line EC details", 'S', 130,
                                             {{"line_key", 1, 0, 30},
                                              {"stat_ind", 1, 30, 2},
                                              {"process_ind", 1, 32, 2},
                                              {"deliv_terms", 1, 38, 4},
                                              {"nat_of_tranac", 1, 42, 3},
                                              {"mode_of_transp", 1, 45, 2},
                                              {"item_filled", 1, 47, 1},
                                              {"weight", 5, 69, 8, 5},
                                              {"supp_units", 5, 77, 8, 5},
                                              {"commodity_code", 1, 85, 13},
                                              {"our_ssd_state", 1, 98, 4},
                                              {"country_of_origin", 1, 102, 4}},
                                             {{"opdete_key", {"line_key"}, true}},
                                             {}});

// Copies between fixed-width fields that may lack a terminator: strnlen keeps the read inside the
// source, and the result is cut to N - 1 characters and terminated. A one-byte target would thus
// end up empty, which is why item_filled is set by direct assignment.
template <std::size_t N, std::size_t M>
void copy_text(char (&to)[N], const char (&from)[M]) {
  std::snprintf(to, N, "%.*s", static_cast<int>(strnlen(from, M < N ? M : N - 1)), from);
}

// Reads by exact key and takes no lock, so it suits the rows that only supply defaults. False
// covers both a missing row and a table that could not be had; callers treat the two alike.
bool read_row(int file, const std::string& key, void* row, int length) {
  const int handle = FileHandle(file, 2);
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 && ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length) >= 0;
}

// The item's EC row and our statistical state for it (a product's from its
// warehouse, a service's from its own row); false when the item has none.
bool item_row(const char* item_key, int item_kind, stocke_rec& item, char (&our_state)[4]) {
  const bool product = item_kind == ec_item_kind::stock_product;
  char key[32];
  // The key is padded with blanks to the full 22 characters, since the read asks for an exact
  // match.
  std::snprintf(key, sizeof key, "%-22.22s", item_key ? item_key : "");
  const bool found = read_row(product ? stocke_file : opserve_file, key, &item, sizeof item);
  our_state[0] = '\0';
  if (product) {
    stkwhe_rec warehouse{};
    char wh[4];
    // The first two characters of a product key are its warehouse: "01ABC" reads the warehouse row
    // "01".
    std::snprintf(wh, sizeof wh, "%-2.2s", key);
    if (read_row(stkwhe_file, wh, &warehouse, sizeof warehouse)) copy_text(our_state, warehouse.our_ssd_state);
  } else if (found) {
    copy_text(our_state, item.our_ssd_state);
  }
  // Reached when the warehouse or service has no row or its state is empty. The company-wide
  // ECSTATE then stands in, so our_state can be filled even when the function returns false.
  if (!our_state[0]) {
    char own[32] = {};
    if (SysKeyCopy("ECSTATE", own) >= 0) std::snprintf(our_state, sizeof our_state, "%.3s", own);
  }
  return found;
}

// Leaves the indicators and weights alone, so an existing row keeps its own. The filled mark is
// set even when the item had no EC row and the copied codes are empty; later calls then leave the
// row as it is.
void fill_from_item(opdete_rec& row, const stocke_rec& item, const char (&our_state)[4]) {
  copy_text(row.commodity_code, item.commodity_code);
  copy_text(row.country_of_origin, item.country_of_origin);
  copy_text(row.our_ssd_state, our_state);
  row.item_filled[0] = '1';
}

}  // namespace

// Looks the line's row up under lock, then takes one of three ways: an invoice line is written
// with little more than its key, an existing order line is completed if needed, and a missing one
// is built from item, customer and system keys. Modes other than 1 and other line kinds return 0
// before any table is touched.
int ec_detail_update(const char* line_key, const char* party, const char* item_key, int item_kind, const char*,
                     int line_kind, int mode, int, int, double, double unit_weight, int handle, int handle_given,
                     const char*, int, const char*) {
  if (ec_trade_active() != -1 || mode != 1) return 0;
  if (line_kind != ec_line_kind::sales_order && line_kind != ec_line_kind::sales_invoice) return 0;
  const int table = handle_given ? handle : FileHandle(opdete_file, 2);
  if (table < 0) return 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-30.30s", line_key ? line_key : "");
  opdete_rec row{};
  const bool exists = ARead(table, readmode::exact, key, 1, lockflag::lock, &row, sizeof row) >= 0;
  if (line_kind == ec_line_kind::sales_invoice) {
    // An invoice line's existing row counts as done and is not changed; only the lock taken by the
    // read has to be released.
    if (exists) {
      dbi_unlock(table, 0);
      return -1;
    }
    // Copied as raw bytes because the 30-character key fills the field; a terminated copy would
    // lose its last character.
    std::memcpy(row.line_key, key, sizeof row.line_key);
    row.stat_ind[0] = 'Y';
    return AWrite(table, &row, sizeof row, 1) >= 0 ? -1 : 0;
  }
  stocke_rec item{};
  char our_state[4] = {};
  if (exists) {
    // Stays 0 for a row already filled, so that case also returns -1; only a failed rewrite gives
    // 0.
    int status = 0;
    if (row.item_filled[0] != '1') {
      item_row(item_key, item_kind, item, our_state);
      fill_from_item(row, item, our_state);
      status = ARewrite(table, &row, sizeof row, 1);
    }
    // Released after the rewrite, so the row stays locked between reading and changing it, and on
    // both paths.
    dbi_unlock(table, 0);
    return status >= 0 ? -1 : 0;
  }
  std::memcpy(row.line_key, key, sizeof row.line_key);
  const bool found = item_row(item_key, item_kind, item, our_state);
  if (found) {
    copy_text(row.stat_ind, item.stat_ind);
    copy_text(row.process_ind, item.process_ind);
    row.weight = item.weight;
    row.supp_units = item.su_scalar;
  } else {
    // Without an EC row for the item the caller's unit weight is used, rounded as STECKGDEC sets.
    // supp_units stays 0 from the cleared row.
    row.weight = vemoround(unit_weight, SysKeyInt("STECKGDEC", "10"), 0);
  }
  slcuste_rec customer{};
  char account[16];
  std::snprintf(account, sizeof account, "%-8.8s", party ? party : "");
  // A customer without an EC row is no error: the three fields stay empty and the line's row is
  // still written.
  if (read_row(slcuste_file, account, &customer, sizeof customer)) {
    copy_text(row.deliv_terms, customer.deliv_terms);
    copy_text(row.nat_of_tranac, customer.nat_of_tranac);
    copy_text(row.mode_of_transp, customer.mode_of_transp);
  }
  fill_from_item(row, item, our_state);
  // Has to come after the weight was set above, as it replaces both the item's weight and the
  // rounded one with the caller's unrounded figure.
  if (SysKeyYes("STECWEIGHT", "01")) row.weight = unit_weight;
  return AWrite(table, &row, sizeof row, 1) >= 0 ? -1 : 0;
}
