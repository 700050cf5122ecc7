// The stock rows a back order moves quantities on.
#include "src/release/backorders/back_order_stock.h"

#include <cstdio>
#include <string>

#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int update_instance = 2;

}  // namespace

void change_back_order_stock(const char* warehouse, const char* product, int messages,
                             const std::function<void(stock_rec&)>& change) {
  const std::string key_text = stock_key(warehouse, product);
  stock_rec row{};
  bool notice = false;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    if (FileRead(stock_file, update_instance, "D", 1, key, lockflag::lock, &row, 0)) break;
    const int status = *Geterrcode();
    if (status != dbstatus::locked) stock_error_exit(status);
    if (messages) {
      fpopmsg("stock_locked", key_text.c_str(), 0);
    } else if (!notice) {
      popup(fmsg("stock_locked", key_text.c_str(), 0), nullptr);
      notice = true;
    }
  }
  if (notice) popdown();
  change(row);
  FileRewrite(stock_file, update_instance, &row);
  FileUnlock(stock_file, update_instance);
}
