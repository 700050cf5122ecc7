// F2 on the warehouse or product field of a line: the look-ups the order
// offers, chosen from a selection list, and the chosen item copied into the
// line and its row of the line array.
#pragma once

#include <vector>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"

// The look-ups a selection list can offer, in the order of its texts.
enum class line_lookup {
  folio,          // the price list of the order's customer
  product,        // stock by warehouse and product (sales types on legal paper)
  alpha,          // stock by alpha code
  service,
  comment,
  configuration,
  customer,       // the customer's own product codes
  store,          // the product across warehouses
  long_desc,      // stock with long descriptions
  alpha_long,     // the same by alpha code
};

// The look-ups offered for the order's mode, price-folio and stock switches
// and the shorter-lists mode, in the order the selection list shows them.
std::vector<line_lookup> oi_line_lookups(const order_ctx* order);

// Runs one look-up for the current line: on the warehouse field (the
// form's first field) the warehouse look-up first, then the one the
// operator picks. key_text (at least 23 bytes) holds the warehouse and
// product typed so far and gets those chosen. The chosen stock row,
// service or comment is left in the buffers given. 1 when the line was
// filled (function key 9), else 0 (got key 1 when nothing was chosen).
int oi_product_browse(order_ctx* order, line_ctx* line, stock_rec* stock_row, opserv_rec* service,
                      opcomm_rec* comment, char* key_text);
