// The service details step of a service line.
#include "src/orderlines/service_steps/service_details_step.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/pricing/costing/warehouse_costing.h"

namespace {

// Lets the operator edit a service line on a form until it is accepted or given up.
// linestep_service_details turns away lines that may not change type, then loops: bind_fields ties
// the form to the line's own buffers, a key is read, and the key picks lookup, validation or exit.
// The descriptions and codes are bound straight to the line record, but the cost is edited as text
// and reaches the record only after F9 with cost and codes valid. Once the form is open, both
// exits go through the closing lines at the end.
constexpr int cost_field = 3;
// These numbers follow the table in bind_fields, counted from 1: cost is third and the codes are 4
// to 6. They must change with that table, or the cursor and the code lookup land on the wrong
// field.
constexpr int first_code_field = 4;

const char* form_of(const order_ctx& order, const line_ctx& line) {
  // The history is looked up only when the first two conditions hold.
  if ((order.mode & order_mode::pick_confirm) && UsingDA0514() && line_history_exists(opdet_key_of(line.line).c_str()))
    return "service_details_2";
  return "service_details";
}

const char* value_input_format(currency_ctx& currency) {
  // Built on first use and kept in the currency context, so later calls reuse the text.
  if (currency.value_field[0] == '\0') oi_field_format(currency.value_field, currency.value_decimals);
  return currency.value_field;
}

int bind_fields(const char* form, opdet_rec& l, char* cost_text, const char* cost_format, bool* on_form) {
  struct Field {
    const char* name;
    char* buffer;
    const char* format;
  };
  const Field fields[] = {{"description", l.description, "S20"},    {"long_desc", l.description2, "S40"},
                          {"cost", cost_text, cost_format},         {"tran_code1", l.analysis_code_1, "S10"},
                          {"tran_code2", l.analysis_code_2, "S10"}, {"tran_code3", l.analysis_code_3, "S10"}};
  int number = 0;
  *on_form = false;
  // Fields absent from the form are bound too, which keeps the numbering fixed; one field found is
  // enough to set on_form.
  for (const Field& field : fields) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++number, field.name, 0, field.buffer, field.format, 0, 0);
    if (FieldExistence(getprog(), form, field.name)) *on_form = true;
  }
  return number;
}

}  // namespace

int linestep_service_details(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  // Tested before the form opens, so this exit has nothing to close.
  if (line->reading == -1 && line->summary.line_type[0] == opdet_line_type::stock &&
      !(order->mode & (order_mode::standard_order | order_mode::quotation))) {
    fpopmsg("cannot_change_to_service", 0);
    return -2;
  }
  const char* form = form_of(*order, *line);
  openform(form);
  fkeys(fmsg("f1_f2_f9", 0), 0);
  setkeys(0);
  char cost_text[32];
  std::snprintf(cost_text, sizeof cost_text, order->currency->value_format, l.cost);
  const char* cost_format = value_input_format(*order->currency);
  int resume = work->return_field > 0 ? work->return_field : 1;
  bool first = true;
  int result = 0;
  while (!result) {
    bool on_form = false;
    const int count = bind_fields(form, l, cost_text, cost_format, &on_form);
    // A form with none of the fields is still read once if service_details_behind is unset; on a
    // later pass, or with it set, the step ends as F1 does instead of looping.
    if (!on_form && !(first && !line_entry_state().service_details_behind)) {
      result = -2;
      break;
    }
    first = false;
    WRecordSourceLocation("GET", "src/V4op/enh/opdet", resume);
    get(count, resume, 1);
    const int key = *Getfnkey();
    resume = *Getfieldnum();
    if (key == fkey::abandon) {
      result = -2;
    } else if (key == fkey::lookup && resume >= first_code_field) {
      // On fields 1 to 3 the lookup key does nothing and the same field is read again.
      oi_tran_code_pick(order->header, &l, first_code_field, first_code_field + 2, 0, resume, 0, order->tranco_kinds);
    } else if (key == fkey::accept) {
      double cost = 0;
      int failing = 0;
      // The cost is checked first; the codes are checked only when it passes, and the cursor goes
      // to whichever field failed.
      if (numchk(cost_text, &cost, order->currency->local_decimals) != 0) {
        resume = cost_field;
      } else if (!oi_tran_codes_valid(order->header, &l, first_code_field, first_code_field + 1,
                                      first_code_field + 2, &failing, 0, order->tranco_kinds)) {
        resume = failing;
      } else {
        l.cost = l.unit_cost = cost;
        result = 1;
      }
    }
  }
  // Clears the resume position, so that the next run starts at the first field.
  work->return_field = 1;
  closform(form);
  return result;
}
