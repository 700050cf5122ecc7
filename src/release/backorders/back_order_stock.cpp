// The stock rows a back order moves quantities on.
#include "src/release/backorders/back_order_stock.h"

#include <cstdio>
#include <string>

#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/row_wait.h"
#include "src/release/document_steps.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int update_instance = 2;

}  // namespace

bool change_back_order_stock(const char* warehouse, const char* product, bool operator_present,
                             const std::function<void(stock_rec&)>& change) {
  const std::string key_text = stock_key(warehouse, product);
  const std::string shown = trimmed_right(key_text);
  stock_rec row{};
  const int status = read_while_held({"stock_locked", shown, "stock row " + shown, operator_present}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    (void)FileRead(stock_file, update_instance, "D", 1, key, lockflag::lock, &row, 0);  // the status code tells
    return *Geterrcode();
  });
  if (status < 0) return document_failed("stock row " + shown + " could not be read");
  change(row);
  const bool rewritten = FileRewrite(stock_file, update_instance, &row) != 0;
  FileUnlock(stock_file, update_instance);
  return rewritten || document_failed("stock row " + shown + " could not be rewritten");
}
