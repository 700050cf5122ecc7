// Ledger batch numbers and number-series switches.
#include "src/common/ledger/batch_numbers.h"

#include <cstdio>
#include <cstdlib>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// A key that SysKeyCopy does not deliver counts as blank.
int series_blank(const char* key) {
  char value[32] = "";
  return !SysKeyCopy(key, value) || blank_text(value, 31) ? 1 : 0;
}

}  // namespace

int next_batch_number(char* batch, int interactive) {
  char letter = batch[0];
  int number = std::atoi(batch + 1);
  if (number < 999) {
    ++number;
  } else if (letter >= '0' && letter <= '8') {
    // Digits restart at 000, so "0999" becomes "1000" and the batch counts on like a plain
    // four-digit number.
    ++letter, number = 0;
  } else if (letter >= 'A' && letter <= 'Y') {
    ++letter, number = 1;
  } else if (letter == '9') {
    // Letters start at 001: "9999" becomes "A001", and "A999" above becomes "B001".
    letter = 'A', number = 1;
  } else {
    // The batch is left unchanged here, so "Z999" stays "Z999".
    if (interactive == -1) fpopmsg("cant_get_next_batch", batch, 0);
    return 0;
  }
  char next[16];
  std::snprintf(next, sizeof next, "%c%03d", letter, number);
  std::snprintf(batch, 5, "%.4s", next);
  return -1;
}

int pl_inv_series_blank() {
  // Read on the first call and kept, so a key changed later in the run does not alter the answer.
  static const int answer = series_blank("PLLASTINVA");
  return answer;
}

int sl_cash_series_blank() {
  static const int answer = series_blank("SLLASTCSHA");
  return answer;
}
