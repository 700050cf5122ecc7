// Letter items at risk in the customer credit check.
#include "src/cheques/letters/letter_risk.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

// A letter item's amounts as the letters write them (whatever the ledger's
// own names for the places): the amount at 56 and the outstanding at 64,
// and their second pair at 72 and 80, which a payment type of sign "C"
// leaves zero while the first pair goes negative.
struct risk_amounts {
  double amount, outstanding, amount_2, outstanding_2;
};

risk_amounts risk_amounts_of(const slitem_rec& item) {
  return {item.base_value, item.amount, item.original_amount, item.outstanding_amount};
}

// A letter's item is keyed by the customer, the letter's two-character
// class and the first 8 characters of the letter number.
bool letter_of_item(const slitem_rec& item, letter_rec* row, letter_ext* extension) {
  letters_session letters;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.8s", item.reference + 2);
  return read_letter(key, 1, 0, row, extension) != 0;
}

}  // namespace

std::string letter_item_paytype(const slitem_rec& item) {
  letter_rec row{};
  letter_ext extension{};
  if (!letter_of_item(item, &row, &extension)) return "";
  return std::string(extension.pay_type, strnlen(extension.pay_type, 4));
}

int paytype_days_at_risk(const char* pay_type) {
  paytype_rec type{};
  paytype_xstruct extension{};
  return read_paytype(pay_type, &type, &extension) ? extension.risk_days : 0;
}

double letter_item_at_risk(const slitem_rec& item, const char* mode) {
  if (mode[0] == 'n') return 0;
  const long today = datchk(Getsysdate());
  const long due = datchk(item.due_date);
  const int risk_days = paytype_days_at_risk(letter_item_paytype(item).c_str());
  const risk_amounts amounts = risk_amounts_of(item);
  if (today <= due + risk_days) {
    if (amounts.outstanding < 0) return mode[0] == 'd' ? 0 : std::fabs(amounts.outstanding) - std::fabs(amounts.outstanding_2);
    return mode[0] == 'c' ? 0 : std::fabs(amounts.outstanding_2);
  }
  return amounts.outstanding < 0 && mode[0] != 'd' ? amounts.outstanding_2 : 0;
}

double letter_risk_amount(const slitem_rec& item, char* mode, int second_amount, const char* date,
                          int show_always) {
  letter_rec row{};
  letter_ext extension{};
  if (!letter_of_item(item, &row, &extension)) mode[0] = 'E';
  const long day = datchk(date);
  const long due = datchk(item.due_date);
  char pay_type[5];
  std::snprintf(pay_type, sizeof pay_type, "%.4s", extension.pay_type);
  const long risk_end = due + paytype_days_at_risk(pay_type);
  const risk_amounts amounts = risk_amounts_of(item);
  const double first = second_amount ? amounts.amount : amounts.outstanding;
  const double second = second_amount ? amounts.amount_2 : amounts.outstanding_2;
  double candidate;
  if (mode[0] == 'C')
    candidate = std::fabs(first);
  else if (amounts.amount < 0)
    candidate = risk_end < day ? second : std::fabs(first) - std::fabs(second);
  else
    candidate = risk_end >= day ? std::fabs(second) : 0;
  const bool at_risk = due < day && day <= risk_end && (show_always || SysKeyYes("SLSHOWRISK", "10"));
  switch (mode[0]) {
    case 'A': return candidate;
    case 'B': return at_risk ? 0 : candidate;
    case 'C': return at_risk ? candidate : 0;
    default: return 0;
  }
}
