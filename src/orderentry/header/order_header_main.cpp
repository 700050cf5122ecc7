// The main form of an order: new-order defaults, the input loop and the
// checks of F9.
#include "src/orderentry/header/order_header_main.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/common/screens/main_form.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/orderentry/completion/back_to_back_orders.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/header/back_to_back_flag.h"
#include "src/orderentry/header/customer_defaults.h"
#include "src/orderentry/header/header_warehouse.h"
#include "src/orderentry/header/order_ec_details.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderlines/line_pages.h"
#include "src/datafile/settings/module_switches.h"
#include "src/pricing/postcode_address.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/pricing/reference/authorisation_lists.h"
#include "src/pricing/reference/transfer_settings.h"
#include "src/tax/intphase.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Runs the first form of an order and decides what the order entry cycle does next.
// order_header_main binds the fields, takes a key and then answers it, returns a main_form_result
// or goes round again with the cursor on the field a check refused. The form and its checks work
// on the order_cycle handed in: input lands in its header, and the customer read by the F9 checks
// is kept there too. Small predicates decide which fields apply, so that binding, key bar,
// look-ups and checks agree. new_order_defaults replaces the whole header, so it has to run before
// anything is entered.
constexpr const char* kOrderHeaderMainForm = "main";

// The cast to unsigned char is needed because tolower is undefined for negative char values. An
// empty text gives back its terminator, which matches none of the flag letters tested here.
char lower_first(const char* text) { return static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))); }

// F4 and the "y" back-to-back browse depend on this test, so c->amendment must be set before it is
// asked. The mode is compared with a capital 'O' exactly.
bool new_sales_order(const order_cycle& c) {
  return !c.amendment && c.run->mode->program_mode == 'O';
}

// Whether the main form may change the customer.
bool customer_on_main(const order_cycle& c) { return !(c.amendment && !c.settings->amend_customer); }

bool short_name_on_main(const order_cycle& c) { return intphase_check() != 0 && !pick_confirmation(c); }

// Binding, key bar, F2, defaults and the F9 check share this test. With customer_warehouse on, the
// warehouse is therefore neither asked for nor checked on this form.
bool warehouse_on_main(const order_cycle& c) {
  return c.settings->warehouse_mode != 0 && !c.settings->customer_warehouse;
}

char order_header_main_back_to_back_flag(const order_cycle& c) { return lower_first(c.order->header.back_to_back); }

// Whether F2 may show the order's back-to-back purchase orders ("y", a new
// sales order with back-to-back orders on) or links ("c").
bool back_to_back_lookup_applies(const order_cycle& c) {
  const char flag = order_header_main_back_to_back_flag(c);
  // The setting and the new-order test govern "y" alone. An order flagged "c" qualifies in an
  // amendment too, and even with the setting off.
  return (c.settings->back_to_back && new_sales_order(c) && flag == 'y') || flag == 'c';
}

enum class suffix_room { fits, back_to_flag, abandon };

// A back-to-back order ("y" or "c", not credit-stopped at "4") takes back
// orders; a new one whose number leaves no room for the back-order suffix
// is refused unless "OPBCKOVRDE" allows it: F1 abandons the order, F9
// returns to the flag.
suffix_room back_order_number_room(order_cycle* c) {
  // The order of the tests matters: back orders are switched on before the room is measured, so an
  // amendment or an overriding run gets them without the length check. Nothing here switches them
  // off again when the flag is later changed.
  const ophead_rec& h = c->order->header;
  const char flag = order_header_main_back_to_back_flag(*c);
  if (!c->settings->back_to_back || (flag != 'y' && flag != 'c') || h.status[0] == '4') return suffix_room::fits;
  c->back_orders = true;
  if (c->amendment || c->run->back_order_override) return suffix_room::fits;
  const std::size_t length = std::strlen(c->order->number);
  std::size_t trimmed = length;
  while (trimmed > 0 && c->order->number[trimmed - 1] == ' ') --trimmed;
  // Trailing blanks do not count, and number and suffix together may take ten characters.
  // "AB123456  " trims to 8, so a suffix width of 2 makes 10 and fits, while a width of 3 makes 11
  // and is refused.
  if (static_cast<int>(trimmed) + c->run->suffix_width <= 10) return suffix_room::fits;
  allowkey(fkey::accept, fkey::abandon, 0);
  const int key = poplist(fmsg("ord_no_too_big", 0), fmsg("list_19a", 0), nullptr);
  return key == fkey::abandon ? suffix_room::abandon : suffix_room::back_to_flag;
}

// F2 on the warehouse: for a new back-to-back sales order a choice between
// the warehouse look-up and the order's back-to-back browse first.
void warehouse_lookup(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // The second test narrows the first: an amendment flagged "c" passes the look-up test but goes
  // straight to the warehouse browse without a choice.
  if (back_to_back_lookup_applies(*c) && new_sales_order(*c)) {
    const int choice = pcselbrw(fmsg("warehouse_browse", 0), fmsg("back_to_backs", 0), nullptr);
    if (choice == 3) back_to_back_browse(*c);
    // Choice 2 is the only one that goes on to the warehouses. After the browse of choice 3, or
    // when nothing was chosen, the header's warehouse stays as it was.
    if (choice != 2) return;
  }
  stkwh_rec chosen{};
  if (warehouse_browse(FileHandle(stkwh_file, 1), h.warehouse, &chosen))
    std::snprintf(h.warehouse, sizeof h.warehouse, "%.2s", chosen.warehouse);
}

// F2 elsewhere: the customer look-up, the back-to-back browse, or a choice
// between them when both apply. With only the browse, F2 is asked for once
// more ("f2_b2b_browse").
void customer_or_back_to_back_lookup(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // A customer the amendment may not change ("OPAMENDCUS" "NO") is not
  // changed through the look-up either.
  const bool customer_lookup = field_exists(kOrderHeaderMainForm, "customer_number") && customer_on_main(*c);
  bool browse = back_to_back_lookup_applies(*c);
  if (customer_lookup && browse) {
    const int choice = pcselbrw(fmsg("customers", 0), fmsg("back_to_backs", 0), nullptr);
    if (choice != 2 && choice != 3) return;
    // From here on browse alone decides: choice 3 keeps it true, and choice 2 clears it so that
    // control falls through to the customer look-up.
    browse = choice == 3;
  } else if (browse) {
    fkeys(fmsg("f2_b2b_browse", 0), 0);
    allowkey(fkey::lookup, fkey::abandon, 0);
    const int key = getkey(1);
    fkeys("", 0);
    if (key != fkey::lookup) return;
  }
  if (browse) {
    back_to_back_browse(*c);
    return;
  }
  if (!customer_lookup) return;
  int chosen = 0;
  slcust_rec customer{};
  // The copy is taken before the call, because the call gets the live header as well and needs the
  // earlier state unaffected by whatever it changes there.
  const ophead_rec saved = h;
  oi_customer_pick(&chosen, nullptr, &h, cycle_header_handle(), 2, &customer, -1, &saved, &c->order->header_lp);
}

// Binds the fields of the main form that the form has; the count bound.
int bind_main_fields(order_cycle* c) {
  // The order of the bind calls is the order of the input numbers, and the count returned is also
  // the highest number given out. A view-only order gets the required and promised dates alone,
  // which are all that rewrite_dates expects to have changed.
  ophead_rec& h = c->order->header;
  const bool view_only = c->order->view_only;
  int n = 0;
  // The number is raised only for a field the form has, so the numbers run from 1 without gaps. If
  // a form lacks date_received, date_required becomes field 1.
  auto bind = [&n](const char* field, char* buffer, const char* format) {
    if (field_exists(kOrderHeaderMainForm, field)) AccessScreen(bindkind::input, nullptr, nullptr, ++n, field, 0, buffer, format, 0, 0);
  };
  if (!view_only) bind("date_received", h.date_received, "D8");
  bind("date_required", h.date_required, "D8");
  bind("date_promised", h.date_promised, "D8");
  if (view_only) return n;
  bind("customer_order", h.customer_order, "S20");
  if (customer_on_main(*c)) bind("customer_number", h.customer, "S8");
  bind("ship_site", h.ship_site, "U2");
  bind("cust_alpha", h.cust_alpha, "S8");
  bind("hwo_make", h.hwo_make, "S1");
  if (warehouse_on_main(*c)) bind("warehouse", h.warehouse, "S2");
  if (c->settings->back_to_back) bind("back_to_back", h.back_to_back, "S1");
  if (short_name_on_main(*c)) bind("short_name", h.short_name, "S3");
  return n;
}

// Puts the cursor on a field at the next pass after a refusal.
int order_header_main_field_number(const char* field) {
  // A field without a positive number falls back to the first one, so a refusal always leaves a
  // usable starting position for the next pass.
  const int number = getfieldno(field, 0);
  return number > 0 ? number : 1;
}

// Rewrites a view-only order's changed dates with its legal-paper row and
// audit rows, all in one transaction or none, and releases it.
void rewrite_dates(order_cycle* c) {
  ophead_rec& h = c->order->header;
  if (dbi_beginx() < 0) {
    entry_document_refused(c->order->number);
    dbi_unlock(cycle_header_handle(), 0);
    return;
  }
  // The purchase links go first, and the header is rewritten only if that succeeded. A failure
  // without a negative error code still becomes dbstatus::error, so that it cannot pass as success
  // in the tests below.
  int status = dropped_purchase_links_erased(c) ? ARewrite(cycle_header_handle(), &h, sizeof h, 0)
                                                : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error);
  // With legal paper off the row's write answers 0 and leaves the status.
  if (status >= 0 && !lp_write(lp_write_rewrite, 1, &c->order->header_lp, lp_record::order_header) &&
      *Geterrcode() < 0)
    status = *Geterrcode();
  if (status >= 0) AuditHeaderAmend(0, audit_kind_header, &h);
  if (status < 0) {
    // The transaction is rolled back before the error is reported. A refused commit takes the
    // other branch and is told as a refused document.
    dbi_abortx();
    oi_system_error(status);
  } else if (dbi_commitx() < 0) {
    entry_document_refused(c->order->number);
  }
  // The header lock is released whether the rewrite was stored, rolled back or refused; the early
  // return above does the same for a transaction that never began.
  dbi_unlock(cycle_header_handle(), 0);
}

// The checks of F9 in their order; the field to return to, or null when
// the order may go on to the details.
const char* main_form_refusal(order_cycle* c) {
  // These checks also fill the cycle, so their order counts: the customer must be read and allowed
  // before its credit limit and defaults reach the header. A refusal further down, such as a bad
  // works-order flag, does not take back what was already copied. The next F9 runs everything
  // again from the top.
  ophead_rec& h = c->order->header;
  if (!promised_date_valid(h, UsingProject("DA0703") != 0)) {
    fpopmsg("invalid_date", 0);
    return "date_promised";
  }
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  const int status = read_customer_extended(h.customer, &customer, &customer_ext);
  if (status < 0) {
    if (status == dbstatus::missing)
      fpopmsg("cust_not_on_file", h.customer, 0);
    else
      oi_system_error(status);
    return "customer_number";
  }
  if (const char* refusal = customer_access_refusal(customer.customer, customer_ext)) {
    fpopmsg(refusal, customer.customer, 0);
    return "customer_number";
  }
  if (short_name_on_main(*c) && !trans_ini_method(h.short_name, "SL", 1)) return "short_name";
  if (!UsingProject("DA0820")) postcode_address(&customer, "O");
  if (!pick_confirmation(*c)) h.customer_amount = customer.credit_limit;
  // The comparison is with the customer as the form began, over all 8 characters. An amendment
  // that started with "CUST0001" and now holds "CUST0002" takes the defaults again, while one
  // typed back to "CUST0001" does not. A new order takes them at each F9 that gets this far.
  const bool changed = c->amendment && std::strncmp(c->start_customer, h.customer, 8) != 0;
  c->customer_ext = customer_ext;
  const bool defaults = !c->amendment || changed;
  // The last argument is true only for an amendment that had a customer before and now has
  // another; for a new order it is false.
  if (defaults && !customer_defaults_to_header(c, customer, changed && !blank(c->start_customer)))
    return "date_received";
  c->customer = customer;
  if (OPPartRelease() && !pick_confirmation(*c)) {
    // A new order takes the flag from its customer, whereas an amendment keeps its own. Either way
    // the value is then noted in partial_release_before, so that a later change can be recognised.
    if (!c->amendment) std::snprintf(c->header_ext.partial_release, 2, "%.1s", customer_ext.partial_release);
    std::snprintf(c->partial_release_before, 2, "%.1s", c->header_ext.partial_release);
  }
  if (!invoice_customer_check(c)) return "customer_number";
  const char works = lower_first(h.hwo_make);
  if (works != 'y' && works != 'n') {
    fpopmsg("wo_flag_bad", 0);
    return "hwo_make";
  }
  if (c->settings->back_to_back) {
    if (const char* refusal = back_to_back_flag_refusal(c)) {
      fpopmsg(refusal, 0);
      return "back_to_back";
    }
  }
  // A blank warehouse is accepted; only one that was filled in is checked.
  if (warehouse_on_main(*c) && !blank(h.warehouse) && !header_warehouse_valid(c->currency, h.warehouse))
    return "warehouse";
  return nullptr;
}

}  // namespace

const char* customer_access_refusal(const char* customer, const slcust_xstruct& extension) {
  // The two restrictions are independent, each behind its own project switch, and the location
  // rule comes first. A customer not marked with a capital 'Y' as internal skips the location rule
  // but still meets the list.
  if (UsingProject("DA0432") && extension.internal[0] == 'Y' && !po_user_location_ok(extension.location))
    return "user_not_auth_cust";
  char code[9];
  // The code is padded to the full 8 characters for the list look-up: "C12" becomes "C12" and five
  // blanks. With the terminator this fills the 9 bytes exactly.
  std::snprintf(code, sizeof code, "%-8.8s", customer);
  if (UsingProject("DA0555") && !slcustz_absent(code)) return "not_auth_cust";
  return nullptr;
}

// Equal dates pass. With received as day 45000 and required as day 45010, a promise for 44999 is
// refused, 45010 is accepted, and 45005 is accepted only when before_required_allowed is set. A
// day number below 365 is refused whatever the other dates are.
bool promised_date_valid(const ophead_rec& h, bool before_required_allowed) {
  if (blank(h.date_promised)) return true;
  const long promised = datchk(h.date_promised);
  if (promised < 365) return false;
  if (promised < datchk(h.date_received)) return false;
  return before_required_allowed || promised >= datchk(h.date_required);
}

// The case of an accepted letter is kept, so readers of the flag have to compare without regard to
// case. An empty or blank answer becomes "Y".
void normalise_works_order_flag(char (&flag)[2]) {
  const char first = lower_first(flag);
  if (first != 'y' && first != 'n') std::snprintf(flag, sizeof flag, "Y");
}

void new_order_defaults(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // The number is copied out before the header is replaced and then put into the fresh one.
  const std::string number(c->order->number);
  h = ophead_new();
  std::snprintf(h.order_no, sizeof h.order_no, "%s", number.c_str());
  std::snprintf(h.date_entered, sizeof h.date_entered, "%s", Getsysdate());
  std::snprintf(h.date_received, sizeof h.date_received, "%s", Getsysdate());
  std::snprintf(h.price_date, sizeof h.price_date, "%s", Getsysdate());
  std::snprintf(h.date_required, sizeof h.date_required, "%s", c->settings->blank_required ? "        " : Getsysdate());
  // The size is fixed at 10 because sizeof would give that of a pointer here. Eight blanks and the
  // terminator need 9 bytes, so a date added to this list must have at least that much room.
  for (char* date : {h.date_despatched, h.due_date, h.date_promised}) std::snprintf(date, 10, "        ");
  std::snprintf(h.customer_order, sizeof h.customer_order, "%20s", "");
  std::snprintf(h.back_to_back, sizeof h.back_to_back, "N");
  c->header_ext = ophead_xstruct{};
  show_page_count(kOrderHeaderMainForm, 1, 1);
  if (short_name_on_main(*c)) getinitval(kOrderHeaderMainForm, "short_name", h.short_name, sizeof h.short_name);
  getinitval(kOrderHeaderMainForm, "customer_number", h.customer, sizeof h.customer);
  c->amendment = false;
  c->start_customer[0] = '\0';
  // This waits for the operator, so the remaining defaults are set only after the answer.
  ask_works_order_flag(h.hwo_make);
  if (c->settings->back_to_back) {
    getinitval(kOrderHeaderMainForm, "back_to_back", h.back_to_back, sizeof h.back_to_back);
    const char flag = lower_first(h.back_to_back);
    if (flag != 'y' && flag != 'c' && flag != 'n') std::snprintf(h.back_to_back, sizeof h.back_to_back, "N");
    // This replaces the works-order title that ask_works_order_flag left in the same prompt field.
    putfield(kOrderHeaderMainForm, "make_prompt", fmsg("wo_btb_title", 0), "back_to_back", h.back_to_back, 0);
  }
  if (warehouse_on_main(*c)) getinitval(kOrderHeaderMainForm, "warehouse", h.warehouse, sizeof h.warehouse);
  show_main_warehouse(*c);
  getinitval(kOrderHeaderMainForm, "ship_site", h.ship_site, sizeof h.ship_site);
}

void show_main_warehouse(const order_cycle& c) {
  if (warehouse_on_main(c)) putfield(kOrderHeaderMainForm, "wh_prompt", fmsg("wh_prompt", 0), "warehouse", c.order->header.warehouse, 0);
}

void ask_works_order_flag(char (&flag)[2]) {
  putfield(kOrderHeaderMainForm, "make_prompt", fmsg("wo_title", 0), 0);
  // Any key takes the answer: the number prompt's keys no longer apply.
  fkeys(fmsg("f9_accept", 0), 0);
  setkeys(0);
  WRecordSourceLocation("GETFIELD", "order_header_main", __LINE__);
  getfield(kOrderHeaderMainForm, 1, 1, "hwo_make", flag, "S1", 0);
  normalise_works_order_flag(flag);
}

void order_entry_keys(const order_cycle& c) {
  const bool pick = pick_confirmation(c);
  // The two lists must grow together: keys holds the messages shown on the bar, allowed the keys
  // accepted, each followed by 1. A new sales order outside pick confirmation on a form with a
  // customer field shows "9", "1", "f4_std_quote" and "2".
  std::vector<const char*> keys{"9", "1"};
  std::vector<int> allowed{fkey::accept, 1, fkey::abandon, 1};
  if (c.amendment && !pick) {
    keys.push_back("5");
    allowed.insert(allowed.end(), {fkey::f5, 1});
  }
  if (new_sales_order(c) && !pick) {
    keys.push_back("f4_std_quote");
    allowed.insert(allowed.end(), {fkey::f4, 1});
  }
  if (back_to_back_lookup_applies(c) || (warehouse_on_main(c) && field_exists(kOrderHeaderMainForm, "warehouse")) ||
      field_exists(kOrderHeaderMainForm, "customer_number")) {
    keys.push_back("2");
    allowed.insert(allowed.end(), {fkey::lookup, 1});
  }
  // The closing 0 ends the key list, so it has to come after the last pair.
  allowed.push_back(0);
  fkeys(join_msgs_list(keys), 0);
  setkeys_list(allowed);
}

main_form_result order_header_main(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // The customer defaults are taken again only for a customer changed since
  // this form began; what the header is compared with when it is stored
  // stays as the order was read or last stored.
  std::snprintf(c->start_customer, sizeof c->start_customer, "%s", h.customer);
  int start = 1;
  for (;;) {
    // Fields are bound afresh on each pass, which keeps count in step with what get is asked to
    // read.
    const int count = bind_main_fields(c);
    if (c->order->view_only) {
      setkeys(fkey::accept, 1, fkey::abandon, 1, 0);
      fkeys(join_msgs("9", "1"), 0);
    } else {
      order_entry_keys(*c);
    }
    // If the form has none of the fields, nothing is read and the key stays F1, so the form ends
    // instead of looping for ever.
    int key = fkey::abandon;
    if (count > 0) {
      WRecordSourceLocation("GET", "order_header_main", __LINE__);
      get(count, start, 1);
      key = *Getfnkey();
    }
    setkeys(0);
    // The field the cursor was in is kept for two uses: F2 picks its look-up by it, and the next
    // pass starts there unless a check names another field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key != fkey::abandon && !c->order->view_only) {
      const suffix_room room = back_order_number_room(c);
      if (room == suffix_room::abandon) key = fkey::abandon;
      if (room == suffix_room::back_to_flag) {
        start = order_header_main_field_number("back_to_back");
        continue;
      }
    }
    switch (key) {
      case fkey::abandon:
        if (!c->amendment) order_ec_details_drop(c->order->number);
        return main_form_result::abandon;
      case fkey::f4:
        if (new_sales_order(*c) && !pick_confirmation(*c)) return main_form_result::convert;
        continue;
      case fkey::f5:
        if (!c->amendment || pick_confirmation(*c)) continue;
        // With back-to-back orders off, the deletion is not questioned here. Otherwise a reason
        // against it is shown and the form stays open.
        if (const char* refusal = c->settings->back_to_back ? back_to_back_deletion_refusal(*c) : nullptr) {
          fpopmsg(refusal, 0);
          continue;
        }
        return main_form_result::remove;
      case fkey::lookup:
        if (short_name_on_main(*c) && start == order_header_main_field_number("short_name"))
          ini_browse(h.short_name);
        else if (warehouse_on_main(*c) && field_exists(kOrderHeaderMainForm, "warehouse") && start == order_header_main_field_number("warehouse"))
          warehouse_lookup(c);
        else
          customer_or_back_to_back_lookup(c);
        continue;
      case fkey::accept:
        break;
      default:
        continue;
    }
    for (int line = 1; line <= 5; ++line) putarray(kOrderHeaderMainForm, "address", line, "", 0);
    if (c->order->view_only) {
      if (!promised_date_valid(h, UsingProject("DA0703") != 0)) {
        fpopmsg("invalid_date", 0);
        start = order_header_main_field_number("date_promised");
        continue;
      }
      // Failures are reported inside rewrite_dates, which returns nothing, so the cycle restarts
      // whether or not the dates were stored.
      rewrite_dates(c);
      return main_form_result::restart;
    }
    if (const char* field = main_form_refusal(c)) {
      start = order_header_main_field_number(field);
      continue;
    }
    putfield(kOrderHeaderMainForm, "cust_alpha", h.cust_alpha, 0);
    return main_form_result::details;
  }
}
