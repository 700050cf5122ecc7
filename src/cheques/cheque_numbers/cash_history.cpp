// The cash-book transaction history.
#include "src/cheques/cheque_numbers/cash_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

constexpr int cash_history_sequence_max = 99999;
constexpr int cash_history_prefix = 20;  // bank (16), year (2), period (2)

}  // namespace

int history_sequence_write(void* history_row, void* extension) {
  auto* row = static_cast<cbtranh_rec*>(history_row);
  if (cbtranh_writex(row, extension, 0, 0)) return std::atoi(row->key + cash_history_prefix);
  if (*Geterrcode() != dbstatus::duplicate) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%.*s%s", cash_history_prefix, row->key, HighChar(5));
  const char* const prefix = row->key;
  cbtranh_rec last{};
  int highest = 0;
  if (cbtranh_read(&last, 0, 0, 'D', 1, key) || cbtranh_read(&last, 0, 0, 'P', 1, key)) {
    if (std::strncmp(last.key, prefix, cash_history_prefix) == 0) highest = std::atoi(last.key + cash_history_prefix);
  } else if (!dbstatus::no_row(*Geterrcode())) {
    return 0;
  }
  const int sequence = highest + 1;
  if (sequence > cash_history_sequence_max) {
    fpopmsg("cb_history_full", 0);
    return 0;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%5d", sequence);
  std::memcpy(row->key + cash_history_prefix, number, 5);
  return cbtranh_writex(row, extension, 0, 0) ? sequence : 0;
}
