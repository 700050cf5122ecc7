// The batch allocation screen of an order line.
#include "src/stock/queues/batch_allocation_entry.h"

#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/stock/queues/allocation_enquiry.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/stock_settings.h"

int BatchAllocationEntry(stock_rec* stock, double ordered, const char* order_no, const char* line_no,
                         const char* required_date, const char* project) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "batch_allocations", 0);
  char reference[16];
  std::snprintf(reference, sizeof reference, "%c%-10.10s%-4.4s", 'S', order_no, line_no);
  const int decimals = StockQtyDecimals(stock);
  for (;;) {
    double held = 0;
    const bool known = ReadOrderLineAllocatedQty(reference, &held);
    const double allocated = vemoround(held, decimals, 0);
    AllocationEnquiry(order_no, 'A', line_no, stock);
    const int key = *Getgotkey();
    // What the line holds decides what is allocated or given back: short
    // of rows that could not be read, F9 would allocate beyond the order.
    if ((key == fkey::f8 || key == fkey::accept) && !known) {
      fpopmsg("allocation_unread", 0);
    } else if (key == fkey::f8) {
      if (allocated > 0)
        QueueAllocate("S", "", stock, "", -allocated, required_date, reference + 1, "", project);
      else
        fpopmsg("non_allocated", 0);
    } else if (key == fkey::accept) {
      const double rest = vemoround(ordered - allocated, decimals, 0);
      if (rest > 0)
        QueueAllocate("S", "", stock, "", rest, required_date, reference + 1, "", project);
      else
        fpopmsg("fully_allocated", 0);
    } else {
      break;
    }
  }
  restapp(saved);
  return 0;
}
