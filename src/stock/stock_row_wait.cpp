// Reading a stock row with its lock while another user may hold it.
#include "src/stock/stock_row_wait.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/row_access.h"
#include "src/stock/stock_table.h"

namespace {

std::string shown_key(const char* key) {
  std::string text(key, strnlen(key, 22));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int stock_row_read_waiting(int handle, const char* key, stock_rec* row, const char* held_message, bool give_up) {
  for (;;) {
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
    const int status = ARead(handle, 1, buffer, 1, 1, row, sizeof *row);
    if (status != dbstatus::locked) return status;
    fpopmsg(held_message, shown_key(key).c_str(), 0);
    if (give_up) return status;
  }
}
