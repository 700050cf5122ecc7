// The service-line context: what the despatch run hands the addition of a
// service line to the order being despatched, and the totals it keeps.
#pragma once

#include <cstdint>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/despatch_cost_settings.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct nl_coding;

struct service_add_ctx {
  const char* order_no = nullptr;
  int price_decimals = 2;
  const char* currency_code = "";  // blank: the base currency
  const exchange_rate_block* rate = nullptr;              // the order's rate and operator
  const currency_conversion* conversion = nullptr;        // with dated conversions (DA0659)
  opdet_rec* line = nullptr;        // the line being built
  ophead_rec* header = nullptr;
  opserv_rec* service = nullptr;
  slcust_rec* customer = nullptr;
  int multi_unit = 0;               // at least 1: prices convert between price-list and line units
  int value_decimals = 2;
  // The run's totals, updated when the line is written.
  int* line_count = nullptr;
  double* order_value = nullptr;
  double* order_gross = nullptr;
  double* line_value_total = nullptr;
  int* despatched_count = nullptr;
  despatch_cost_settings* cost_settings = nullptr;
  std::int32_t ledger_codes_field = 0;
  nl_coding* coding = nullptr;
  char price_list_point = ' ';      // first character of "OPPLPOINT"
  int currency_decimals = 0;        // "OPCURECDEC" "YES": the value decimals are the price decimals
  opdetl_rec* line_lp = nullptr;
  opheadl_rec* header_lp = nullptr;
  double* legal_paper_total = nullptr;
  opdet_xstruct* line_ext = nullptr;
  ophead_xstruct* header_ext = nullptr;
  opserv_xstruct* service_ext = nullptr;
  const slcust_xstruct* customer_ext = nullptr;  // the customer's excise class with Indian legal paper
  int internal_customer = 0;  // DA0432 and the customer is internal: no price stage
  int vat_window = 0;  // "OPSHOWVAT": the VAT details are shown beside the prices
  // The key the line will be written under, for its EC trade details.
  char line_key[15] = {};
  // The price stage's discount text: "n%", an amount, the "free_of_charge"
  // or "special_price" text, or blank.
  char discount_text[21] = {};
};
