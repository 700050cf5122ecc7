// Goods for processing on EC lines: the look-ups of products and services
// with their EC columns, the check that the goods exist, and the copy of
// their EC details.
#pragma once

// Look-ups over stock.m by key or alpha code, opserv.m and poserv.m (instance
// 1) with the item's EC columns; -1 when F9 chose a row, its key
// (warehouse and product, 22 characters, or the service) into chosen (at
// least 23 bytes). The state column is headed as the arrival state with the
// arrival flag or on purchase lines, else as the despatch state.
int ec_gfp_product_browse(char* chosen, const char* warehouse, const char* item, int line_kind, int arrival);
int ec_gfp_product_alpha_browse(char* chosen, const char* item, int line_kind, int arrival);
int ec_gfp_sales_service_browse(char* chosen, const char* item, int line_kind, int arrival);
int ec_gfp_purchase_service_browse(char* chosen, const char* item);

// The EC columns of those look-ups (format routines of the browse rows).
void ec_col_commodity(char* text, char* row);
void ec_col_wh_state(char* text, char* row);
void ec_col_item_state(char* text, char* row);
void ec_col_weight(char* text, char* row);
void ec_col_supp_units(char* text, char* row);
void ec_col_country(char* text, char* row);

// Whether the goods exist: a product (warehouse given, stock installed) in
// stock.m, else a sales service (line kind 11) or purchase service; the
// weight (may be null) is the record's own weight rounded to "STECKGDEC"
// decimals with "STECWEIGHT" "YES", else 0. True when found.
bool ec_gfp_item_weight(const char* warehouse, const char* item, int line_kind, double* weight);
// -1 when the goods exist (with the validate flag, no goods at all pass);
// otherwise the pop-up "invalid_goods_proc" and 0.
int ec_gfp_check(const char* warehouse, const char* item, int line_kind, double* weight, int validate);

// The EC details of goods for processing as the copy offers them.
struct ec_gfp_values {
  double weight;
  double units;
  char our_ssd_state[4];
  char commodity_code[13];
  char country_of_origin[4];
};
// Shows the goods' EC details on the form "ec_tran_det_gfp_copy"; -1 when
// the user takes them with F9, the values then filled. The record weight
// stands in for goods without an EC row.
int ec_gfp_copy(const char* warehouse, const char* item, int line_kind, int arrival, double record_weight,
                ec_gfp_values* values);
