// The stock rows a back order moves quantities on.
#include "src/release/backorders/back_order_stock.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Changes stock rows for a back order and gives batch allocations back. change_back_order_stock
// owns the cycle of lock, read, change, rewrite and unlock, and its caller supplies just the
// change as a function on the row. deallocate_batches reads the row without a lock, on another
// instance, and leaves the work to the queue allocation.
constexpr int back_order_stock_update_instance = 2;
constexpr const char* diagnostics_source = "opback";

}  // namespace

bool change_back_order_stock(const char* warehouse, const char* product, bool operator_present,
                             const std::function<void(stock_rec&)>& change) {
  const std::string key_text = stock_key(warehouse, product);
  const std::string shown = trimmed_right(key_text);
  stock_rec row{};
  const int status = read_while_held({"stock_locked", shown, "stock row " + shown, operator_present}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    (void)FileRead(stock_file, back_order_stock_update_instance, "D", 1, key, lockflag::lock, &row, 0);  // the status code tells
    return *Geterrcode();
  });
  if (status < 0) return document_failed("stock row " + shown + " could not be read");
  // Kept before the change runs, because the diagnostics line shows the allocated quantity before
  // and after it.
  const double allocated_before = row.allocated_qty;
  // Runs once the row is read under its lock, so the change should work from the values in the row
  // and not from ones read earlier.
  change(row);
  if (AllocDiagOn())
    (void)AllocDiagLog(&row, diagnostics_source, Getc_appid(), 1, 1, allocated_before,
                       row.allocated_qty);  // a diagnostics line is no part of the document
  // The diagnostics line has been logged by now, so it does not prove that the row was rewritten.
  const bool rewritten = FileRewrite(stock_file, back_order_stock_update_instance, &row) != 0;
  FileUnlock(stock_file, back_order_stock_update_instance);
  return rewritten || document_failed("stock row " + shown + " could not be rewritten");
}

bool cost_queues_in_use() {
  const std::string method = SysKeyValue("STLIFOFIFO", "10");
  return method == "LIFO" || method == "FIFO";
}

bool deallocate_batches(const opdet_rec& line) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key(line.warehouse, line.product).c_str());
  stock_rec stock{};
  // A product without a stock row has no batches to give back and counts as success; any other
  // failed read fails the document.
  if (!FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0))
    return no_row_of(stock_file, 1) || document_failed(std::string("stock row ") + key + " could not be read");
  // The allocations are found by a reference made from the line's 14-character key, and
  // qty_ordered bounds what is given back, so call this while the line still holds the quantity
  // meant.
  DeallocateBatches(oi_allocation_reference(std::string(line.order_no, opdet_key_length).c_str()).text, "op", &stock,
                    "", line.qty_ordered, "", "", -1, -1);
  return true;
}
