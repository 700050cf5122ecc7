// The free-stock check of a despatch quantity and the stock error exit.
#include "src/despatch/confirmation/lines/despatch_free_stock.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/free_stock.h"

namespace {

// Decides whether a line may despatch more than was ordered, by comparing the excess with the free
// stock of its product in its warehouse. The stock row is read under a lock that is given up
// before the comparison, so the answer rests on the figures as they were read. A row another user
// holds is asked for again after a message; any other failed read ends the run instead of
// returning an answer.
constexpr int run_instance = 2;
constexpr int stock_reservations_file = 551;  // stockrs.m

// The locked read of the row with, when reservations are in use, its
// reservation columns; the read's status.
int read_stock_locked(char* key, stock_rec* row, stock_xstruct* reservations) {
  const int handle = FileHandle(stock_file, run_instance);
  bool found;
  // Without either switch the reservation columns are not read, and reservations keeps the values
  // the caller gave it, here zeros.
  if (UsingDA0481() || UsingDA0558()) {
    FXSelect(stock_file, stock_reservations_file);
    FXSelect(stock_file, stockrv_file);
    found = FileReadx(stock_file, run_instance, handle, "D", 1, key, lockflag::lock, row, reservations, 0,
                      sizeof *row, sizeof *reservations);
  } else {
    found = FileRead(stock_file, run_instance, "D", 1, key, lockflag::lock, row, 0);
  }
  // A failed read must not pass for success: an error code of 0 or above becomes -1, while a lower
  // one such as the locked status is kept for the caller to test.
  return found ? 0 : std::min(*Geterrcode(), -1);
}

}  // namespace

int free_stock_check(opdet_rec* line, stock_rec* row, int qty_decimals, int check) {
  if (!check) return -1;
  char key[23];
  set_stock_key(key, line->warehouse, line->product);
  // Gives up a lock this instance may still hold from an earlier line before another row is
  // locked.
  FileUnlock(stock_file, run_instance);
  stock_xstruct reservations{};
  int status = read_stock_locked(key, row, &reservations);
  while (status == dbstatus::locked) {
    fpopmsg("stock_locked", field_text(line->warehouse, 2).c_str(), field_text(line->product, 20).c_str(), 0);
    status = read_stock_locked(key, row, &reservations);
  }
  if (status < 0) despatch_stock_error_exit();
  FileUnlock(stock_file, run_instance);
  line->qty_despatched = vemoround(line->qty_despatched, qty_decimals, 0);
  // Ordered 10 and despatched 14 give an extra of 4: free stock of 3 refuses it, free stock of 4
  // lets it go. At or below the ordered quantity the extra is 0 or negative.
  const double extra = line->qty_despatched - line->qty_ordered;
  if (extra > stock_row_free(*row, reservations.proj_res_qty, reservations.reserved_qty)) {
    fpopmsg("insuff_free_stock", 0);
    return 0;
  }
  return -1;
}

void despatch_stock_error_exit() {
  // The code is copied to text before the popup opens, so the message shows the status of the
  // failed read.
  const std::string status = std::to_string(*Geterrcode());
  fpopmsg("stock_error", status.c_str(), 0);
  despatch_finish(exit_status::failed);
}
