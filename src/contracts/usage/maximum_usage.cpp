// The check of the maximum usage of a contract or coverage group.
#include "src/contracts/usage/maximum_usage.h"

#include "platform/core/values/unaligned.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// Turns a field name into the number that MaximumUsageCheck returns for the cursor to go back to.
int maximum_usage_field(const char* name) { return getfieldno(name, 0); }

bool has_text(const char* text) { return text && *text && !blank_text(text, 20); }

}  // namespace

// The amount is looked at first: without one, the indicator and usage type must be blank as well.
// With one, the indicator decides where the number of decimals comes from, the usage type for Q or
// the currency otherwise, and the amount is checked last.
int MaximumUsageCheck(const char* maximum_usage, double* value, const char* indicator, const char* usage_type,
                      const char* currency) {
  // A null indicator becomes the end character, which the test below treats like a space.
  const char mark = indicator ? indicator[0] : '\0';
  if (!has_text(maximum_usage)) {
    if (mark != '\0' && mark != ' ') {
      fpopmsg("ind_must_be_blank", 0);
      return maximum_usage_field("maximum_usage_ind");
    }
    if (!blank_text(usage_type, keywidth::usage_type)) {
      fpopmsg("ut_must_be_blank", 0);
      return maximum_usage_field("maximum_usage_type");
    }
    // No maximum is a valid answer and is handed back as 0.
    store_unaligned(value, 0);
    return -1;
  }
  if (!CharCheck("QV", mark, "maximum_usage_ind", 0)) return maximum_usage_field("maximum_usage_ind");
  int decimals = 0;
  if (mark == 'Q') {
    // Flags 0 make a blank usage type an error here, because the decimals depend on it.
    if (!usage_type_check(usage_type, 0, nullptr)) return maximum_usage_field("maximum_usage_type");
    decimals = UsageTypeDecimals(usage_type);
  } else if (currency && !blank_text(currency, 3)) {
    // With a currency the usage type is optional, but one that is entered must exist.
    if (!blank_text(usage_type, keywidth::usage_type) && !usage_type_check(usage_type, 0, nullptr))
      return maximum_usage_field("maximum_usage_type");
    decimals = currency_decimals(currency);
  } else {
    // Without a currency there are no decimals to check a value with, so only Q can be accepted.
    fpopmsg("ind_must_be_Q", 0);
    return maximum_usage_field("maximum_usage_ind");
  }
  if (!AmountCheck(maximum_usage, value, decimals, 0, "maximum_usage")) return maximum_usage_field("maximum_usage");
  return -1;
}
