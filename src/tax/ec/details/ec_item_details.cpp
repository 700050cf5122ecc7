// The EC trade details of a product or service: display and edit.
#include "src/tax/ec/details/ec_item_details.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr const char* item_form = "ec_trade_item";

// What one call works on. The two numbers exist twice, as doubles in the row and as text for the
// form: the text is made from the row before display, and item_valid turns it back into the row's
// values.
struct ItemScreen {
  stocke_rec row{};
  int kind = ec_kind::stock_product;
  int kg_decimals = 0, su_decimals = 0, weight_from_stock = 0;
  char weight_format[8] = {}, units_format[8] = {};
  char weight_text[32] = {}, units_text[32] = {};
  bool weight_typed = true;  // the weight is entered, not taken from the record
};

const char* our_state_label(int kind) {
  if (kind == ec_kind::stock_product) return "";
  return fmsg(kind == ec_kind::sales_service ? "despatch_state__:" : "arrival_state__:", 0);
}

void show_item(const ItemScreen& s) {
  const bool product = s.kind == ec_kind::stock_product;
  putfield(item_form, "our_ssd_state_msg", our_state_label(s.kind), "EC_commodity", s.row.commodity_code,
           "EC_our_ssd_state", product ? "" : s.row.our_ssd_state, "EC_country_origin", s.row.country_of_origin,
           "EC_statistic_ind", s.row.stat_ind, "EC_process_ind", s.row.process_ind, "EC_weight", s.weight_text,
           "EC_sup_unit_scalor", s.units_text, 0);
}

// Declares the entered fields in their order.
void add_field(std::vector<screen_detail::Arg>& input, const char* name, char* buffer, const char* format) {
  // Each field takes three entries, and field_number counts on that. The buffer belongs to the
  // ItemScreen, so what is typed lands there.
  input.push_back(screen_detail::to_arg(name));
  input.push_back(screen_detail::to_arg(buffer));
  input.push_back(screen_detail::to_arg(format));
}

// The number (from 1) of a field in the input list.
int field_number(const std::vector<screen_detail::Arg>& input, const char* name) {
  // Compares only the names, every third entry. For a sales service with a typed weight,
  // "EC_weight" stands at index 9, and 9 / 3 + 1 gives field 4; for a purchase service it stands
  // at 6 and gives 3. A name not in the list gives 1.
  for (std::size_t i = 0; i < input.size(); i += 3)
    if (std::strcmp(input[i].text, name) == 0) return static_cast<int>(i / 3) + 1;
  return 1;
}

// The F9 checks; true when they pass, else the field to start again at.
bool item_valid(ItemScreen& s, const std::vector<screen_detail::Arg>& input, int& start) {
  double value = 0;
  // A weight taken from the record is not in the input list, so its text is not checked or read
  // back.
  if (s.weight_typed && (numchk(s.weight_text, &value, s.kg_decimals) < 0 || value < 0)) {
    fpopmsg("invalid_weight", 0);
    start = field_number(input, "EC_weight");
    return false;
  }
  if (s.weight_typed) s.row.weight = value;
  if (numchk(s.units_text, &value, s.su_decimals) < 0 || value < 0) {
    fpopmsg("invalid_scalor", 0);
    start = field_number(input, "EC_sup_unit_scalor");
    return false;
  }
  s.row.su_scalar = value;
  // The empty case needs its own test, because strchr also finds the terminating zero and would
  // accept a blank indicator.
  if (!s.row.stat_ind[0] || !std::strchr("YNES", s.row.stat_ind[0])) {
    fpopmsg("invalid_stats_ind", 0);
    start = field_number(input, "EC_statistic_ind");
    return false;
  }
  return true;
}

// The list depends on the kind and on where the weight comes from, so a field has no fixed number
// and the checks find it by name.
bool edit_item(ItemScreen& s) {
  std::vector<screen_detail::Arg> input;
  add_field(input, "EC_statistic_ind", s.row.stat_ind, "S1");
  if (s.kind != ec_kind::purchase_service) add_field(input, "EC_process_ind", s.row.process_ind, "U1");
  add_field(input, "EC_commodity", s.row.commodity_code, "S12");
  if (s.weight_typed) add_field(input, "EC_weight", s.weight_text, s.weight_format);
  add_field(input, "EC_sup_unit_scalor", s.units_text, s.units_format);
  add_field(input, "EC_country_origin", s.row.country_of_origin, "S3");
  if (s.kind != ec_kind::stock_product) add_field(input, "EC_our_ssd_state", s.row.our_ssd_state, "S3");
  fkeys(fmsg("ec_msgf1_f9", 0), 0);
  int start = 1;
  for (;;) {
    ec_input_keys({fkey::abandon, fkey::accept});
    WRecordSourceLocation("GETFIELD", "ec_item_details", __LINE__);
    getfield_list(item_form, start, 1, input);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    // Read before the checks, so that a failed one can replace it with the field at fault.
    start = *Getfieldnum();
    if (key == fkey::accept && item_valid(s, input, start)) return true;
    *Getfnkey() = fkey::none;
  }
}

}  // namespace

int ec_item_details(const char* item_key, int kind, double record_weight, int mode) {
  if (!ec_in_use()) return 0;
  EcScreen screen(item_form, 2);
  ItemScreen s;
  // Any kind other than the two services is handled as a stock product.
  s.kind = kind == ec_kind::purchase_service || kind == ec_kind::sales_service ? kind : ec_kind::stock_product;
  // Must run before the texts are made and the weight's source is decided, as both use what it
  // fills in.
  ec_decimals(&s.kg_decimals, &s.su_decimals, &s.weight_from_stock, s.weight_format, s.units_format);
  if (s.kind != ec_kind::purchase_service) putfield(item_form, "process_ind_msg", fmsg("process_ind_:", 0), 0);
  const bool stored = ec_item_read(item_key, &s.row, nullptr, nullptr, s.kind) != 0;
  if (!stored && ec_row_unreadable(item_key)) return 0;
  if (!stored) {
    s.row = stocke_rec{};
    ec_set(s.row.item, item_key ? item_key : "");
  }
  // A purchase service always has its weight typed, even when the setting takes weights from
  // stock.
  s.weight_typed = !s.weight_from_stock || s.kind == ec_kind::purchase_service;
  // Mode 2 shows the weight as stored; the other modes replace it with the caller's, rounded to
  // the weight decimals, and in mode 0 that is the weight saved.
  if (mode != 2 && !s.weight_typed) s.row.weight = vemoround(record_weight, s.kg_decimals, 0);
  // Left-aligned in 13 characters: with two decimals, 1.5 becomes "1.50" and nine blanks.
  std::snprintf(s.units_text, sizeof s.units_text, "%-13.*f", s.su_decimals, s.row.su_scalar);
  std::snprintf(s.weight_text, sizeof s.weight_text, "%-13.*f", s.kg_decimals, s.row.weight);
  show_item(s);
  if (mode != 0) {
    ec_legend(item_form, "");
    WRecordSourceLocation("GETKEY", "ec_item_details", __LINE__);
    getkey(1);
    return -1;
  }
  if (!edit_item(s)) return 0;
  // Whether the row was found earlier is passed on, so the save can tell an existing row from a
  // new one.
  return ec_row_save(s.kind, &s.row, stored, -1, 0);
}
