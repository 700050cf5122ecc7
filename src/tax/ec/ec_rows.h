// The EC trade extension rows of parties, items, warehouses, purchase orders,
// document headers and lines, the state file, and the table of each entity kind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/values/strings.h"

inline constexpr int slcuste_file = 29;
inline constexpr int stocke_file = 30;
inline constexpr int plsuppe_file = 31;
inline constexpr int opserve_file = 32;
inline constexpr int poserve_file = 33;
inline constexpr int stkwhe_file = 34;
inline constexpr int poheade_file = 35;
inline constexpr int podete_file = 36;
inline constexpr int opheade_file = 37;
inline constexpr int opdete_file = 38;
inline constexpr int slinvhe_file = 39;
inline constexpr int slinvde_file = 40;
inline constexpr int poide_file = 41;
inline constexpr int stkaude_file = 43;
inline constexpr int ecvreg_file = 101;

// Entity kinds: each names the extension table of one kind of base row.
namespace ec_kind {
inline constexpr int customer = 0;
inline constexpr int supplier = 1;
inline constexpr int purchase_service = 2;
inline constexpr int sales_service = 3;
inline constexpr int stock_product = 4;
inline constexpr int warehouse = 5;
inline constexpr int po_header = 6;
inline constexpr int po_line = 7;
inline constexpr int order_header = 8;
inline constexpr int invoice_header = 9;
inline constexpr int order_line = 11;
inline constexpr int invoice_line = 12;
inline constexpr int purchase_invoice_line = 13;
inline constexpr int transfer_line = 14;
}  // namespace ec_kind

// The line and item kinds as the line routines' callers name them.
namespace ec_line_kind {
inline constexpr int sales_order = ec_kind::order_line;
inline constexpr int sales_invoice = ec_kind::invoice_line;
inline constexpr int purchase_invoice = ec_kind::purchase_invoice_line;
}  // namespace ec_line_kind
namespace ec_item_kind {
inline constexpr int purchase_service = ec_kind::purchase_service;
inline constexpr int sales_service = ec_kind::sales_service;
inline constexpr int stock_product = ec_kind::stock_product;
}  // namespace ec_item_kind

// The table, row size and key length (the key is the row's first bytes,
// blank-padded) of a kind; file 0 for the kind not in use (10).
struct ec_kind_table {
  int file;
  int row_bytes;
  int key_length;
};
inline constexpr ec_kind_table ec_kind_tables[] = {
    {slcuste_file, 64, 8},   {plsuppe_file, 64, 8},   {poserve_file, 70, 22},  {opserve_file, 70, 22},
    {stocke_file, 70, 22},   {stkwhe_file, 13, 2},    {poheade_file, 21, 10},  {podete_file, 37, 20},
    {opheade_file, 74, 10},  {slinvhe_file, 74, 10},  {0, 0, 0},               {opdete_file, 130, 30},
    {slinvde_file, 130, 30}, {poide_file, 130, 30},   {stkaude_file, 130, 30},
};
// Null for kinds outside 0 to 14 and for kind 10.
inline const ec_kind_table* ec_kind_entry(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(ec_kind_tables)) || ec_kind_tables[kind].file == 0)
    return nullptr;
  return &ec_kind_tables[kind];
}

#pragma pack(push, 1)
// EC row of a customer (slcuste.m) or supplier (plsuppe.m).
struct slcuste_rec {
  char account[10];           // key 1
  char vat_reg[16];
  char reserved_26[15];
  char vat_reg_state[4];      // customers only
  char party_state[4];        // arrival state of a customer, despatch state of a supplier
  char deliv_terms[4];
  char nat_of_tranac[3];
  char mode_of_transp[2];
  char reserved_58[6];
};

// EC row of a product (stocke.m), sales service (opserve.m) or purchase
// service (poserve.m).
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
  char vat_state_set[2];      // "1" once saved by the warehouse screen
};

// EC row of a purchase-order header (poheade.m).
struct poheade_rec {
  char po_number[11];
  char our_state[4];
  char reserved_15[6];
};

// EC row of a purchase-order line (podete.m).
struct podete_rec {
  char po_line[21];
  double weight;
  double supp_units;
};

// EC row of a sales order header (opheade.m) or sales invoice header (slinvhe.m).
struct opheade_rec {
  char doc_key[11];           // key 1: the order or invoice number
  char reserved_11[14];
  char our_vat_state[4];
  char client_vat_state[4];
  char client_vat_reg[16];
  char reserved_49[15];
  char client_ssd_state[4];   // blank on invoice headers
  char reserved_68[6];
};

// EC row of a document line: sales order line (opdete.m), sales invoice
// line (slinvde.m), purchase invoice line (poide.m), transfer line (stkaude.m).
struct opdete_rec {
  char line_key[30];
  char stat_ind[2];
  char process_ind[2];
  char client_ssd_state[4];   // the supplier's, on purchase lines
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
  char gfp_warehouse[3];      // goods for processing
  char gfp_item[21];
};

// The state file (ecvreg.m): VAT states with their statistical country.
struct ecvreg_rec {
  char state[3];              // key 1
  char intra_country[3];      // key 2
  char description[31];
  char ec_country[1];         // "N" not an EC state
  char reserved_38[3];
  char vat_reg_no[31];        // our registration in the state
  char reserved_72[9];
};
#pragma pack(pop)
static_assert(sizeof(slcuste_rec) == 64);
static_assert(offsetof(slcuste_rec, vat_reg_state) == 41);
static_assert(offsetof(slcuste_rec, party_state) == 45);
static_assert(offsetof(slcuste_rec, mode_of_transp) == 56);
static_assert(sizeof(stocke_rec) == 70);
static_assert(offsetof(stocke_rec, stat_ind) == 44);
static_assert(offsetof(stocke_rec, weight) == 54);
static_assert(offsetof(stocke_rec, su_scalar) == 62);
static_assert(sizeof(stkwhe_rec) == 13);
static_assert(offsetof(stkwhe_rec, vat_state_set) == 11);
static_assert(sizeof(poheade_rec) == 21);
static_assert(sizeof(podete_rec) == 37);
static_assert(offsetof(podete_rec, supp_units) == 29);
static_assert(sizeof(opheade_rec) == 74);
static_assert(offsetof(opheade_rec, our_vat_state) == 25);
static_assert(offsetof(opheade_rec, client_vat_reg) == 33);
static_assert(offsetof(opheade_rec, client_ssd_state) == 64);
static_assert(sizeof(opdete_rec) == 130);
static_assert(offsetof(opdete_rec, client_ssd_state) == 34);
static_assert(offsetof(opdete_rec, item_filled) == 47);
static_assert(offsetof(opdete_rec, process_value) == 53);
static_assert(offsetof(opdete_rec, weight) == 69);
static_assert(offsetof(opdete_rec, commodity_code) == 85);
static_assert(offsetof(opdete_rec, country_of_origin) == 102);
static_assert(offsetof(opdete_rec, gfp_item) == 109);
static_assert(sizeof(ecvreg_rec) == 81);
static_assert(offsetof(ecvreg_rec, ec_country) == 37);
static_assert(offsetof(ecvreg_rec, vat_reg_no) == 41);

// A text field of an EC row without trailing blanks.
template <std::size_t N>
std::string ec_text(const char (&field)[N]) {
  return field_text(field, N);
}
// Sets a text field, cut to its width; a one-byte field holds one
// character and no end zero.
template <std::size_t N>
void ec_set(char (&field)[N], std::string_view text) {
  if constexpr (N == 1)
    field[0] = text.empty() ? '\0' : text[0];
  else
    std::snprintf(field, N, "%.*s", static_cast<int>(text.size()), text.data());
}
