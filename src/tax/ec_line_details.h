// EC trade details of document lines: the line row (opdete.m and its kin),
// the EC rows of items and warehouses it takes its defaults from, and the
// silent creation of a line's row.
#pragma once

#include <cstddef>

inline constexpr int opdete_file = 38;
inline constexpr int opserve_file = 32;
inline constexpr int stkwhe_file = 34;

#pragma pack(push, 1)
// EC row of a product (stocke.m) or service (opserve.m).
struct stocke_rec {
  char item[23];              // key 1: warehouse and product, or the service
  char commodity_code[13];
  char country_of_origin[4];
  char our_ssd_state[4];      // services only; products take their warehouse's
  char stat_ind[2];
  char process_ind[2];
  char reserved_48[6];
  double weight;              // kilograms per unit
  double su_scalar;           // supplementary units per unit
};

// EC row of a warehouse (stkwhe.m).
struct stkwhe_rec {
  char warehouse[3];
  char our_ssd_state[4];
  char our_vat_state[4];
  char vat_state_set[2];
};

// EC row of a document line (opdete.m for sales order lines).
struct opdete_rec {
  char line_key[30];
  char stat_ind[2];
  char process_ind[2];
  char client_ssd_state[4];
  char deliv_terms[4];
  char nat_of_tranac[3];
  char mode_of_transp[2];
  char item_filled[1];        // "1" once the item's fields were filled
  char reserved_48[5];
  double process_value;
  double process_value_base;
  double weight;
  double supp_units;
  char commodity_code[13];
  char our_ssd_state[4];
  char country_of_origin[4];
  char gfp_warehouse[3];
  char gfp_item[21];
};
#pragma pack(pop)
static_assert(sizeof(stocke_rec) == 70);
static_assert(offsetof(stocke_rec, weight) == 54);
static_assert(sizeof(stkwhe_rec) == 13);
static_assert(sizeof(opdete_rec) == 130);
static_assert(offsetof(opdete_rec, item_filled) == 47);
static_assert(offsetof(opdete_rec, process_value) == 53);
static_assert(offsetof(opdete_rec, commodity_code) == 85);
static_assert(offsetof(opdete_rec, gfp_item) == 109);

// Line kinds and item kinds of ec_detail_update.
namespace ec_line_kind {
constexpr int sales_order = 11;
constexpr int sales_invoice = 12;
}  // namespace ec_line_kind
namespace ec_item_kind {
constexpr int sales_service = 3;
constexpr int stock_product = 4;
}  // namespace ec_item_kind

// The EC row of a sales order line, created silently (mode 1) when missing:
// statistical and process indicators, commodity code, country of origin and
// weights from the item's EC row, our statistical state from the product's
// warehouse (a service's own row), delivery terms, nature of transaction
// and mode of transport from the customer's EC row; with "STECWEIGHT" "YES"
// the weight is the caller's unit weight. A row whose item fields are not
// filled yet is filled and rewritten; a filled row stays. A sales invoice
// line (kind 12) gets statistical indicator "Y". -1 done; 0 when EC trade
// is not in use, the table cannot be had, or another mode is asked for.
int ec_detail_update(const char* line_key, const char* party, const char* item_key, int item_kind,
                     const char* vat_code, int line_kind, int mode, int value_decimals, int base_decimals,
                     double exchange_rate, double unit_weight, int handle, int handle_given, const char* company,
                     int arrival, const char* po_line);
