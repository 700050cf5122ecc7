// The excise on an order discount and its share of a document's tax.
#include "src/tax/excise/excise_discount.h"

#include <cctype>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/excise/excise_codes.h"

// Blank classes pass both checks, which answer -1 for them, and the matrix is then read with a
// blank class. Only an answer of 0 stops the search.
double disc_excise_rate(const char* account_class) {
  if (!excise_type_check(account_class_kind, account_class, 0, 1)) return 0;
  char item_class[class_width + 1] = {};
  // At most ten characters are copied into eleven zeroed bytes, so the class stays terminated.
  std::strncpy(item_class, SysKeyValue("OPDISCEXC", "10"), class_width);
  if (!excise_type_check(item_class_kind, item_class, 0, 1)) return 0;
  char code[excise_code_width + 1] = {};
  if (!excise_matrix_lookup(code, account_class, item_class)) return 0;
  ceexcod_rec row{};
  if (!excise_code_read(code, &row, 0)) return 0;
  if (std::toupper(static_cast<unsigned char>(row.excise_disc_flag[0])) == 'Y') return 0;
  return row.excise_pct;
}

void split_vat_excise(const ophead_rec* header, double* gross, double* tax, int decimals,
                      const slcust_xstruct* account) {
  if (SysKeyYes("OPSPLITVAT", "10")) return;
  const double rate = disc_excise_rate(account ? account->excise_type : "");
  const double discount = vemoround(header->order_discount, decimals, 0);
  const double excise = vemoround(rate * discount / 100, decimals, 0);
  // The old tax is kept because the gross is corrected by the difference: with gross 120, tax 20,
  // rate 10 and discount 50, the excise is 5, the tax 25 and the gross 120 - 20 + 25 = 125.
  const double old_tax = *tax;
  *tax += excise;
  *gross = *gross - old_tax + vemoround(*tax, decimals, 0);
}
