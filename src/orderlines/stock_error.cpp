// Ending a run on a stock read error.
#include "src/orderlines/stock_error.h"

#include <string>

#include "platform/core/run.h"
#include "platform/screen/popups.h"

void stock_error_exit(int status) {
  const std::string text = std::to_string(status);
  fpopmsg("stock_error", text.c_str(), 0);
  finish(0);
}
