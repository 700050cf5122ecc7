// A configuration code typed as the product of an order line: the test that
// a code is a configuration, and the steps of the configured-product column
// of the line handler tables up to the check of the configuration's lines.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/discounts/configurations/configuration_browse.h"
#include "src/stock/rows/stock_table.h"

// What the configured-product steps keep of the line being entered.
struct config_line_state {
  ophdcon_rec header{};        // the configuration, locked from the header step on
  double ordered = 0;          // configurations ordered
  double allocated = 0;        // configurations allocated
  stock_rec stock{};           // the current component's stock record
  stock_xstruct stock_ext{};
  char stock_key[23] = "";     // its warehouse and product
  double free_stock = 0;
};

// -1 when the line's product is a configuration and configurations are
// offered (not on credit notes), else 0.
int is_config_code(order_ctx* order, line_ctx* line);

// The configuration read under lock by the line's product: 1 next step; -1
// back one step after "not_last_line" (a line that existed before) or the
// stock-read message of a missing or held configuration.
int config_header_step(order_ctx* order, line_ctx* line, config_line_state* state);

// The numbers of configurations ordered and allocated: 1 next step, -2 back
// two steps after F1 (the configuration unlocked).
int config_quantity_step(order_ctx* order, line_ctx* line, config_line_state* state);

// Every line of the configuration checked against the services, the stock
// and its free quantity, the findings confirmed: 1 next step (F6 first sets
// the allocated number to 0), -3 back three steps after F1 (the
// configuration unlocked).
int config_check_step(order_ctx* order, line_ctx* line, config_line_state* state);

// A stock record read without lock by its key ("%-2.2s%-20.20s") on an
// instance of stock.m, with its extension columns (the reservations among
// them) when reservations are in use, else a blank extension. False when it
// could not be read.
bool config_stock_read(int instance, const char* stock_key, stock_rec* stock, stock_xstruct* ext);

// The free quantity of the state's stock record for the order: in stock
// less allocated, less the reservation free stock leaves aside, plus what
// the order's project has reserved, less stock awaiting inspection when the
// product's batch method is "F".
double config_free_stock(const order_ctx* order, const line_ctx* line, const config_line_state* state);
