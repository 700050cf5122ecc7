// The order enquiry's order lists: the group of a key counted and totalled,
// its pages and the keys of the list.
#include "src/orderentry/enquiry/enquiry_lists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_list_print.h"
#include "src/orderentry/enquiry/enquiry_order_run.h"
#include "src/orderentry/enquiry/enquiry_totals.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/customer_read.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Lists the orders of a customer ('c') or alpha code ('a'), or the lines of a product ('p'), one
// group of equal keys at a time. enquiry_order_lists finds the first group, has enquiry_list_count
// walk it once for count, totals and pages, then shows pages and answers keys until the operator
// leaves. The walks go through list_next_order or list_next_line, which keep their place in the
// list's read_key and put the current order in run->header. A page therefore carries on where the
// last read stopped, and whatever else moves read_key must restart at page 1 or reposition it.
constexpr const char* enquiry_lists_source = "order_enquiry";
// Upper limit for the rows of a page, whatever the form itself offers; form_rows applies it.
constexpr int enquiry_lists_most_rows = 10;

// The order is fixed by list_status_index: 0 to 7 for status '1' to '8', 8 for deleted, 9 and 10
// for credit notes at '7' and '8', then 'S', 'Q' and 'C'. Moving an entry shows the wrong status.
const char* const customer_texts[14] = {
    "cust_forward_order", "cust_credit_stopped", "cust_credit_st_bord", "cust_back_order", "cust_await_desp",
    "cust_desp_sent",     "cust_despatched",     "cust_invoiced",       "cust_deleted",    "cust_cr_note",
    "cust_cr_sent",       "cust_std_order",      "cust_quotation",      "cust_consolidate"};
// Same order as customer_texts. Product lists use these texts too.
const char* const alpha_texts[14] = {"alpha_forward_order", "alpha_cr_stop",   "alpha_cr_back",    "alpha_back",
                                     "alpha_await_desp",    "alpha_desp_sent", "alpha_despatched", "alpha_invoiced",
                                     "alpha_deleted",       "alpha_cr_note",   "alpha_cr_sent",    "alpha_std_order",
                                     "alpha_quotation",     "alpha_cons"};

// Cleared before each page is filled, so that a short last page keeps no rows of the page before.
// One table serves the forms of all three modes.
const char* const order_columns[] = {
    "order_number", "customer_number", "customer_name", "order_value", "order_cost",    "gross_value",
    "date",         "customer_order",  "status",        "hold_ind",    "vat",           "supvat",
    "totvat",       "picking_status",  "warehouse",     "quantity",    "currency_code", "price",
    "pricing_unit", "tran_price",      "value",         "line_cost",   "back_ind",      "tpresent",
    "crsd"};

// A read of the group that fails for another reason than the group's end:
// its count and totals would come out short, so the run stops naming the
// table, with a failure status.
[[noreturn]] void list_read_failed(const char* table) {
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  WRecordSourceLocation("POPMSG", enquiry_lists_source, __LINE__);
  fpopmsg("file_error", table, status, 0);
  // Must not return: callers go on after a failed read as if the end of the table had been
  // reached.
  enquiry_end_failed();
}

// Such orders are still counted and still take a row on the page; just their amounts stay out of
// the group's value and gross.
bool no_total(const ophead_rec& header) {
  return header.status[0] == ophead_status::consolidated || header.status[0] == ophead_status::deleted;
}

const char* form_of(char mode) { return mode == 'c' ? "cust_summary" : mode == 'a' ? "alpha_summary" : "prod_summary"; }

// Takes the upper limit of the form's order_number array and holds it within 1 to 10: 14 gives 10,
// and 0 gives 1. The lower bound matters because the count and the page total divide by it.
int form_rows(const char* form) {
  int low = 0, high = 0;
  arraylim(form, "order_number", &low, &high);
  return high < 1 ? 1 : high > enquiry_lists_most_rows ? enquiry_lists_most_rows : high;
}

std::string quantity_text(const enquiry_run& run, double quantity) { return decimals_text(quantity, run.qty_decimals); }

std::string enquiry_lists_currency_description(const enquiry_run& run) {
  return run.currency_code[0] ? run.currency_desc : fmsg("local_currency", 0);
}

// The key of the first order (or of the first line that is not a comment
// line) of the table in the mode's key order; empty for an empty table.
std::string first_key_of_table(enquiry_run* run) {
  char key[121] = {};
  if (run->mode == 'p') {
    opdet_rec line{};
    opdet_xstruct extension{};
    const int handle = enquiry_product_line_handle();
    // The first pass reads with "F" and later ones with "N", so leading comment lines are stepped
    // over until a product line turns up or a read fails.
    const char* mode = "F";
    bool found = false;
    do {
      found = readx(opdet_file, handle, mode, 2, key, lockflag::none, &line, &extension, 0, sizeof line,
                    sizeof extension) != 0;
      mode = "N";
    } while (found && opdet_comment(line));
    if (!found && !enquiry_end_of_table()) list_read_failed("opdet.m");
    return found ? trimmed_right(field_text(line.product)) : "";
  }
  const bool found = enquiry_read_header("F", enquiry_key_number(run->mode), key, run);
  if (!found && !enquiry_end_of_table()) list_read_failed("ophead.m");
  return found ? header_key_of(run->header, run->mode) : "";
}

// The key of the first group: the entered key, or after F9 on "no_key_rec"
// the next key on file; an empty key starts at the first key. False when
// the operator left.
bool group_start(enquiry_run* run, enquiry_list* list) {
  // Trailing blanks go, because the keys taken from the file are trimmed as well before they are
  // compared with this one.
  list->group_key = trimmed_right(run->key);
  char key[121];
  bool found = false;
  std::string found_key;
  if (run->mode == 'p') {
    enquiry_key_text('p', run->key, key);
    opdet_rec line{};
    opdet_xstruct extension{};
    const int handle = enquiry_product_line_handle();
    // An exact hit settles the group at once. Otherwise the "N" reads below go on from the same
    // key buffer to find what follows.
    if (!list->group_key.empty() &&
        readx(opdet_file, handle, "D", 2, key, lockflag::none, &line, &extension, 0, sizeof line, sizeof extension))
      return true;
    // Comment lines belong to no product's list.
    do
      found = readx(opdet_file, handle, "N", 2, key, lockflag::none, &line, &extension, 0, sizeof line,
                    sizeof extension) != 0;
    while (found && opdet_comment(line));
    if (!found && !enquiry_end_of_table()) list_read_failed("opdet.m");
    if (found) found_key = trimmed_right(field_text(line.product));
  } else {
    const int key_no = enquiry_key_number(run->mode);
    enquiry_key_text(run->mode, run->key, key);
    // Same plan as for products: the exact key first, then the next one in the mode's key order.
    if (!list->group_key.empty() && enquiry_read_header("D", key_no, key, run)) return true;
    found = enquiry_read_header("N", key_no, key, run);
    if (!found && !enquiry_end_of_table()) list_read_failed("ophead.m");
    if (found) found_key = header_key_of(run->header, run->mode);
  }
  // The next record can still belong to the entered key although the exact read missed it; then
  // there is nothing to ask the operator.
  if (found && found_key == list->group_key) return true;
  // Asked for an entered key alone. A false answer means the operator left, and group_key then
  // still holds the missing key.
  if (!list->group_key.empty() && !enquiry_key_not_found(*run)) return false;
  // F9 on a key past the last one: the first key of the table.
  if (!found && !list->group_key.empty()) found_key = first_key_of_table(run);
  // Empty when the table has no record to offer; the count then finds no rows and
  // enquiry_order_lists reports "no_details".
  list->group_key = found_key;
  return true;
}

// Looked up once per enquiry rather than per row, each cut to 79 characters to fit its slot.
void fill_status_texts(enquiry_run* run, enquiry_list* list) {
  const char* const* keys = run->mode == 'c' ? customer_texts : alpha_texts;
  for (int i = 0; i < 14; ++i) std::snprintf(list->status_texts[i], 80, "%.79s", fmsg(keys[i], 0));
}

// Walks the whole group, adding up the amounts and noting where each later page begins, so that
// jump_to_page can go there without reading the list from its start.
void count_orders(enquiry_run* run, enquiry_list* list) {
  list->form = form_of(run->mode);
  // Opened just to learn its number of rows and closed again; show_order_summary opens it for
  // display once there are orders to show.
  openform(list->form.c_str());
  list->rows = form_rows(list->form.c_str());
  closform(list->form.c_str());
  list_page_start previous{};
  for (bool first = true; list_next_order(run, list, first); first = false) {
    enquiry_currency_setup(run);
    // Stores the last order of the page before, not the first of the new one. With 10 rows,
    // reading the 11th order finds count at 10 and files the 10th order under page 2, so that the
    // next "N" read from there yields the page's first row.
    if (list->count > 0 && list->count % list->rows == 0)
      list->page_index.emplace(list->count / list->rows + 1, previous);
    // Set after the index test above, which needs the order of the previous pass.
    std::snprintf(previous.order_no, sizeof previous.order_no, "%.10s", run->header.order_no);
    std::snprintf(previous.key_code, sizeof previous.key_code, "%s", header_key_of(run->header, run->mode).c_str());
    // Counted before no_total can skip the order, since page numbers and rows depend on all orders
    // of the group.
    ++list->count;
    if (no_total(run->header)) continue;
    const list_order_amounts amounts = list_amounts_of(run);
    list->value += amounts.value;
    list->gross += amounts.gross;
  }
}

// Fills the part of the form that stays the same over all pages. The totals come from
// count_orders, so it has to run after the walk.
void show_order_summary(enquiry_run* run, enquiry_list* list) {
  const char* form = list->form.c_str();
  openform(form);
  if (run->mode == 'c') {
    list->search_text = list->group_key.substr(0, 9);
    slcust_rec customer{};
    char address[5][40] = {};
    if (customer_read(list->group_key.c_str(), &customer)) {
      // Given the record before its address lines are copied out below.
      postcode_address(&customer, "OP");
      std::snprintf(address[0], sizeof address[0], "%.33s", customer.name);
      // Slot 0 holds the name, so the four address lines fill slots 1 to 4, which appear as rows 2
      // to 5 of the form's array.
      for (int i = 0; i < 4; ++i) std::snprintf(address[i + 1], sizeof address[i + 1], "%.33s", customer.address[i]);
    } else {
      std::snprintf(address[0], sizeof address[0], "%.39s", fmsg("customer_not_on_file", 0));
    }
    for (int i = 0; i < 5; ++i) putarray(form, "address", i + 1, address[i], 0);
    putfield(form, "total_value", money_text(*run, list->value).c_str(), "total_gross",
             money_text(*run, list->gross).c_str(), 0);
  } else {
    list->search_text = list->group_key;
  }
  putfield(form, "search_key", list->search_text.c_str(), "currency_code", run->currency_code, "currency_description",
           enquiry_lists_currency_description(*run).c_str(), "fnkey_list", fmsg(run->mode == 'c' ? "list_2a" : "list_2", 0), 0);
}

// Sorts a line's quantity into the product totals by the status of its order. Statuses without a
// case, such as 'Q' or '9', add nothing.
void add_line_quantities(enquiry_list* list, const ophead_rec& header, const opdet_rec& line) {
  const double sign = credit_note_number(header.order_no) ? -1 : 1;
  switch (header.status[0]) {
    case '1':
      list->forward += line.qty_ordered;
      break;
    case '2':
    case '5':
      list->allocated += line.qty_allocated;
      break;
    case '3':
    case '4':
      list->allocated += line.qty_allocated;
      // The part not allocated is on back order: 10 ordered with 6 allocated adds 6 to allocated
      // and 4 here.
      list->back_order += line.qty_ordered - line.qty_allocated;
      break;
    case '6':
      // At this status the lines of one order can differ, so the line's own status decides: blank
      // or empty still counts as allocated, anything else as despatched.
      if (line.order_line_status[0] == ' ' || line.order_line_status[0] == '\0')
        list->allocated += line.qty_allocated;
      else
        list->despatched += line.qty_despatched;
      break;
    case '7':
      // Credit notes take away from the despatched total, and from the invoiced total at '8'. The
      // earlier statuses apply no sign.
      list->despatched += sign * line.qty_despatched;
      break;
    case '8':
      list->invoiced += sign * line.qty_despatched;
      break;
    default:
      break;
  }
}

void product_texts(enquiry_run* run, enquiry_list* list) {
  char key[121];
  // Padded with blanks to 20 characters for the exact read: "AB" is followed by 18 blanks.
  std::snprintf(key, sizeof key, "%-20.20s", list->group_key.c_str());
  bool found = false;
  // The product is looked up in the stock table where stock is installed and in the service table
  // otherwise; the search label below follows the same choice.
  if (run->stock_installed) {
    stock_rec stock{};
    found = FileRead(stock_file, 1, "D", 2, key, lockflag::none, &stock, 0) != 0;
    if (found) {
      list->unit = field_text(stock.unit);
      list->description = field_text(stock.description);
      list->description2 = field_text(stock.long_description);
    }
  } else {
    opserv_rec service{};
    found = FileRead(opserv_file, 1, "D", 1, key, lockflag::none, &service, 0) != 0;
    if (found) {
      list->unit = field_text(service.unit);
      list->description = field_text(service.description);
      list->description2 = field_text(service.description2);
    }
  }
  // The unit is left as it was, and the message stands in both descriptions.
  if (!found) list->description = list->description2 = fmsg("product_not_on_file", 0);
  list->search_text = fmsg(run->stock_installed ? "product_code" : "service_code", list->group_key.c_str(), 0);
}

// Counts the lines and fills the top of the form in one go. Unlike count_orders it leaves the form
// open, and it keeps no page index.
void count_lines(enquiry_run* run, enquiry_list* list) {
  list->form = form_of('p');
  openform(list->form.c_str());
  list->rows = form_rows(list->form.c_str());
  opdet_rec line{};
  opdet_xstruct extension{};
  for (bool first = true; list_next_line(run, list, first, &line, &extension); first = false) {
    ++list->count;
    // Done before the no_total test, so the quantities follow the status cases of
    // add_line_quantities alone.
    add_line_quantities(list, run->header, line);
    if (no_total(run->header)) continue;
    const double sign = credit_note_number(run->header.order_no) ? -1 : 1;
    list->value += sign * line.value;
    // A line of 100.00 with 20.00 VAT, no svat and 3.00 excise adds 123.00, or takes off 123.00 on
    // a credit note.
    list->gross += sign * (line.value + line.vat_amount + line.svat_amount + extension.excise_amount);
  }
  product_texts(run, list);
  const char* form = list->form.c_str();
  putfield(form, "search_key", list->search_text.c_str(), "description2", list->description2.c_str(), "description",
           list->description.c_str(), "unit", list->unit.c_str(), "alloc_qty",
           quantity_text(*run, list->allocated).c_str(), "desp_qty", quantity_text(*run, list->despatched).c_str(),
           "invoiced_qty", quantity_text(*run, list->invoiced).c_str(), "fwd_order",
           quantity_text(*run, list->forward).c_str(), "backorder", quantity_text(*run, list->back_order).c_str(),
           "total_value", money_text(*run, list->value).c_str(), "total_gross", money_text(*run, list->gross).c_str(),
           "fnkey_list", fmsg("list_2", 0), 0);
}

// Relies on run->header holding the order just read, and works its amounts out again from the
// lines, as the count keeps sums but no amounts per order.
void show_order_row(enquiry_run* run, enquiry_list* list, int row) {
  const char* form = list->form.c_str();
  const ophead_rec& h = run->header;
  const list_order_amounts amounts = list_amounts_of(run);
  putarray(form, "order_number", row, h.order_no, "order_value", row, money_text(*run, amounts.value).c_str(),
           "order_cost", row, money_text(*run, amounts.cost).c_str(), "gross_value", row,
           money_text(*run, amounts.gross).c_str(), "date", row, list_date_of(h), "status", row,
           list->status_texts[list_status_index(h)], "hold_ind", row, h.hold_indicator, "vat", row,
           money_text(*run, amounts.vat).c_str(), "supvat", row, money_text(*run, amounts.supvat).c_str(), "totvat",
           row, money_text(*run, amounts.totvat).c_str(), "picking_status", row,
           picked_flag_text(h.picking_status, true), 0);
  if (run->mode == 'c') {
    putarray(form, "customer_order", row, h.customer_order, 0);
    return;
  }
  // Reached for alpha codes, where each row may have another customer; a missing one shows the
  // message in place of the name.
  slcust_rec customer{};
  const bool found = customer_read(h.customer, &customer);
  putarray(form, "customer_number", row, h.customer, "customer_name", row,
           found ? customer.name : fmsg("customer_not_on_file", 0), 0);
}

void show_line_row(enquiry_run* run, enquiry_list* list, int row, const opdet_rec& line) {
  const char* form = list->form.c_str();
  const ophead_rec& h = run->header;
  const double sign = credit_note_number(h.order_no) ? -1 : 1;
  // The sign goes in with the quantity, so a credit note line shows what it takes back as a
  // negative number.
  const enquiry_line_texts texts = enquiry_line_texts_of(*run, line, sign * enquiry_line_quantity(h, line, false));
  // Bundle alternatives and components show neither value nor VAT on their row.
  const bool bundle_part = line.line_type[0] == opdet_line_type::bundle_alt || opdet_bundle_component(line);
  const std::string price =
      stock_value_text(*run, line.unit_net_price - (line.vat_ind[0] == 'Y' ? line.vat_amount + line.svat_amount : 0));
  putarray(form, "order_number", row, h.order_no, "customer_number", row, h.customer, "date", row, list_date_of(h),
           "status", row, list->status_texts[list_status_index(h)], "hold_ind", row, h.hold_indicator, "warehouse", row,
           line.warehouse, "quantity", row, texts.quantity.c_str(), "currency_code", row, run->currency_code, "price",
           row, price.c_str(), 0);
  // The pricing unit and tran_price columns stay blank unless the run works with pricing units;
  // tran_price then repeats the price shown above.
  putarray(form, "pricing_unit", row, run->pricing_units ? texts.pricing_unit.c_str() : "", "tran_price", row,
           run->pricing_units ? price.c_str() : "", "vat", row, bundle_part ? "" : texts.vat.c_str(), "supvat", row,
           bundle_part ? "" : texts.supvat.c_str(), "totvat", row, bundle_part ? "" : texts.totvat.c_str(),
           "picking_status", row, picked_flag_text(h.picking_status, true), "value", row,
           bundle_part ? "" : money_text(*run, sign * line.value).c_str(), "line_cost", row, texts.line_cost.c_str(),
           "back_ind", row, line.order_line_status, "tpresent", row, extra_text_marker(line), "crsd", row,
           run->ship_dates ? line.crsd : "", 0);
}

// F7 on the list: false when nothing is to be shown again.
enum class page_choice { none, next, first, shown };
// Asks for a page and tells the caller how to reach it: none keeps the page on screen, next reads
// on, first starts the group again, and shown means the read position has been set here.
page_choice jump_to_page(enquiry_run* run, enquiry_list* list) {
  int page = 0;
  if (!enq_page_prompt(&page, list->pages) || page == list->page) return page_choice::none;
  // The reads already stand at the end of the current page, so nothing needs repositioning.
  if (page == list->page + 1) return page_choice::next;
  if (page == 1) return page_choice::first;
  const auto start = list->page_index.find(page);
  if (run->mode == 'p' || start == list->page_index.end()) return page_choice::next;
  const int key_no = enquiry_key_number(run->mode);
  // Many orders share the group's key, so the key alone does not find the place. The reads go
  // through the orders of that key until they meet the stored one, the last of the page before.
  enquiry_key_text(run->mode, start->second.key_code, list->read_key);
  bool found = enquiry_read_header("D", key_no, list->read_key, run);
  while (found && std::strncmp(run->header.order_no, start->second.order_no, 10) != 0)
    found = enquiry_read_header("N", key_no, list->read_key, run);
  if (!found) return page_choice::none;
  // One less than wanted, because the caller adds 1 before it shows the page. Page 4 of 10 rows
  // sets page to 3 and shown to 30, and the next read gives the 31st order.
  list->page = page - 1;
  list->shown = (page - 1) * list->rows;
  return page_choice::shown;
}

void print_list(enquiry_run* run, enquiry_list* list) {
  if (run->mode == 'p')
    enquiry_print_product_list(run, list);
  else
    enquiry_print_order_list(run, list);
}

}  // namespace

// Gives an index from 0 to 13 for whatever status the header holds, so it can be used on
// status_texts unchecked. Status '3' gives 2, and an unknown one falls back to 8, the text for
// deleted.
int list_status_index(const ophead_rec& header) {
  const char status = header.status[0];
  switch (status) {
    case '9':
      return 8;
    case 'S':
      return 11;
    case 'Q':
      return 12;
    case 'C':
      return 13;
    default:
      break;
  }
  // Has to come before the plain range, which would take these statuses as well: a credit note at
  // '7' gives 9, any other order at '7' gives 6.
  if (credit_note_number(header.order_no) && (status == '7' || status == '8')) return status - '0' + 2;
  if (status >= '1' && status <= '8') return status - '1';
  return 8;
}

// A character comparison: '1' to '6' and the letters from 'Q' on give the required date, while
// '7', '8', '9' and 'C' give the despatch date. The result points into the header, so it has to be
// used before the next read.
const char* list_date_of(const ophead_rec& header) {
  const char status = header.status[0];
  return status <= '6' || status >= 'Q' ? header.date_required : header.date_despatched;
}

// Works out one order's amounts from its lines, using the header, its extension and its legal
// paper data in run. These must belong to the same order.
list_order_amounts list_amounts_of(enquiry_run* run) {
  list_order_amounts amounts;
  ophead_rec& header = run->header;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header.order_no);
  // Needed before the first line is taxed, since each tax call receives the total of the whole
  // order.
  const double lines_total = order_lines_total(order, enquiry_line_handle());
  // Kept outside the loop so that they carry over from one line's tax call to the next.
  double legal_paper = 0, excise = 0;
  each_enquiry_line(order, [&](opdet_rec& line, opdet_xstruct& extension) {
    if (opdet_comment(line)) return;
    opdetl_rec lp_line{};
    read_line_legal_paper(line, &lp_line);
    // Set again for each line, ahead of the tax call that reads header_lp.
    run->header_lp.lp_flags = lp_basis_2(run->header_lp.lp_flags);
    oi_add_line_tax(&header, &line, lines_total, &amounts.value, &amounts.gross, &amounts.vat, &amounts.supvat,
                    run->money_decimals, &run->header_lp, &lp_line, &legal_paper, &extension, &excise, 0);
    // Based on the ordered quantity, whatever has been despatched: a cost of 2.50 for 4 ordered
    // adds 10.00.
    amounts.cost += line.cost * line.qty_ordered;
  });
  // Added with the sign it is stored with, so a stored -5.00 lowers 100.00 to 95.00.
  amounts.value += header.order_discount;
  amounts.gross += header.order_discount;
  // Summed before the discount call, which gets totvat and gross by address and can change them.
  // The separate vat and supvat are not passed to it.
  amounts.totvat = amounts.vat + amounts.supvat;
  oi_discount_vat(&header, &amounts.gross, &amounts.totvat, run->money_decimals, &run->header_ext);
  // Turned round last, so that the lines, the discount and the tax on it are all worked out with
  // one sign.
  if (credit_note_number(header.order_no)) {
    amounts.value = -amounts.value;
    amounts.gross = -amounts.gross;
    amounts.vat = -amounts.vat;
    amounts.supvat = -amounts.supvat;
    amounts.totvat = -amounts.totvat;
    amounts.cost = -amounts.cost;
  }
  return amounts;
}

// True means run->header holds an order of the group. On false the header may hold the next
// group's order or nothing useful, so callers stop without using it.
bool list_next_order(enquiry_run* run, enquiry_list* list, bool first) {
  const int key_no = enquiry_key_number(run->mode);
  bool found = false;
  if (first) {
    enquiry_key_text(run->mode, list->group_key.c_str(), list->read_key);
    // The exact key is tried first and the "N" read runs if that fails, so a group whose key has
    // no exact match is still entered at its first order.
    found =
        enquiry_read_header("D", key_no, list->read_key, run) || enquiry_read_header("N", key_no, list->read_key, run);
  } else {
    found = enquiry_read_header("N", key_no, list->read_key, run);
  }
  if (!found) {
    if (!enquiry_end_of_table()) list_read_failed("ophead.m");
    list->end_of_table = true;
    list->next_key.clear();
    return false;
  }
  const std::string key = header_key_of(run->header, run->mode);
  // Reading one order too far is how the end of the group is noticed. Its key is kept so that
  // accept can move on to that group.
  if (key != list->group_key) {
    list->next_key = key;
    return false;
  }
  return true;
}

bool list_next_line(enquiry_run* run, enquiry_list* list, bool first, opdet_rec* line, opdet_xstruct* extension) {
  const int handle = enquiry_product_line_handle();
  if (first) {
    enquiry_key_text('p', list->group_key.c_str(), list->read_key);
    // Forgets the last order, so the first line of a walk reads its header afresh even if
    // run->header held the same order.
    list->last_order[0] = '\0';
  }
  const char* mode = first ? "D" : "N";
  for (;;) {
    // Repeated ahead of each readx of the walk, the retry below included.
    select_line_extensions();
    bool found = readx(opdet_file, handle, mode, 2, list->read_key, lockflag::none, line, extension, 0, sizeof *line,
                       sizeof *extension) != 0;
    // Falls back to the next key once, on the opening read; a failed "N" read is the end or an
    // error.
    if (!found && std::strcmp(mode, "D") == 0) {
      select_line_extensions();
      found = readx(opdet_file, handle, "N", 2, list->read_key, lockflag::none, line, extension, 0, sizeof *line,
                    sizeof *extension) != 0;
    }
    mode = "N";
    if (!found) {
      if (!enquiry_end_of_table()) list_read_failed("opdet.m");
      list->end_of_table = true;
      list->next_key.clear();
      return false;
    }
    // A comment line takes no row and ends no group: its product field may
    // hold a comment code.
    if (opdet_comment(*line)) continue;
    const std::string product = trimmed_right(field_text(line->product));
    if (product != list->group_key) {
      list->next_key = product;
      return false;
    }
    // Lines of one order that follow each other share a single header read; a change of order
    // number loads the header with its extension and legal paper data.
    if (std::strncmp(line->order_no, list->last_order, 10) != 0) {
      std::snprintf(list->last_order, sizeof list->last_order, "%.10s", line->order_no);
      if (!read_enquiry_header(list->last_order, &run->header, &run->header_ext, &run->header_lp))
        enquiry_header_missing(*Geterrcode());
    }
    return true;
  }
}

// Starts from zero, because the same list is used again when accept moves on to the next group. It
// also finds next_key and end_of_table as a result of walking past the last row.
void enquiry_list_count(enquiry_run* run, enquiry_list* list) {
  list->value = list->gross = 0;
  list->forward = list->allocated = list->back_order = list->despatched = list->invoiced = 0;
  list->page_index.clear();
  list->count = 0;
  list->end_of_table = false;
  if (run->mode == 'p') {
    count_lines(run, list);
  } else {
    count_orders(run, list);
    // An empty group opens no summary; enquiry_order_lists reports it instead.
    if (list->count > 0) show_order_summary(run, list);
  }
  // Rounds up: with 10 rows, 20 entries make 2 pages and 21 make 3. An empty group counts as one
  // page.
  list->pages = list->count > 0 ? (list->count - 1) / list->rows + 1 : 1;
}

void enquiry_list_page(enquiry_run* run, enquiry_list* list) {
  const char* form = list->form.c_str();
  // Page 1 goes back to the group's key, wherever the reads stand. Any other page goes on from
  // read_key, so it must follow directly on the page before or on a jump.
  const bool restart = list->page == 1;
  if (restart) list->shown = 0;
  for (const char* column : order_columns) clearsub(form, column);
  putfield(form, "pages", enquiry_page_text(list->page, list->pages), 0);
  bool first = restart;
  // Once all counted rows are shown there is no further read, so a last page of 3 rows ends
  // without touching the next group.
  for (int row = 1; row <= list->rows && list->shown < list->count; ++row, first = false) {
    if (run->mode == 'p') {
      opdet_rec line{};
      opdet_xstruct extension{};
      if (!list_next_line(run, list, first, &line, &extension)) break;
      enquiry_currency_setup(run);
      show_line_row(run, list, row, line);
    } else {
      if (!list_next_order(run, list, first)) break;
      enquiry_currency_setup(run);
      show_order_row(run, list, row);
    }
    ++list->shown;
  }
}

// Returns true with a page from 1 to pages, or false on abandon with the caller's number
// untouched.
bool enq_page_prompt(int* page, int pages) {
  openform("get_page");
  fkeys(join_msgs("1", "9"), 0);
  char text[8] = {};
  bool chosen = false;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", enquiry_lists_source, __LINE__);
    getfield("get_page", 1, 1, "page", text, "N4", 0);
    setkeys(0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() != fkey::accept) continue;
    // An empty entry converts to 0 and is refused like any other number out of range.
    const int number = std::atoi(text);
    if (number < 1 || number > pages) {
      WRecordSourceLocation("POPMSG", enquiry_lists_source, __LINE__);
      fpopmsg("invalid_page", 0);
      continue;
    }
    *page = number;
    chosen = true;
    break;
  }
  closform("get_page");
  return chosen;
}

void enquiry_order_lists(enquiry_run* run) {
  // Stays set unless the group turns out to have no rows.
  run->stay_in_mode = true;
  run->next_order = false;
  enquiry_list list;
  fill_status_texts(run, &list);
  if (!group_start(run, &list)) {
    popdown();
    return;
  }
  enquiry_list_count(run, &list);
  if (list.count == 0) {
    popdown();
    WRecordSourceLocation("POPMSG", enquiry_lists_source, __LINE__);
    fpopmsg("no_details", 0);
    closform(list.form.c_str());
    run->stay_in_mode = false;
    return;
  }
  // The loop adds 1 before it shows a page, so 0 stands for "page 1 next" here and in the key
  // cases below.
  list.page = 0;
  bool show = true;
  for (;;) {
    if (show) {
      ++list.page;
      popdown();
      enquiry_list_page(run, &list);
    }
    // Set again for each key; one case alone, a page prompt without result, leaves the current
    // page on the screen.
    show = true;
    char accept[2] = {};
    int key = 0;
    do {
      setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f6, 1, fkey::f7, 1, fkey::accept, 1, fkey::f10, 1, 0);
      WRecordSourceLocation("GETFIELD", enquiry_lists_source, __LINE__);
      getfield(list.form.c_str(), 1, 1, "accept_key", accept, "S1", 0);
      setkeys(0);
      key = *Getfnkey();
    } while (key != fkey::abandon && key != fkey::f3 && key != fkey::f6 && key != fkey::f7 && key != fkey::accept &&
             key != fkey::f10);
    switch (key) {
      case fkey::abandon:
        closform(list.form.c_str());
        return;
      case fkey::f10:
        print_list(run, &list);
        // The print has moved read_key to the end of the group, so the list starts again at page
        // 1.
        list.page = 0;
        break;
      case fkey::f3:
        list.page = 0;
        break;
      case fkey::f6:
        // Past the last page the list comes round to the first; otherwise the next page follows.
        if (list.page >= list.pages) list.page = 0;
        break;
      case fkey::f7:
        switch (jump_to_page(run, &list)) {
          case page_choice::none:
            show = false;
            break;
          case page_choice::first:
            list.page = 0;
            break;
          case page_choice::next:
            if (list.page >= list.pages) list.page = 0;
            break;
          case page_choice::shown:
            break;
        }
        break;
      case fkey::accept:
        // Accept goes to the group the count ran into. Without one, the message is shown and the
        // enquiry of lists ends.
        if (list.end_of_table || list.next_key.empty()) {
          WRecordSourceLocation("POPMSG", enquiry_lists_source, __LINE__);
          fpopmsg("end_of_file", 0);
          closform(list.form.c_str());
          return;
        }
        // Closed first, because the count opens the form again for the new group.
        closform(list.form.c_str());
        // Copied before the count, whose walk replaces next_key with the key after this group.
        list.group_key = list.next_key;
        enquiry_list_count(run, &list);
        list.page = 0;
        break;
      default:
        break;
    }
  }
}
