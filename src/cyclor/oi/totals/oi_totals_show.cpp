// The order totals on the header form.
#include "src/cyclor/oi/totals/oi_totals_show.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Prints an order's totals into the fields of the header form, with the margin heading going to
// the line form. The common figures are put first, followed by the groups that depend on a switch
// or a flag. Customs duty and surcharge fields are overwritten with blanks when their switch is
// off, while the discount and volume fields are then left untouched.
constexpr const char* kHeaderForm = "main";

std::string oi_totals_show_formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void oi_show_totals(const order_totals* totals, const ophead_rec* header, int margin_flag,
                    int discount_flag, const char* value_format, int decimals, int current_cost) {
  // Only the value field changes with current_cost; the gross value and the separate cost field
  // show the same figures either way.
  const std::string value = oi_totals_show_formatted(value_format, current_cost ? totals->cost : totals->net_value);
  const std::string gross = oi_totals_show_formatted(value_format, totals->gross_value);
  const std::string weight = oi_totals_show_formatted("%20.5f", totals->weight);
  const std::string cost = oi_totals_show_formatted(value_format, totals->cost);
  // Stays empty unless margin_flag is -1, so the margin field is blanked while its prompt is still
  // shown.
  std::string margin;
  if (margin_flag == -1) {
    margin = oi_totals_show_formatted("%20.5f", totals->margin_percent);
    putfield(oi_line_form(), "margin_head", "%", 0);
  }
  char date_entered[11];
  std::snprintf(date_entered, sizeof date_entered, "%.10s", header->date_entered);
  // The arguments after the form are pairs of field name and text closed by a 0, so a new field
  // must be added as a pair before that 0.
  putfield(kHeaderForm, "date_entered", date_entered, "order_val_msg",
           fmsg(UsingDA0432() ? "order_cost_int" : "order_value", 0), "order_wgt_msg",
           fmsg("order_weight", 0), "order_value", value.c_str(), "order_value_g", gross.c_str(),
           "order_weight", weight.c_str(), "order_margin_prompt", fmsg("order_margin", 0),
           "order_margin", margin.c_str(), "order_cost", cost.c_str(), 0);

  const bool customs = UsingDA0515() != 0;
  const std::string duty = customs ? oi_totals_show_formatted(value_format, totals->customs_duty) : "";
  putfield(kHeaderForm, "customs_duty_prompt", customs ? fmsg("customs_duty", 0) : "",
           "customs_duty", duty.c_str(), 0);
  const bool surcharges = UsingDA0690() != 0;
  // These two amounts are formatted by encnum and do not follow value_format.
  const std::string adjusted = surcharges ? encnum(totals->adjusted_net) : "";
  const std::string surcharge = surcharges ? encnum(totals->surcharge) : "";
  putfield(kHeaderForm, "tot_assessable_promp", surcharges ? fmsg("total_adjusted_nett_", 0) : "",
           "total_assessable_val", adjusted.c_str(), "tot_surcharge_prompt",
           surcharges ? fmsg("total_surcharge", 0) : "", "total_surcharge", surcharge.c_str(), 0);

  if (discount_flag == -1) {
    // The discount is shown with its sign turned, so 12.5 appears as -12.50 at two decimals. One
    // that rounds to zero is replaced by a plain 0, since negating 0.004 would print as -0.00.
    const double discount = vemoround(header->order_discount, decimals, 0) == 0 ? 0 : -header->order_discount;
    const std::string text = oi_totals_show_formatted(value_format, discount);
    putfield(kHeaderForm, "order_disc_prompt", fmsg("order_discount", 0), "order_discount",
             text.c_str(), 0);
  }
  if (UsingDA0450()) {
    const std::string volume = oi_totals_show_formatted("%20.5f", totals->volume);
    putfield(kHeaderForm, "volume", volume.c_str(), 0);
  }
}
