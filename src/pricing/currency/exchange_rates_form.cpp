// The screen that shows a conversion's currencies and rates and lets the
// operator change the rates that are not fixed.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_text.h"

namespace {

// Shows the one or two legs of a currency conversion and, where the caller allows it, takes new
// rates for the legs that are not fixed. exchange_rates_form turns both rates into text once;
// show_conversion displays those buffers and edit_rates has the operator type into the same ones.
// The conversion itself changes only when F9 is pressed and every open rate passes its check.
constexpr const char* kForm = "exchange_rates";
// Rates are typed with up to 9 decimals, as they are shown.
constexpr const char* kRateFormat = "N20.9";

bool exchange_rates_form_fixed(const char* indicator) { return indicator[0] == 'Y'; }

void show_conversion(const currency_conversion& c, const char* rate1, const char* rate2) {
  const bool second_leg = c.exchange_rate2 != 0;
  const bool cross = !blank(c.cross_currency);
  putfield(kForm, "target_currency", c.target_currency, "source_currency", c.source_currency, "cross_currency",
           c.cross_currency, "exchange_rate1", rate1, "operator1", c.operator1, "fixed_indicator1",
           c.fixed_indicator1, 0);
  // A rate of 0 for the second leg means there is none. With source USD, cross EUR and target GBP
  // the first leg ends at EUR and the second runs from EUR to GBP; without a second leg the first
  // ends at the target.
  if (second_leg)
    putfield(kForm, "target1", c.cross_currency, "source2", c.cross_currency, "target2", c.target_currency,
             "exchange_rate2", rate2, "operator2", c.operator2, "fixed_indicator2", c.fixed_indicator2, 0);
  else
    putfield(kForm, "target1", c.target_currency, 0);
  const std::string target_name = currency_name(c.target_currency);
  const std::string source_name = currency_name(c.source_currency);
  putfield(kForm, "target_currency_desc", target_name.c_str(), "source_currency_desc", source_name.c_str(), 0);
  if (cross) {
    const std::string cross_name = currency_name(c.cross_currency);
    putfield(kForm, "cross_currency_desc", cross_name.c_str(), 0);
  }
}

// Takes the editable rates until they pass or the operator leaves: -1
// accepted (rates stored), 0 abandoned.
int edit_rates(currency_conversion* c, char* rate1, char* rate2, bool edit1, bool edit2) {
  // Both start from the stored rates, so a rate that is not open for entry is written back
  // unchanged on acceptance.
  double new1 = c->exchange_rate1, new2 = c->exchange_rate2;
  int start = 1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    const std::string abandon = fmsg("1", 0), accept = fmsg("f9_accept", 0);
    fkeys(abandon.c_str(), accept.c_str(), 0);
    WRecordSourceLocation("NEWGET", "exchange_rates_form", 1);
    // The last branch takes the second rate unasked, so the caller must have at least one rate
    // open.
    if (edit1 && edit2)
      getfield(kForm, start, 1, "exchange_rate1", rate1, kRateFormat, "exchange_rate2", rate2, kRateFormat, 0);
    else if (edit1)
      getfield(kForm, start, 1, "exchange_rate1", rate1, kRateFormat, 0);
    else
      getfield(kForm, start, 1, "exchange_rate2", rate2, kRateFormat, 0);
    // Typed values are still only in the locals and text buffers, so leaving here keeps the old
    // rates.
    if (*Getfnkey() == fkey::abandon) return 0;
    if (*Getfnkey() != fkey::accept) continue;
    // start doubles as the verdict: 0 when the checks pass, otherwise the position of the field to
    // return to. A bad second rate gives 2 when both are on entry, but 1 when it is the only
    // field.
    start = 0;
    if (edit1 && rate_text_check(rate1, &new1, c->significant_digits1, 1, 0) != 0) start = 1;
    else if (edit2 && rate_text_check(rate2, &new2, c->significant_digits2, 1, 0) != 0) start = edit1 ? 2 : 1;
    if (start != 0) continue;
    c->exchange_rate1 = new1;
    c->exchange_rate2 = new2;
    return -1;
  }
}

}  // namespace

int exchange_rates_form(currency_conversion* c, int may_edit) {
  char rate1[32] = {}, rate2[32] = {};
  rate_text_format(rate1, c->exchange_rate1, c->significant_digits1);
  rate_text_format(rate2, c->exchange_rate2, c->significant_digits2);
  ScopedApp application("ce", "currency");
  openform(kForm);
  show_conversion(*c, rate1, rate2);
  const bool edit1 = may_edit && !exchange_rates_form_fixed(c->fixed_indicator1);
  const bool edit2 = may_edit && c->exchange_rate2 != 0 && !exchange_rates_form_fixed(c->fixed_indicator2);
  // Stays -1 when nothing can be edited: merely viewing the rates counts as acceptance.
  int result = -1;
  if (edit1 || edit2) {
    result = edit_rates(c, rate1, rate2, edit1, edit2);
  } else {
    const std::string next = fmsg("f9_continue", 0);
    fkeys(next.c_str(), 0);
    allowkey(fkey::accept, 0);
    WRecordSourceLocation("GETKEY", "exchange_rates_form", 2);
    getkey(1);
  }
  fkeys(0);
  closform(kForm);
  return result;
}
