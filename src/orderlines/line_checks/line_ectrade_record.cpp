// The EC trade statistics row of a new or copied order line.
#include "src/orderlines/line_checks/line_ectrade_record.h"

#include <cstdio>
#include <cstring>

#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_trade.h"

// Looks for a row under source_key first, so that existing statistics go along with the line, and
// builds one from the line only when that read fails.
void line_ectrade_record(const char* source_key, const opdet_rec& line, const ophead_rec& header, int decimals,
                         bool move) {
  if (line.line_type[0] == 'C' || ec_trade_active() != -1) return;
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
  opdete_rec row{};
  if (ec_detail_read(source_key, &row, ec_line_kind::sales_order, -1, 0) == -1) {
    // Only the key changes; the other fields are written as they were read.
    std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", line_key);
    ec_detail_write(&row, "W", ec_line_kind::sales_order, -1, 0);
    // The source row goes only after the write under the new key, which still needs its contents
    // in row.
    if (move) ec_extension_delete(source_key, ec_line_kind::sales_order, -1, 0, "");
    return;
  }
  const bool product = line.line_type[0] == 'P';
  // A stock product is identified by warehouse and product together, other lines by at most 20
  // characters of the product code alone.
  char item[23];
  if (product)
    set_stock_key(item, line.warehouse, line.product);
  else
    std::snprintf(item, sizeof item, "%.20s", line.product);
  ec_detail_update(line_key, header.customer, item, product ? ec_item_kind::stock_product : ec_item_kind::sales_service,
                   nullptr, ec_line_kind::sales_order, 1, decimals, 0, 0, line.weight, 0, 0, nullptr, 0, nullptr);
}
