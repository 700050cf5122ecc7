// Distribution lines shown net of their VAT.
#include "src/cheques/cash_book/line_amounts.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"

// Works out line amounts without VAT for display only: show_nl_amounts passes each non-zero line
// through line_amount_net, which takes a gross line's VAT from gross_line_vat, and the page itself
// stays unchanged.
double gross_line_vat(double amount, double vat_rate, double stored_vat, int decimals) {
  // A stored VAT of 0 counts as none stored. The rate is a percentage of the net: 120 at 20 holds
  // 120 * 20 / 120 = 20.
  return vemoround(stored_vat != 0 ? stored_vat : amount * vat_rate / (100 + vat_rate), decimals, 0);
}

double line_amount_net(char gorv, double amount, double vat_rate, double stored_vat, int decimals) {
  if (gorv == 'G') return vemoround(amount - gross_line_vat(amount, vat_rate, stored_vat, decimals), decimals, 0);
  if (gorv == 'V') return vemoround(amount + stored_vat, decimals, 0);
  return vemoround(amount, decimals, 0);
}

void show_nl_amounts(const char* form, int decimals, const cbbatch_rec& page, const cbbatch_xstruct& extension,
                     int rows) {
  for (int i = 0; i < rows && i < 10; ++i) {
    // A zero line is skipped, so its form row is not written here.
    if (page.amounts[i] == 0) continue;
    char shown[24];
    std::snprintf(shown, sizeof shown, "%-15.*f", decimals,
                  line_amount_net(page.gorv[i][0], page.amounts[i], page.vat_rates[i], extension.vat_amounts[i],
                                  decimals));
    // Form rows count from 1, the page's lines from 0.
    putarray(form, "nl_amount", i + 1, shown, 0);
  }
  fkeys(fmsg("net_amounts_shown", 0), 0);
  getkey(1);
  fkeys(0);
}
