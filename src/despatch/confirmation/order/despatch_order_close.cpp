// The close of a part-despatched order without a back order.
#include "src/despatch/confirmation/order/despatch_order_close.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/order/despatch_discount_rows.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_fa_templates.h"
#include "src/despatch/confirmation/lines/despatch_line_store.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/line_history.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/release/order_links.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/stock_settings.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/excise/excise.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Reduces one order to what was despatched. L1950 walks the order's lines and hands each to
// close_line, which gives back undespatched stock, adds to the running close_totals, and then
// either keeps the line at its despatched value or deletes it. After the walk the header is read
// again under lock, its discount is recalculated from the totals, and it is rewritten.
// ask_close_demand has to run first, because it fills run.demand_answers, which give_back_stock
// looks up by line key. Errors are mostly recorded on the document, and the walk checks for that
// before each line.
constexpr int order_close_run_instance = 2;
constexpr int lp_slot = 1;  // instance 2 of the legal-paper tables

// The close's working totals.
struct close_totals {
  // Sum of the lines' values before the despatch, comment lines left out; closed_discount divides
  // by it to get the discount percentage.
  double gross_before = 0;
  // Sum of the recalculated values of the lines that are kept; deleted lines add nothing.
  double despatched = 0;
  double legal_paper = 0;
};

// Reads opdet_key_length characters starting at the order number, so the rest of the key must
// follow it directly in the record. Blanks are kept, so the result serves both as the row key and
// as the key of run.demand_answers.
std::string order_close_line_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

bool screen_or_named(const despatch_run& run) { return run.run_mode == "I" || run.run_mode == "N"; }

// Whether the close gives back the stock of the line: a product line not
// despatched in full.
bool gives_back_stock(const despatch_run& run, const opdet_rec& line) {
  // A line already at "D" is passed over, so its stock is not given back a second time.
  return line.line_type[0] == opdet_line_type::stock && line.order_line_status[0] != 'D' && run.stock_installed;
}

// The demand change of a line given back is asked (F4 update, F8 not) on
// the screen and in mode "I" when "OPINDEMAND" is neither "UPDATE" nor
// "NOUPDATE".
bool demand_asked(const despatch_run& run) {
  // Only the first letter of the setting counts. An empty setting becomes a blank, which is
  // neither "U" nor "N", so the question is asked.
  const char letter = run.demand_update.empty() ? ' ' : run.demand_update[0];
  return (run.run_mode.empty() || run.run_mode == "I") && letter != 'U' && letter != 'N';
}

// The stock allocation and demand of the line's undespatched remainder
// given back; the demand as the operator answered before the close began.
// False when the stock row could not be had or written.
bool give_back_stock(despatch_run& run) {
  opdet_rec& line = run.line;
  const std::string key = order_close_line_key_of(line);
  if (!despatch_stock_read(run, lockflag::lock)) return false;
  stock_rec& stock = run.stock;
  const double before = stock.allocated_qty;
  // Only the part still allocated but not despatched is taken off: with 10 allocated and 6
  // despatched, the stock row's allocation falls by 4.
  stock.allocated_qty -= vemoround(line.qty_allocated - line.qty_despatched, run.qty_decimals, 0);
  if (run.alloc_diagnostics)
    AllocDiagLog(&stock, "despatch", "despatch_confirm", 1, 1, before, stock.allocated_qty);
  if (screen_or_named(run)) stock.back_order_qty -= line.qty_ordered - line.qty_despatched;
  // Negative when less was despatched than ordered: 6 despatched of 10 ordered gives a demand
  // change of -4.
  const double demand = line.qty_despatched - line.qty_ordered;
  if (demand_asked(run)) {
    const auto answer = run.demand_answers.find(key);
    // A line without a stored answer counts as "do not update", so the close never has to stop and
    // ask.
    const bool update = answer != run.demand_answers.end() && answer->second;
    update_period_demand(key.c_str(), run.stock_handle, &stock, stock_settings.period, 0, update ? -1 : 0, demand,
                         run.qty_decimals, "UPDATE", run.header.date_required, 0, run.period_ends, 0);
  } else {
    update_period_demand(key.c_str(), run.stock_handle, &stock, stock_settings.period, 0, -1, demand,
                         run.qty_decimals, run.demand_update.c_str(), run.header.date_required, 0, run.period_ends, 0);
  }
  // Allocation, back-order quantity and demand are all changed in the record first, so this single
  // write stores them together.
  const int status = ARewrite(run.stock_handle, &stock, sizeof stock, 0);
  if (status < 0) {
    despatch_document_fail(run, fmsg("stock_not_written",
                                     fmsg("stock_named", field_text(line.warehouse, 2).c_str(),
                                          field_text(line.product, 20).c_str(), nullptr),
                                     std::to_string(status).c_str(), nullptr));
    return false;
  }
  if (run.lifo_fifo)
    DeallocateBatches(oi_allocation_reference(key.c_str()).text, "op", &stock, "", line.qty_ordered, "", "", -1, -1);
  // The lock taken by the read above is held until the row is written and the batches are
  // deallocated.
  dbi_unlock(run.stock_handle, 0);
  return true;
}

// The line's value before the despatch, net of tax and included excise.
double value_before_despatch(despatch_run& run) {
  opdet_rec& line = run.line;
  // At status "4" the ordered units count, at any other status the allocated ones: with 10
  // ordered, 8 allocated and a price of 2.50 the value starts at 25.00 or at 20.00.
  const double quantity = run.header.status[0] == '4' ? line.unit_qty_ordered : line.unit_qty_allocated;
  double value = quantity * line.unit_net_price;
  // Tax comes off first, because the excise below is worked out on the value that is left.
  if (line.vat_ind[0] == 'Y') value -= line_tax_total(value, &line, run.local_decimals, &run.line_ext);
  if (LegalPaperIndia() && run.line_ext.excise_included[0] == 'Y')
    value -= excise_amount(value, &run.line_ext, run.local_decimals);
  return value;
}

// Reapportions the discounts, recalculates the line's value for the despatched units, adds it to
// the totals, and then stores the line followed by its tax and legal-paper rows. The status and
// template count are set before the rewrite so that they are stored with it.
void keep_despatched_line(despatch_run& run, close_totals& totals) {
  opdet_rec& line = run.line;
  const std::string key = order_close_line_key_of(line);
  if (UsingDA0514() && line.line_type[0] == opdet_line_type::stock)
    line_discount_reapportion(line, key.c_str(), 0, 2, run.local_decimals, line.qty_allocated);
  // Set before line_value_tax, which is given this header record.
  run.header_lp.lp_flags = lp_basis_4(run.header_lp.lp_flags);
  // Writes the new value into line.value, which the total below reads; adding up first would count
  // the old value.
  line_value_tax(&line.value, line.unit_qty_despatched, line.unit_net_price, &line, run.local_decimals, &run.line_lp,
                 &run.header_lp, &run.line_ext);
  totals.despatched += line_value_for_total(&line, line.value);
  totals.legal_paper += run.line_lp.icms_value - run.line_lp.icms_disc_value;
  line.order_line_status[0] = 'D';
  opdet_xstruct& ext = run.line_ext;
  // There may be no more templates than units despatched: 5 templates with 3 despatched become 3,
  // and the surplus is trimmed.
  if (UsingDA0476() && ext.templates_attached[0] == 'Y' && ext.no_templates > line.qty_despatched) {
    ext.no_templates = static_cast<std::int32_t>(line.qty_despatched);
    trim_line_templates(key.c_str(), ext.no_templates);
  }
  // When the line itself cannot be rewritten, its tax and legal-paper rows are left alone.
  if (!despatch_line_rewrite(run)) return;
  if (UsingDA0418()) aus_line_tax_amount(&line, aus_row::rewrite, 0);
  despatch_line_legal_paper_rewrite(run);
}

// A line with nothing despatched deleted with what is attached to it; the
// line walk goes on after it.
void delete_line(despatch_run& run) {
  const std::string key = order_close_line_key_of(run.line);
  if (UsingDA0476()) trim_line_templates(key.c_str(), 0);
  // Takes the error code at the moment it is called, so it must follow the failed delete directly,
  // before another call can change the code.
  const auto not_deleted = [&] {
    despatch_document_fail(run, fmsg("line_not_deleted", key.c_str(), std::to_string(*Geterrcode()).c_str(), nullptr));
  };
  if (!FileDeletex(opdet_file, order_close_run_instance, run.opdet_handle, key.c_str(), 1)) return not_deleted();
  if (UsingDA0514()) {
    line_history_delete(key.c_str());
    line_discount_charges_delete(key.c_str());
  }
  if (!legal_paper_done(lp_delete(lp_slot, key.c_str(), lp_record::order_line))) return not_deleted();
  if (SysKeyYes("OPPOBACK", "01") && !delete_b2b_links(key.c_str(), 1)) return not_deleted();
  if (UsingDA0418()) aus_line_tax_amount(&run.line, aus_row::erase, 0);
}

// Totals are taken from the line before it is revalued or deleted, as both steps change what they
// are read from.
void close_line(despatch_run& run, close_totals& totals) {
  opdet_rec& line = run.line;
  // Adds line.value as the walk read it, before keep_despatched_line recalculates it; lines
  // deleted further down are included.
  if (UsingDA0514()) run.line_total_after += line_value_for_total(&line, line.value);
  if (gives_back_stock(run, line) && !give_back_stock(run)) return;
  if (line.line_type[0] != opdet_line_type::comment)
    totals.gross_before += line_value_for_total(&line, value_before_despatch(run));
  // A quantity of zero or below leads to deletion.
  if (line.qty_despatched > 0)
    keep_despatched_line(run, totals);
  else
    delete_line(run);
}

// The header read again with lock, inside the close's document (a header
// held by another user is waited for up to the run's bound). False when it
// could not be read: the document has failed.
bool relock_header(despatch_run& run) {
  // A separate copy of the number, as the read it is used for overwrites run.header.
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.header.order_no);
  const int status = despatch_row_wait(fmsg("order_named", field_text(key, 10).c_str(), nullptr),
                                       [&] { return despatch_header_read_locked(run, key); });
  if (status >= 0) return true;
  // A header still locked after the wait gets no message here; only other failures are recorded at
  // this point.
  if (status != dbstatus::locked)
    despatch_document_fail(run, fmsg("header_unreadable", field_text(key, 10).c_str(), std::to_string(status).c_str(),
                                     nullptr));
  return false;
}

// With DA0514 the discount rows are scaled from the line total before to the one after, and a
// total before of zero leaves the discount as it was. Otherwise the percentage is kept: a discount
// of -10 on 200 is -5%, so 120 despatched gives -6 before rounding. A gross value of zero gives no
// discount.
double closed_discount(despatch_run& run, const close_totals& totals) {
  double discount = run.header.order_discount;
  if (UsingDA0514()) {
    if (run.line_total_before != 0)
      discount = discount_rows_scale(run.line_total_after, run.line_total_before, run.header.order_no);
  } else {
    const double percentage = totals.gross_before != 0 ? 100 * discount / totals.gross_before : 0;
    discount = totals.despatched * percentage / 100;
  }
  return round_min_unit(discount, ophead_file, run.header.order_no);
}


}  // namespace

// Walks the same lines as the close and stores one answer per line key. Each call starts with an
// empty map, so no answer from an earlier order or an abandoned attempt remains.
bool ask_close_demand(despatch_run& run) {
  run.demand_answers.clear();
  if (!demand_asked(run)) return true;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  while (despatch_next_line(run, key, order)) {
    const opdet_rec& line = run.line;
    // Equal quantities would make the demand change zero, so there is nothing to ask.
    if (!gives_back_stock(run, line) || line.qty_despatched == line.qty_ordered) continue;
    // The product is taken now: the question is asked once the document,
    // whose despatched quantities chose the line, is rolled back.
    const std::string product = trimmed_right(field_text(line.warehouse, 2) + field_text(line.product, 20));
    const std::string line_key = order_close_line_key_of(line);
    int answer = 0;
    if (!despatch_question("list_48 " + line_key,
                           [product] {
                             allowkey(fkey::f4, fkey::f8, 0);
                             const int key = poplist(fmsg("list_48", product.c_str(), nullptr), nullptr);
                             allowkey(0);
                             return key;
                           },
                           &answer))
      return false;
    // Only F4 is stored as yes; another key that ends the list means no update.
    run.demand_answers[line_key] = answer == fkey::f4;
  }
  return true;
}

void L1950(despatch_run& run) {
  run.gosub.enter("L1950");
  close_totals totals;
  run.line_total_after = 0;
  char despatch_date[sizeof run.header.date_despatched];
  // relock_header reads the stored row over run.header, so the despatch date held in memory is
  // saved here and put back before the rewrite.
  std::memcpy(despatch_date, run.header.date_despatched, sizeof despatch_date);
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  while (!despatch_document_failed(run) && despatch_next_line(run, key, order)) close_line(run, totals);
  if (despatch_document_failed(run) || !relock_header(run)) return;
  // Must follow the relock, because it starts from the discount in the header just read.
  run.header.order_discount = closed_discount(run, totals);
  // The discount is added, not subtracted: -6 with 120 despatched gives an order value of 114.
  run.order_value = run.header.order_discount + totals.despatched;
  run.legal_paper_total = totals.legal_paper;
  std::memcpy(run.header.date_despatched, despatch_date, sizeof despatch_date);
  despatch_header_rewrite(run);
}
