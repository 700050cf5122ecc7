// The next sales-ledger invoice number.
#include "src/salesledger/invoice_posting/invoice_number.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/salesledger/number_ranges.h"

namespace {

constexpr int invoice_number_text_length = 6;  // "SI" and four characters

// Whether a row of the table begins with the text: 1 yes, 0 no, -1 the
// table could not be read.
int invoice_number_used(int handle, const char* text) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", text);
  int status = dbi_read(handle, 1, key, 1, 0, nullptr, 0);
  if (status >= 0) return 1;
  if (status != -2 && status != -4) return -1;
  status = dbi_read(handle, 2, key, 1, 0, nullptr, 0);
  if (status == -4 || status == -2) return 0;
  if (status < 0) return -1;
  return std::strncmp(key, text, invoice_number_text_length) == 0 ? 1 : 0;
}

}  // namespace

int next_sl_invoice_number(int handle, char* number) {
  for (;;) {
    char taken[32] = {}, detail[32] = {};
    if (next_range_number("SLLASTINV", "", detail, "SL", taken, Getsysdate(), "", "") == 0) return 0;
    char text[invoice_number_text_length + 1];
    std::snprintf(text, sizeof text, "SI%-4.4s", taken);
    const int used = invoice_number_used(handle, text);
    if (used < 0) return 0;
    if (used == 0) {
      copy_text(number, 22, taken);
      return -1;
    }
  }
}
