// Reconciling the base-currency entries of a foreign invoice with the
// conversion of its currency amounts.
#include "src/salesledger/invoice_posting/currency_reconcile.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

constexpr int invoice_key_length = 24;

struct chosen_entry {
  std::string row_key;
  int position = -1;
  double size = -1;
};

// Reads the invoice's next row (the first one with first set) without
// changing the key it started from: 1 a row, 0 past its rows, -1 a row
// that could not be read (held by another user, or a storage failure).
int next_row(int handle, const char* invoice_key, char* key, bool first, int lock, slinv_rec* row) {
  const char* mode = "N";
  if (first) {
    // The invoice key places the handle before the invoice's rows (or on a
    // row of exactly that key, read again under the lock asked for).
    if (HandleFileRead(slinv_file, handle, "D", 1, key, 0, row, 0))
      mode = "D";
    else if (!dbstatus::no_row(*Geterrcode()))
      return -1;
  }
  if (!HandleFileRead(slinv_file, handle, mode, 1, key, lock, row, 0))
    return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
  return std::memcmp(row, invoice_key, invoice_key_length) == 0 ? 1 : 0;
}

std::string row_key(const slinv_rec& row) {
  return std::string(reinterpret_cast<const char*>(&row), offsetof(slinv_rec, reference));
}

}  // namespace

int reconcile_invoice_totals(int handle, currency_conversion* conversion, const char* batch, const char* customer,
                             const char* document, bool popup, bool log) {
  const ScopedApp app("sl", "system");
  if (handle < 0) handle = FileHandle(slinv_file, 4);
  char invoice_key[invoice_key_length + 1];
  std::snprintf(invoice_key, sizeof invoice_key, "%-6.6s%-8.8s%-10.10s", batch, customer, document);
  const char* base = BaseCurr();
  const int base_decimals = currency_value_decimals(base, -1);

  double base_total = 0, currency_total = 0;
  chosen_entry any, goods;
  char key[64];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_rec row{};
  bool rows = false;
  int read = 0;
  for (bool first = true; (read = next_row(handle, invoice_key, key, first, 0, &row)) > 0; first = false) {
    rows = true;
    for (int n = 0; n < invoice_slots; ++n) {
      base_total = vemoround(base_total + row.value[n], base_decimals, 0);
      currency_total += row.foreign_value[n];
      const double size = std::fabs(row.value[n]);
      chosen_entry& choice = row.goods_vat[n][0] == 'G' && row.value[n] != 0 ? goods : any;
      if (size > choice.size) choice = {row_key(row), n, size};
    }
  }
  // Totals of only some of the rows would put a wrong difference on them.
  if (read < 0) return -1;
  if (!rows) return 0;
  const chosen_entry& chosen = goods.position >= 0 ? goods : any;
  const double converted = currency_convert(currency_total, conversion, -1);
  if (converted == base_total) return 0;

  const double difference = converted - base_total;
  // The message names the row and entry that took the difference.
  const std::string line_number = chosen.row_key.substr(offsetof(slinv_rec, row_number) + 1, 3);
  std::snprintf(key, sizeof key, "%s", invoice_key);
  for (bool first = true; (read = next_row(handle, invoice_key, key, first, 1, &row)) > 0; first = false) {
    row.amount = converted;
    if (row_key(row) == chosen.row_key) row.value[chosen.position] += difference;
    if (!HandleFileRewrite(slinv_file, handle, &row)) return -1;
    char position[12];
    std::snprintf(position, sizeof position, "%d", chosen.position + 1);
    char amounts[3][32];
    for (int i = 0; i < 3; ++i) {
      const double value = i == 0 ? difference : i == 1 ? base_total : converted;
      std::snprintf(amounts[i], sizeof amounts[i], "%20.*f", base_decimals < 0 ? 9 : base_decimals, value);
    }
    const char* text = fmsg("reconcile_invoice", batch, customer, document, line_number.c_str(), position,
                            amounts[0], amounts[1], amounts[2], 0);
    if (popup) fpopmsg("reconcile_invoice", batch, customer, document, line_number.c_str(), position, amounts[0],
                       amounts[1], amounts[2], 0);
    if (log) printlog(text, 0);
  }
  // A row left as it was (another user holds it) would no longer agree
  // with the rows rewritten: the caller's document fails.
  return read < 0 ? -1 : 1;
}
