// The details that invoices, ship notes, despatch notes and quotations
// print about an order: shipping and payment details, the addresses of
// shippers, the group-reference customer and the ship site, packages and
// weight, excise codes and amounts; loaded into one document print record
// and declared to the print form field by field in a fixed order.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/shipping/ship_details.h"

// One document's print record, owned by the document program.
struct doc_print_rec {
  slcust_rec customer{};               // the order customer, when read_customer is set
  char payment_method[39] = "";        // slpaym.m row: code, description from byte 3
  char ship_department[3] = "";
  shipper_lines shippers[3] = {};      // name and five address lines of each shipper
  char group_ref[6][33] = {};          // name and five address lines
  char ship_site[6][33] = {};
  char total_packages[21] = "";        // "%20ld"
  char shipping_weight[21] = "";       // "%20.5f"
  int read_customer = 0;
  int read_payment_method = 0;
  int no_shipping_details = 0;
  char (*excise_codes)[28] = nullptr;  // 4 items; "}" first: an empty slot
  char excise_rates[4][21] = {};
  char excise_amounts[4][21] = {};
  char excisable_values[4][21] = {};
  char line3[101] = "";
  char line4[101] = "";
  char tax_address[6][32] = {};
  char total_excise[21] = "";
  char total_excisable[21] = "";
  char package_codes[4][11] = {};      // "}" first: an empty slot
  char package_descriptions[4][61] = {};
  char numbers_in_pack[4][21] = {};
  // The descriptions the declarations show, kept here while the form prints.
  char payer_ref_desc[61] = "";
  char payer_resp_desc[61] = "";
  char delreason_desc[61] = "";
  char tran_code_desc[3][61] = {};
};

// The stock print buffer of a line, owned by the caller of the line routines.
struct doc_stock_print_rec {
  stock_rec stock{};
  char excise_amount[21] = "";
  char excise_rate[21] = "";
  char excisable_value[21] = "";
  char excise_description[21] = "";
  char use_description[31] = "";
  int reread = 0;
  char analysis_desc[3][61] = {};      // the descriptions the declarations show
};

// Which groups of header fields a form takes: shipper 1, 2, 3, group
// reference, ship site (0 leaves the group out).
struct doc_print_mask {
  int shipper[3];
  int group_ref;
  int ship_site;
};

void doc_addresses_load(const ophead_rec* header, doc_print_rec* record);
void doc_shipping_details_load(const ophead_rec* header, doc_print_rec* record);
// Declares the header fields after *counter; with use_mask 0 (or no mask)
// every group.
void doc_header_print_fields(const ophead_rec* header, doc_print_rec* record, int* counter,
                             const doc_print_mask* mask, int use_mask);
void doc_line_print_fields(const opdet_rec* line, doc_stock_print_rec* stock, int* counter,
                           const opdet_xstruct* extension);
void line_excise_print_values(const opdet_rec* line, doc_stock_print_rec* stock, const opdet_xstruct* extension,
                              const char* number_format);
// With a null counter remembers the name as the current print form;
// otherwise declares the field (element 0 plain) only when that form has it.
void use_print_field(int* counter, const char* name, int element, const char* value, const char* type);
