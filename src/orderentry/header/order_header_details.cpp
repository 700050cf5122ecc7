// The header details of an order: status, addresses and codes.
#include "src/orderentry/header/order_header_details.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/core/storage/dbi.h"
#include "platform/screen/screen.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/common/screens/main_form.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/cyclor/oi/oi_entry_checks.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/addresses/ship_to_address_entry.h"
#include "src/orderentry/frame/order_selection.h"
#include "src/orderentry/credit/order_credit_check.h"
#include "src/cyclor/oi/oi_forward_orders.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/header/order_ec_details.h"
#include "src/orderentry/header/order_header_codes.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/header/order_legal_paper.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/orderlines/order_status_text.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// Carries an order from the main form to a written header: the customer is read again where
// needed, the status settled, the addresses entered, then the codes. order_header_details drives
// the stages, which share one order_cycle holding the order, its header extension, the customer
// and the settings. The status is settled before the details form opens, and for an amendment that
// step may already store lines and stock in a transaction of its own. Address entry and codes then
// alternate until the codes are accepted or the operator leaves the addresses. The price list and
// settlement checks stand apart and return a message name, or null when the value passes.
constexpr const char* kOrderHeaderDetailsForm = "header_details";
constexpr int order_details_header_text_type = 5;

// A key without a value counts as no match, and the comparison is exact, so "yes" does not match
// "YES".
bool order_header_details_key_is(const char* name, const char* wanted) {
  const char* value = SysKeyValue(name, "10");
  return value && std::strcmp(value, wanted) == 0;
}

// Falls back to the first field, so the result can always be used as the start position of the
// next get.
int field_number(const char* field) {
  const int number = getfieldno(field, 0);
  return number > 0 ? number : 1;
}

void order_header_details_show_status(const order_cycle& c) {
  const ophead_rec& h = c.order->header;
  show_order_status("main", h.status, c.run->mode->word, h.hold_indicator);
}

// An amended forward order whose required date came inside the forward
// days: its lines are allocated or back-ordered, its status follows the
// credit check and the back-ordered lines, and it is stored at once, its
// lines, their stock and its header in one transaction.
void forward_order_released(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // The change must have begun before any line is released. The new status is set between the
  // release and the commit, so that it belongs to the same change.
  order_change change(c);
  if (!change.begun()) return;
  order_context_setup(c);
  stock_rec stock{};
  opdet_rec line{};
  line_lp_area line_lp{};
  char key[121] = "";
  int back_ordered = 0;
  double free = 0;
  oi_release_forward_order(&stock, &line, &h, key, c->settings->inspection, &c->files, &back_ordered, &c->currency,
                           c->settings->modules.stock ? 1 : 0, order_back_orders(*c) ? 1 : 0, &free, 0, &line_lp, 0, 0);
  // Only the first status character changes. With the credit stopped, two back-ordered lines give
  // "3" and none gives "2"; otherwise they give "4" and "5", except that original_order forces "4"
  // even with nothing back-ordered.
  if (c->credit_stopped)
    h.status[0] = back_ordered > 0 ? '3' : '2';
  else
    h.status[0] = back_ordered > 0 || c->order->original_order ? '4' : '5';
  change.commit();
}

// An amended order whose required date moved beyond the forward days: after
// the operator's confirmation its lines go on forward order and its status
// becomes "1", the lines, their stock and the header in one transaction;
// the warning of a partly allocated line follows once it is stored.
void order_made_forward(order_cycle* c) {
  ophead_rec& h = c->order->header;
  order_context_setup(c);
  // Asked before the transaction opens, so none is held while the operator decides. A refusal
  // returns with the order's lines and status as they were.
  if (!oi_convert_to_forward_confirmed()) return;
  if (dbi_beginx() < 0) {
    order_change_refused(c);
    return;
  }
  stock_rec stock{};
  opdet_rec line{};
  line_lp_area line_lp{};
  const bool warning = oi_convert_to_forward_lines(&stock, &h, &line, c->order->number, c->files.stock,
                                                   c->files.opdet, cycle_header_handle(),
                                                   c->settings->modules.stock ? 1 : 0,
                                                   c->currency.stock_qty_decimals, 0, &line_lp, &c->order->header_lp);
  // A failed commit leaves here, so neither the new lock nor the warning follows a change that was
  // not stored.
  if (dbi_commitx() < 0) {
    order_change_refused(c);
    return;
  }
  // The commit gave the header back: it stays the operator's, as amended.
  char key[121];
  // The key is the order number padded or cut to exactly ten characters: "A123" is followed by six
  // blanks.
  std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
  if (const int status = ARead(cycle_header_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0);
      status < 0)
    oi_system_error(status);
  if (warning) fpopmsg("backorder_warning", 0);
}


// The status of a new order or the forward state of an amendment, with the
// credit check of sales orders.
void settle_status(order_cycle* c) {
  ophead_rec& h = c->order->header;
  order_header_details_show_currency(*c);
  // In these two modes the mode letter itself becomes the status, with no credit check and no
  // forward test.
  if (c->run->mode->program_mode == 'S' || c->run->mode->program_mode == 'Q') {
    h.status[0] = c->run->mode->program_mode;
    h.status[1] = '\0';
    h.picking_status[0] = '\0';
  } else {
    // Must come before the status is chosen, because the choices below and forward_order_released
    // read credit_stopped.
    order_credit_check(c, c->counted_value);
    const bool forward = forward_order(h, c->settings->forward_limit);
    if (!c->amendment) {
      // Forward wins over a credit stop: a new order that is both gets "1", not "2".
      h.status[0] = forward ? '1' : c->credit_stopped ? '2' : '5';
      h.status[1] = '\0';
      h.hold_indicator[0] = '\0';
      h.picking_status[0] = '\0';
    } else if (h.status[0] == '1' && !forward) {
      // An amendment acts only when its forward state changes: a "1" whose date is no longer
      // forward is released here, while a "1" still forward keeps its status.
      forward_order_released(c);
    } else if (h.status[0] < '6' && h.status[0] != '1' && forward) {
      // A "5" whose date is now forward is converted here; a status of "6" or above is left alone
      // whatever its date.
      order_made_forward(c);
    }
  }
  order_header_details_show_status(*c);
  // An amended order keeps the price date it already has; only new orders get one from the rule
  // below.
  if (c->amendment) return;
  const char* date = nullptr;
  switch (c->settings->price_date_rule) {
    case 'D': date = h.date_despatched; break;
    case 'E': date = h.date_entered; break;
    // "Q" takes the required date and "R" the received one. A header date that is blank gives a
    // blank price date, which address_part refuses on accept.
    case 'Q': date = h.date_required; break;
    case 'R': date = h.date_received; break;
    default: date = Getsysdate(); break;
  }
  std::snprintf(h.price_date, sizeof h.price_date, "%s", date);
}

// The dates and addresses the main form checked, shown on "main" (before
// the details open over it) and then on the details (with DA0820 the
// postcode too).
void show_checked_header_on_main(const ophead_rec& h) {
  putfield("main", "date_received", h.date_received, "date_required", h.date_required, "date_promised",
           h.date_promised, 0);
  for (int line = 0; line < 5; ++line) putarray("main", "address", line + 1, h.address[line], 0);
}

void show_checked_header_on_details(const order_cycle& c) {
  const ophead_rec& h = c.order->header;
  for (int line = 0; line < 5; ++line) putarray(kOrderHeaderDetailsForm, "address", line + 1, h.address[line], 0);
  if (UsingDA0820()) putfield(kOrderHeaderDetailsForm, "postcode", c.header_ext.postcode, 0);
}

// The key bar of the addresses.
void show_address_keys(const order_cycle& c) {
  // These conditions must stay in step with the keys address_part enables through setkeys, or the
  // bar would offer keys that do nothing.
  std::vector<const char*> keys{order_ec_keys_on(c) ? "list_19_14" : "list_19"};
  if (UsingProject("DA0720")) keys.push_back("f12_Notes");
  if (LegalPaperMode()) keys.push_back("2");
  fkeys(join_msgs_list(keys), 0);
}

// The addresses: the sales-tax form, or the five lines and the price date;
// then the legal-paper fields. False when the operator left with F1.
bool address_part(order_cycle* c) {
  ophead_rec& h = c->order->header;
  const bool notes = UsingProject("DA0720") != 0;
  const bool ec = order_ec_keys_on(*c);
  const bool sales_tax = UsingProject("DA0263") != 0;
  const bool legal_paper = LegalPaperMode() != 0;
  show_address_keys(*c);
  // The address form does its own entry, and 0 from it means abandoned. With legal paper also on,
  // the loop below still runs, but binds only the legal-paper fields.
  if (sales_tax) {
    if (!c->amendment) oi_company_address(&c->header_ext);
    if (ship_to_address_entry(&h, &c->header_ext, cycle_customer_handle(), -1) == 0) return false;
    for (int line = 0; line < 5; ++line) putarray(kOrderHeaderDetailsForm, "address", line + 1, h.address[line], 0);
    if (!legal_paper) return true;
  }
  int start = 1;
  for (;;) {
    // Fields are bound afresh on each pass and n counts them: the address lines take 1 to 5, the
    // price date 6 and the postcode, when shown, 7.
    int n = 0;
    const bool postcode = !sales_tax && UsingProject("DA0820") && !pick_confirmation(*c);
    int postcode_field = 0;
    if (!sales_tax) {
      for (int line = 0; line < 5; ++line)
        AccessScreen(bindkind::input, nullptr, nullptr, ++n, "address", line + 1, h.address[line], "S32", 0, 0);
      AccessScreen(bindkind::input, nullptr, nullptr, ++n, "price_date", 0, h.price_date, "D8", 0, 0);
      if (postcode) {
        // The position is kept so that a refused postcode puts the cursor back on its own field.
        postcode_field = ++n;
        AccessScreen(bindkind::input, nullptr, nullptr, n, "postcode", 0, c->header_ext.postcode, "S32", 0, 0);
      }
    }
    // Takes n by pointer, so its fields carry on the numbering and get receives the full count.
    legal_paper_fields_bind(c, &n);
    // Each key is followed by its switch, and 0 leaves it off. The keys hold for this one get and
    // are cleared straight after it.
    setkeys(fkey::abandon, 1, fkey::accept, 1, fkey::f12, notes ? 1 : 0, fkey::f14, ec ? 1 : 0, fkey::lookup,
            legal_paper ? 1 : 0, 0);
    WRecordSourceLocation("GET", "order_header_details", __LINE__);
    get(n, start, 1);
    setkeys(0);
    const int key = *Getfnkey();
    // Keeps the cursor where it was, so returning from a look-up, the notes or the F14 details
    // resumes on the same field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup && legal_paper) {
      legal_paper_state_lookup(c);
      continue;
    }
    if (key == fkey::f12 && notes) {
      xtext_maintain(order_details_header_text_type, trimmed_right(c->order->number).c_str(), 0);
      show_address_keys(*c);
      continue;
    }
    if (key == fkey::f14 && ec) {
      order_ec_details_edit(*c);
      show_address_keys(*c);
      continue;
    }
    if (key != fkey::accept) continue;
    // Only a blank postcode is put to the check, which may still let it pass; a filled one is
    // accepted as typed.
    if (postcode && blank(c->header_ext.postcode) && !oi_postcode_check(c->header_ext.postcode)) {
      start = postcode_field;
      continue;
    }
    if (blank(h.price_date)) {
      fpopmsg("price_date_blank", 0);
      start = field_number("price_date");
      continue;
    }
    // Returns the name of the field at fault, or null when nothing is refused, so the cursor can
    // go straight to it.
    if (const char* field = legal_paper_refusal(c)) {
      start = field_number(field);
      continue;
    }
    // Reached only once every check above has passed; leaving with F1 returns earlier and stores
    // nothing here.
    order_ec_details_store(*c);
    return true;
  }
}

// Standard orders and quotations read their customer again with its
// extension tables when new, or always under "OPCOS"; false after
// "cust_not_on_file" (or the read's error).
bool customer_read_again(order_cycle* c) {
  // Other kinds of order, and amendments without "OPCOS" set to "YES", go on with the customer
  // already in the cycle.
  if (!standard_or_quotation(*c) || (c->amendment && !order_header_details_key_is("OPCOS", "YES"))) return true;
  const ophead_rec& h = c->order->header;
  const int status = read_customer_extended(h.customer, &c->customer, &c->customer_ext);
  if (status >= 0) return true;
  if (status == dbstatus::missing)
    fpopmsg("cust_not_on_file", h.customer, 0);
  else
    oi_system_error(status);
  return false;
}

}  // namespace

void order_header_details_show_currency(const order_cycle& c) {
  if (!UsingDA0659()) return;
  const char* code = c.currency.currency_code;
  // A blank code shows an empty description instead of being looked up.
  putfield("main", "currcode", code, "currdesc", blank(code) ? "" : currency_name(code), 0);
}

bool forward_order(const ophead_rec& h, long forward_limit) {
  // Either flag, in upper or lower case, rules out a forward order whatever its date. The cast is
  // needed because tolower is undefined for negative char values.
  const char flag = static_cast<char>(std::tolower(static_cast<unsigned char>(h.back_to_back[0])));
  if (flag == 'y' || flag == 'c') return false;
  // The limit itself counts as forward: with a limit of 1000, day 1000 is forward and day 999 is
  // not.
  return datchk(h.date_required) >= forward_limit;
}

const char* price_list_refusal(const char* price_list, const char* order_currency, bool mandatory) {
  if (blank(price_list)) return mandatory ? "mandatory_list" : nullptr;
  char key[121];
  // The key is 33 characters: the list code padded or cut to three, then thirty blanks.
  std::snprintf(key, sizeof key, "%-3.3s%30s", price_list, "");
  char row[price_list_size];
  // A list that cannot be read is not told as one that is not on file.
  if (!FileRead(oplist_file_no, 1, "D", 1, key, 0, row, 0))
    return dbstatus::no_row(*Geterrcode()) ? "list_not_on_file" : "price_list_unread";
  const char* base = SysKeyValue("BASECURR", "10");
  const std::string base_code = trimmed_right(base ? base : "");
  // The list's currency is the three characters at offset 34 of the row, counted from 0.
  std::string list_currency = field_text(row + 34, 3);
  std::string order = trimmed_right(order_currency);
  // Blank stands for the base currency on both sides. With base "GBP", a list without a currency
  // suits an order in "GBP" or with a blank currency, but not one in "USD".
  if (list_currency.empty()) list_currency = base_code;
  if (order.empty()) order = base_code;
  return list_currency == order ? nullptr : "different_currency";
}

const char* settlement_refusal(const char* rate_text, const char* days_text) {
  const std::string rate = trimmed_left(trimmed_right(rate_text));
  char* end = nullptr;
  std::strtod(rate.c_str(), &end);
  // Counts the characters after the point: "2.12345" has 7 - 1 - 1 = 5 and passes, while a sixth
  // decimal is refused. A rate without a point skips this test.
  const std::size_t point = rate.find('.');
  if (rate.empty() || *end != '\0' || (point != std::string::npos && rate.size() - point - 1 > 5))
    return "discount_invalid";
  const std::string days = trimmed_left(trimmed_right(days_text));
  // The number must use up the whole text: "30" passes, "30.5" stops at the point and is refused,
  // as are "-1" and an empty text.
  const long value = std::strtol(days.c_str(), &end, 10);
  if (days.empty() || *end != '\0' || value < 0) return "days_invalid";
  return nullptr;
}

details_result order_header_details(order_cycle* c) {
  // Comes before the status is settled and the form opened, so a failure returns to the main form
  // with nothing to undo.
  if (!customer_read_again(c)) return details_result::back_to_main;
  settle_status(c);
  show_checked_header_on_main(c->order->header);
  openform(kOrderHeaderDetailsForm);
  show_checked_header_on_details(*c);
  legal_paper_details_start(c);
  for (;;) {
    if (!address_part(c)) {
      closform(kOrderHeaderDetailsForm);
      fkeys(fmsg(c->amendment ? "list_3" : sales_mode(*c) ? "list_2" : "list_20", 0), 0);
      // The order never came about, so a new order's EC details are dropped with it; an
      // amendment's are left in place.
      if (!c->amendment) order_ec_details_drop(c->order->number);
      return details_result::back_to_main;
    }
    // F1 on the codes returns to the addresses with the form still open and the entered values
    // kept in the cycle.
    if (!order_header_codes(c)) continue;
    // The form closes whether or not the write succeeds; only the result tells the caller to go on
    // to the lines or start the cycle again.
    const bool written = write_order_header(c);
    closform(kOrderHeaderDetailsForm);
    return written ? details_result::written : details_result::restart;
  }
}
