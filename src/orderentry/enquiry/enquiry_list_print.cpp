// The order enquiry's prints of its order lists.
#include "src/orderentry/enquiry/enquiry_list_print.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_print.h"
#include "src/salesledger/customer_read.h"

namespace {

// Prints a group of orders or lines that has already been counted, so enquiry_list_count must have
// set the list's count and totals first. Both prints open a spool and a popup in print_start,
// write one "header" section, walk the group again through list_next_order or list_next_line with
// a "detail" section per row, and finish in print_end. The walk moves the list's read_key and
// overwrites the run's header, which the screen pages use too, so the caller has to start its
// pages again from the group's first row afterwards.
std::string currency_description(const enquiry_run& run) {
  return run.currency_code[0] ? run.currency_desc : fmsg("local_currency", 0);
}

// Opens the spool and selects the form; false when no spool can be made.
bool print_start(const char* form, FILE** spool, int* number) {
  // A negative result leaves before the popup and the form selection, so callers return at once
  // and do not call print_end.
  if (spoolopn(2, getprog(), spool, number, "") < 0) return false;
  popup(fmsg("print_in_progress", 0), 0);
  useprint(form, *spool);
  // Comes before the header section, which takes its date and time from Getsyspdate and
  // Getsystime.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return true;
}

// Undoes print_start and so must follow each successful start: the spool is closed, the form
// ended, and popdown takes away the progress popup.
void print_end(const char* form, FILE* spool, int number) {
  spoolcl(spool, number);
  endprint(form);
  popdown();
}

void print_order_header(enquiry_run* run, const enquiry_list& list) {
  enquiry_print_fields fields;
  fields.add("date", Getsyspdate()).add("time", Getsystime());
  if (run->mode == 'c') {
    slcust_rec customer{};
    // A customer missing from the file does not stop the print: address_1 carries the message and
    // the other address fields are blank.
    const bool found = customer_read(list.group_key.c_str(), &customer);
    fields.add("total_value", money_text(*run, list.value))
        .add("total_gross", money_text(*run, list.gross))
        .add("search_string", list.group_key)
        .add("address_1", found ? field_text(customer.name) : fmsg("customer_not_on_file", 0));
    const char* address_fields[] = {"address_2", "address_3", "address_4", "address_5"};
    // The name has taken address_1, so customer.address[0] to [3] go one place down, to address_2
    // to address_5.
    for (int i = 0; i < 4; ++i) fields.add(address_fields[i], found ? field_text(customer.address[i]) : "");
    fields.add("postcode", found && UsingDA0820() ? field_text(customer.postcode) : "");
  } else {
    fields.add("search_string", list.group_key);
  }
  fields.add("currency_code", run->currency_code).add("currency_desc", currency_description(*run)).print("header");
}

}  // namespace

void enquiry_print_order_list(enquiry_run* run, enquiry_list* list) {
  const char* form = run->mode == 'c' ? "print_cust_summ" : "print_alpha_summ";
  FILE* spool = nullptr;
  int number = 0;
  if (!print_start(form, &spool, &number)) return;
  print_order_header(run, *list);
  int printed = 0;
  // The count is tested before the read, so a group that still holds its 3 counted orders makes 3
  // reads and does not step into the next group. That leaves next_key and end_of_table as the
  // count set them.
  for (bool first = true; printed < list->count && list_next_order(run, list, first); first = false) {
    enquiry_currency_setup(run);
    const ophead_rec& h = run->header;
    // Worked out anew from the order's lines. Credit notes come back negative already, so no sign
    // is applied here.
    const list_order_amounts amounts = list_amounts_of(run);
    enquiry_print_fields fields;
    fields.add("order_number", field_text(h.order_no))
        .add("value", money_text(*run, amounts.value))
        .add("order_cost", money_text(*run, amounts.cost))
        .add("date_req_desp", list_date_of(h))
        .add("customer_order", field_text(h.customer_order))
        .add("status", list->status_texts[list_status_index(h)])
        .add("hold_ind", field_text(h.hold_indicator))
        .add("vat", money_text(*run, amounts.vat))
        .add("gross_value", money_text(*run, amounts.gross))
        .add("supvat", money_text(*run, amounts.supvat))
        .add("totvat", money_text(*run, amounts.totvat))
        .add("picking_status", picked_flag_text(h.picking_status, true));
    // Orders of one alpha code can belong to different customers, so number and name are looked up
    // per order; in customer mode they stand in the header section.
    if (run->mode == 'a') {
      slcust_rec customer{};
      const bool found = customer_read(h.customer, &customer);
      fields.add("customer_number", field_text(h.customer))
          .add("customer_name", found ? field_text(customer.name) : fmsg("customer_not_on_file", 0));
    }
    fields.print("detail");
    ++printed;
  }
  print_end(form, spool, number);
}

void enquiry_print_product_list(enquiry_run* run, enquiry_list* list) {
  const char* form = "print_prod_summ";
  FILE* spool = nullptr;
  int number = 0;
  if (!print_start(form, &spool, &number)) return;
  enquiry_print_fields()
      .add("date", Getsyspdate())
      .add("time", Getsystime())
      .add("search_string", list->search_text)
      .add("description2", list->description2)
      .add("description", list->description)
      .add("unit", list->unit)
      .add("allocated_qty", decimals_text(list->allocated, run->qty_decimals))
      .add("despatched_qty", decimals_text(list->despatched, run->qty_decimals))
      .add("invoiced_qty", decimals_text(list->invoiced, run->qty_decimals))
      .add("forward_qty", decimals_text(list->forward, run->qty_decimals))
      .add("back_qty", decimals_text(list->back_order, run->qty_decimals))
      .add("total_value", money_text(*run, list->value))
      .add("total_gross", money_text(*run, list->gross))
      .print("header");
  int printed = 0;
  opdet_rec line{};
  opdet_xstruct extension{};
  // The same two records are refilled on each pass, and run->header changes when the line belongs
  // to another order than the one before.
  for (bool first = true; printed < list->count && list_next_line(run, list, first, &line, &extension); first = false) {
    enquiry_currency_setup(run);
    const ophead_rec& h = run->header;
    // Credit note lines count against the rest: a line value of 50.00 prints as -50.00, and the
    // quantity handed to the line texts is negated too.
    const double sign = credit_note_number(h.order_no) ? -1 : 1;
    const enquiry_line_texts texts = enquiry_line_texts_of(*run, line, sign * enquiry_line_quantity(h, line, false));
    // Bundle alternatives and components leave value and VAT blank, while quantity, price and cost
    // are still filled from the line.
    const bool bundle_part = line.line_type[0] == opdet_line_type::bundle_alt || opdet_bundle_component(line);
    enquiry_print_fields()
        .add("order_number", field_text(h.order_no))
        .add("customer_number", field_text(h.customer))
        .add("date_req_desp", list_date_of(h))
        .add("status", list->status_texts[list_status_index(h)])
        .add("hold_ind", field_text(h.hold_indicator))
        .add("warehouse", field_text(line.warehouse))
        .add("quantity", texts.quantity)
        .add("currency_code", run->currency_code)
        .add("price", stock_value_text(*run, line.unit_net_price -
                                                 (line.vat_ind[0] == 'Y' ? line.vat_amount + line.svat_amount : 0)))
        .add("value", bundle_part ? "" : money_text(*run, sign * line.value))
        .add("line_cost", texts.line_cost)
        .add("back_ind", field_text(line.order_line_status))
        .add("vat", bundle_part ? "" : texts.vat)
        .add("supvat", bundle_part ? "" : texts.supvat)
        .add("totvat", bundle_part ? "" : texts.totvat)
        .add("picking_status", picked_flag_text(h.picking_status, true))
        .add("crsd", run->ship_dates ? field_text(line.crsd) : "")
        .print("detail");
    ++printed;
  }
  print_end(form, spool, number);
}
