// The surcharge of an order line.
#include "src/orderlines/value_step/value_surcharge.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "platform/globals/status.h"
#include "src/datafile/access/told_after.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/tax/excise/excise.h"

// Keeps a line's surcharge percentage, surcharge and assessable value and puts them on the form it
// is given. Showing can change the line: a stored percentage of 0 is replaced by the surcharge of
// the excise code's row. The prompts go through that same step, but print the stored surcharge and
// assessable value as they stand, without working them out again. Applying a typed percentage
// makes every check that can refuse before its first write to the line, then stores the results
// twice, on the line's extension and in its per-unit fields, which must stay equal.
void line_surcharge_show(line_ctx* line, const char* form) {
  opdet_xstruct& ext = line->line_ext;
  ceexcod_xstruct row{};
  if (ext.surcharge_perc == 0) {
    const int status = surcharge_row(ext.excise_code, &row);
    if (status == dbstatus::ok)
      ext.surcharge_perc = row.surcharge;
    else if (!dbstatus::no_row(status))
      tell_system_error_after_transaction(status);  // an unreadable row is not "no surcharge"
  }
  char text[11];
  line_surcharge_text(line, text, sizeof text);
  putfield(form, "surcharge_perc", text, 0);
}

void line_surcharge_prompts(const order_ctx* order, line_ctx* line, const char* form) {
  putfield(form, "surcharge_perc_pr", fmsg("default_surcharge_pr", 0), "surcharge_prompt", fmsg("surcharge_prompt", 0),
           "assessable_value_pr", fmsg("adjusted_nett_price", 0), 0);
  line_surcharge_show(line, form);
  const int decimals = order_price_decimals(order);
  char shown[2][32];
  std::snprintf(shown[0], sizeof shown[0], "%.*f", decimals, line->line_ext.surcharge);
  std::snprintf(shown[1], sizeof shown[1], "%.*f", decimals, line->line_ext.assessable_value);
  putfield(form, "surcharge", shown[0], "assessable_value", shown[1], 0);
}

void line_surcharge_text(const line_ctx* line, char* text, std::size_t size) {
  std::snprintf(text, size, "%.2f", line->line_ext.surcharge_perc);
}

bool line_surcharge_apply(line_ctx* line, const char* text, double price, int decimals, const char* form) {
  double entered = 0;
  // A blank text skips the number check and counts as 0, so clearing the field is accepted and
  // gives no surcharge on a line without an excise code.
  if (!blank_text(text, std::strlen(text)) && numchk(text, &entered, 2) != 0) {
    fpopmsg("surcharge_perc_bad", 0);
    return false;
  }
  opdet_xstruct& ext = line->line_ext;
  const bool coded = !blank_text(ext.excise_code, 3);
  if (entered > 0 && !coded) {
    fpopmsg("no_excise_code", 0);
    return false;
  }
  // Both stay 0 without an excise code: the assessable value is then 0, not the price.
  double surcharge = 0, assessable = 0;
  if (coded) {
    ceexcod_xstruct row{};
    const int status = surcharge_row(ext.excise_code, &row);
    if (status < 0 && !dbstatus::no_row(status)) {
      // Priced as a percentage or an amount by a row that could not be read:
      // the entry is refused rather than worked out the wrong way.
      tell_system_error_after_transaction(status);
      return false;
    }
    // A missing row means percentage, and a capital Y counts as y. With price 200 and 5 typed, a
    // percentage gives surcharge 10 and assessable value 210; an amount gives 5 and 205.
    const bool amount = status == dbstatus::ok && (row.percent_kind[0] | 0x20) == 'y';
    surcharge = vemoround(amount ? entered : price * entered / 100, decimals, 0);
    assessable = price + surcharge;
  }
  ext.surcharge_perc = entered;
  ext.surcharge = line->surcharge_unit = surcharge;
  ext.assessable_value = line->assessable_unit = assessable;
  char shown[2][32];
  std::snprintf(shown[0], sizeof shown[0], "%.*f", decimals, surcharge);
  std::snprintf(shown[1], sizeof shown[1], "%.*f", decimals, assessable);
  putfield(form, "surcharge", shown[0], "assessable_value", shown[1], 0);
  return true;
}
