// Costing an order line from a warehouse: whether the warehouse may be used,
// the rate from its currency to the base currency, the transfer price lists
// of another company's warehouse and their price at a date, and the
// cost-of-sales settings the stock history reads.
#pragma once

#include <cstddef>

#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/stock/rows/stock_table.h"

constexpr int kOpwhlupFile = 311;
constexpr int kOpdethFile = 626;

#pragma pack(push, 1)
// Warehouse look-up row of opwhlup.m: the transfer lists of a warehouse.
struct opwhlup_rec {
  char warehouse[3];  // key 1
  char list_a[4];
  char list_b[4];     // used before list A
  char company[9];    // the company whose price lists hold the lists
  char account[9];
  double value;       // when no list price is found
};
#pragma pack(pop)
static_assert(sizeof(opwhlup_rec) == 37);
static_assert(offsetof(opwhlup_rec, list_b) == 7);
static_assert(offsetof(opwhlup_rec, company) == 11);
static_assert(offsetof(opwhlup_rec, account) == 20);
static_assert(offsetof(opwhlup_rec, value) == 29);

// -1 when the warehouse may be used (extension copied out), 0 not; failures
// go through retry_prompt with the mode.
int warehouse_costing_read(const char* warehouse, stkwh_xstruct* extension, int retry_mode, char* message_out);
// -1 ready: the rate from the warehouse's cost currency to the target (the
// base when blank) into the conversion record (with DA0659) or the rate
// block; outputs may be null. 0 failed.
int warehouse_cost_rate(const char* warehouse, const char* base, const char* target, exchange_rate_block* block,
                        const char* year, const char* type, const char* period, const char* date,
                        opwhlup_rec* lookup_out, stkwh_xstruct* extension_out, char* cost_currency_out,
                        int retry_mode, char* message_out, currency_conversion* record);
// -1 ready (the look-up row copied out when given), 0 failed.
int transfer_lists_check(const char* warehouse, opwhlup_rec* lookup_out, int retry_mode, char* message_out);
// The transfer price of the stock row's product at the date (today when no
// date), list B before list A; 0 when none. Warning -1 shows a unit that
// differs from the stock unit.
double list_price_at_date(const opwhlup_rec* lookup, const stock_rec* stock, const char* date, int warn_unit);
// Fills stock_history_cos for a line taken from the warehouse.
void OPStockHistoryCOS(const char* product, const char* warehouse, const stkwh_xstruct* extension,
                       const opwhlup_rec* lookup, const stock_rec* stock, const char* date, const char* currency,
                       int quantity_flag, double quantity);
// 1 when opdeth.m has a row for the line key whose second key differs from its first.
int line_history_exists(const char* line_key);
