// The rules of VAT registration numbers by state and their dispatcher.
#include "src/tax/ec/vat_number.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/tax/ec/ec_screen.h"

// A number is checked by building a rule name from the state, finding it here and calling the
// function beside it. Another state needs only its function and an entry above the empty name,
// which stops the search, so its null rule is not called.
const vat_number_rule_entry vat_number_rules[] = {
    {"VALIDVATIT", vat_number_check_it},
    {"VALIDVATFR", vat_number_check_fr},
    {"", nullptr},
};

int vat_number_rule_index(const char* name) {
  for (int i = 0; vat_number_rules[i].name[0]; ++i)
    if (std::strcmp(vat_number_rules[i].name, name ? name : "") == 0) return i;
  return -1;
}

int vat_number_valid(const char* state, const char* number) {
  char name[32];
  // The state must match exactly: "IT" gives "VALIDVATIT", while "I" is padded to "VALIDVATI " and
  // finds no rule.
  std::snprintf(name, sizeof name, "VALIDVAT%-2s", state ? state : "");
  const int index = vat_number_rule_index(name);
  if (index < 0) {
    ec_popmsg("no_function", state ? state : "");
    return 0;
  }
  if (vat_number_rules[index].rule(number ? number : "")) return -1;
  const std::string failed = std::string(vat_number_rules[index].name) + "_failed";
  std::string text;
  {
    ScopedApp app("sy", "ec_trade");
    text = fmsg(failed.c_str(), 0);
  }
  if (!text.empty()) ec_popmsg(failed.c_str(), nullptr);
  return 0;
}

int vat_number_check_it(const char* number) {
  const std::string digits = trimmed_right(number ? number : "");
  if (digits.size() != 11) return 0;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  int sum = 0;
  // Digits at odd indexes are doubled, less 9 when above 9. For 1234567890 the plain digits give
  // 25 and the doubled ones 4+8+3+7+0 = 22; the sum 47 asks for check digit 3.
  for (int i = 0; i < 10; ++i) {
    const int digit = digits[static_cast<std::size_t>(i)] - '0';
    if (i % 2 == 0) {
      sum += digit;
    } else {
      const int doubled = 2 * digit;
      sum += doubled > 9 ? doubled - 9 : doubled;
    }
  }
  // A sum ending in 0 needs its own case, as 10 - 0 would not be a digit.
  const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
  return digits[10] - '0' == check ? 1 : 0;
}

int vat_number_check_fr(const char*) { return 1; }
