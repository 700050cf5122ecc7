// The order context invoice entry hands to the order-input library and to
// line entry: its document, tables, settings and shared counters.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/order_context.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

class invoice_order_context {
 public:
  invoice_order_context(const invoice_entry_run& run, invoice_document* document);
  invoice_order_context(const invoice_order_context&) = delete;
  invoice_order_context& operator=(const invoice_order_context&) = delete;

  order_ctx* get() { return &order_; }

 private:
  order_ctx order_{};
  order_files files_{};
  module_switches modules_{};
  rate_rec rate_{};
  int sysdir_ = -1;
  std::int32_t back_lines_ = 0;
  std::int32_t open_lines_ = 0;
  std::int32_t period_dates_[64] = {};
  char demand_mode_[2] = "";
  char data_dir_[64] = "";
  char cost_types_[32] = "";
  char cost_method_[32] = "";   // "STLIFOFIFO"
  char inspection_[32] = "";    // "STINSPECT"
};
