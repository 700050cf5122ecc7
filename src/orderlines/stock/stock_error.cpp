// Ending a run on a stock read error.
#include "src/orderlines/stock/stock_error.h"

#include <string>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_table_handles.h"
#include "src/cyclor/oi/upper_calls.h"

void stock_error_exit(int status) {
  // The run ends failed: its open transaction is rolled back before the
  // operator is told, so that nothing it holds stays held while the message
  // stands.
  if (dbi_in_transaction()) dbi_abortx();
  const std::string text = std::to_string(status);
  fpopmsg("stock_error", text.c_str(), 0);
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  finish(exit_status::failed);
}

void stock_read_error(int status) {
  if (status == -2) {
    fpopmsg("prod_not_on_file", 0);
    return;
  }
  if (status == -8) {
    fpopmsg("record_in_use", 0);
    return;
  }
  stock_error_exit(status);
}

namespace {
// Provided to the order-input library: the end of a run on a failed stock read.
[[maybe_unused]] const bool stock_error_exit_provided_to_oi =
    oi_upper_calls().stock_error_exit.provide(stock_error_exit);
}  // namespace
