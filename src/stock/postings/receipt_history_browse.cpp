// The receipt history browse of purchase-order lines.
#include "src/stock/postings/receipt_history_browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/stock_app.h"

namespace {

// The warehouse and product the browse keeps to (empty: any).
std::string only_warehouse, only_product;

// Lets a user pick a receipt row from the purchase variance history and hands that row back to the
// caller. BrowseReceiptHistory trims its arguments, builds columns over one local record, sets the
// key range and runs the browse. The key range narrows by order and line, while warehouse and
// product are narrowed row by row in receipt_shown. That filter takes only a row, so the two
// values reach it through file-level strings, which must be set before the browse starts.
std::string given(const char* value, int width) {
  return value ? trimmed_right(std::string(value, strnlen(value, static_cast<std::size_t>(width)))) : "";
}

// Row filter of the browse: nonzero keeps the row. An empty warehouse or product puts no limit on
// that field.
int receipt_shown(char* row) {
  const povhst_rec* history = reinterpret_cast<const povhst_rec*>(row);
  if (std::strncmp(history->row_type, "REC", 3) != 0) return 0;
  if (!only_warehouse.empty() && given(history->warehouse, 2) != only_warehouse) return 0;
  return only_product.empty() || given(history->product, 20) == only_product;
}

// Prints the quantity with the decimals stored in the row itself, since they can differ from one
// row to the next.
void receipt_history_browse_quantity_text(char* text, char* row) {
  const povhst_rec* history = reinterpret_cast<const povhst_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%17.*f", std::atoi(history->qty_decimals), history->qty);
}

}  // namespace

void BrowseReceiptHistory(const char* order_no, const char* line_no, const char* warehouse, const char* product,
                          povhst_rec* row) {
  ScopedApp app("po", "po_variance_history");
  const int handle = FileHandle(povhst_file, 1);
  if (handle < 0) {
    StockShow("file_not_available", "povhst.m");
    return;
  }
  const std::string order = given(order_no, 10), line = given(line_no, 4);
  only_warehouse = given(warehouse, 2);
  only_product = given(product, 20);
  povhst_rec shown{};
  int column = 1;
  // The captions live until the browse ends.
  std::vector<std::string> captions;
  const auto caption = [&](const char* key) -> const std::string& {
    // Reserving up front keeps the strings from moving as captions are added, so the c_str
    // pointers already given to BrFormat stay valid. At most nine captions are made; going past 16
    // would break this.
    captions.reserve(16);
    captions.emplace_back(fmsg(key, 0));
    return captions.back();
  };
  BrFormat(column++, caption("order_number").c_str(), 'S', 10, 0, shown.order_no, 0);
  BrFormat(column++, caption("line_number").c_str(), 'S', 4, 0, shown.line_no, 0);
  if (!order.empty()) BrFormat(column++, caption("supplier_code").c_str(), 'S', 8, 0, shown.supplier, 0);
  if (only_warehouse.empty()) BrFormat(column++, caption("warehouse").c_str(), 'S', 2, 0, shown.warehouse, 0);
  if (only_product.empty()) BrFormat(column++, caption("product").c_str(), 'S', 20, 0, shown.product, 0);
  BrFormat(column++, caption("receipt").c_str(), 'S', 6, 0, shown.receipt_ref, 0);
  // The column number is not advanced here because brfmtfld must attach its text routine to this
  // same column.
  BrFormat(column, caption("quantity").c_str(), 'S', 17, 0, &shown.qty, 0);
  brfmtfld(column++, receipt_history_browse_quantity_text);
  BrFormat(column++, caption("unit").c_str(), 'S', 10, 0, shown.unit, 0);
  // Not advanced after the last column, so column is the number of columns when it reaches browse.
  BrFmtJdate(column, caption("date").c_str(), 8, &shown.date, 0);
  BrSelrec(receipt_shown, 0);
  char key[121] = {};
  if (!order.empty()) {
    char low[20], high[20];
    char line_part[5];
    std::snprintf(line_part, sizeof line_part, "%-4.4s", line_no ? line_no : "");
    std::snprintf(low, sizeof low, "%-10.10s%.4s", order.c_str(), line.empty() ? "" : line_part);
    std::snprintf(high, sizeof high, "%-10.10s%.4s", order.c_str(), line.empty() ? "9999" : line_part);
    brrange(low, high);
    std::snprintf(key, sizeof key, "%s", low);
  }
  BrTitle(fmsg("receipt_history", order.c_str(), only_warehouse.c_str(), only_product.c_str(), 0));
  browse(column, handle, key, kVarianceKeyLength, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (row) *row = shown;
}
