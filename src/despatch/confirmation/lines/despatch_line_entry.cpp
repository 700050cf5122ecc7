// The despatch of an order line by line on the line form.
#include "src/despatch/confirmation/lines/despatch_line_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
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
#include "src/datafile/allowed_keys.h"
#include "src/despatch/service_lines/add_service_line.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_entry_checks.h"
#include "src/despatch/confirmation/lines/despatch_free_stock.h"
#include "src/despatch/confirmation/lines/despatch_line_row.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/confirmation/lines/despatch_line_store.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/discounts/units/unit_windows.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/traced/line_lot_entry.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Walks an order's lines on a paged form, takes a despatch quantity, package and labels for those
// still open, and holds the accepted ones in memory until the order's document is made. L3000
// drives the walk: it draws a page through L2800, asks line after line and hands an accepted one
// to accept_line, which files it in run.entries by line number. despatch_entered_lines then issues
// the stock and stores the lines from those entries. Both halves work on run.line, and the walk
// depends on the line table's position, which L2800 moves and puts back.
constexpr const char* line_entry_source = "src/despatch/confirmation/lines/despatch_line_entry.cpp";
constexpr const char* line_entry_package_table = "019";
constexpr int line_entry_bundle_instance = 4;  // the bundle's components, apart from the line walk

// The array fields of a row of the line form.
constexpr const char* row_fields[] = {
    "warehouse",   "product",      "proj_code",   "allocated_qty", "orig_quantity", "gross",
    "vat",         "vatind",       "vatcode",     "despatch_qty",  "description",   "description2",
    "det_value",   "serial_ind",   "back_ind",    "package",       "package_desc",  "excise_code",
    "excise_amount", "excise_included", "use_code", "no_of_labels", "label_type", "crsd"};

// The order number as the lines' keys hold it: ten characters, blank-padded.
std::string order_key(const despatch_run& run) {
  // The precision of ten stops the copy at the field's width, even where order_no fills it without
  // a terminator.
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.header.order_no);
  return key;
}

// Positions the line table after the line of the number ("%-10.10s%4d").
void position_after(despatch_run& run, char* key, int line_no) {
  std::snprintf(key, 121, "%-10.10s%4d", run.header.order_no, line_no);
  // A line of the number (or, at 0, none: "missing") leaves the walk before
  // the next one; a table that fails stops it at the next read.
  const int status = ARead(run.opdet_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status < 0 && status != dbstatus::missing)
    despatch_document_fail(run, fmsg("lines_unreadable", order_key(run).c_str(), std::to_string(status).c_str(),
                                     nullptr));
}

// The row of the line under the cursor: an accepted line as it will go.
void show_row(despatch_run& run) {
  // The accepted copy is looked up by line number, because run.line may still hold the row as read
  // or as half typed.
  const auto entered = run.entries.find(opdet_lineno(run.line));
  if (entered != run.entries.end())
    show_despatch_line_row(entered->second.shown, run.value_format, run.current_row, 0, run.line_form.c_str(),
                           entered->second.shown_ext);
  else
    show_despatch_line_row(run.line, run.value_format, run.current_row, 0, run.line_form.c_str(), run.line_ext);
}

// A new page: its number and the page count shown, its rows blanked and
// filled.
void start_page(despatch_run& run) {
  // Clearing skip_page here is what limits F6 to one page. The page count grows when a page is
  // reached for the first time; after a return to page 1 it stays at the highest page seen.
  run.skip_page = 0;
  if (++run.page_no > run.page_count) run.page_count = run.page_no;
  show_despatch_totals(run);
  for (const char* field : row_fields) clearsub(run.line_form.c_str(), field);
  run.gosub.call("L2800", [&] { L2800(run); });
}

// The rows of the line form bound for input: the despatch quantity, the
// package and the label fields.
void declare_row(despatch_run& run, despatch_line_input& input) {
  useform(run.line_form.c_str());
  // The field numbers are handed out afresh at each declaration, so the positions in input.fields
  // hold for the latest one.
  input.field_count = 0;
  input.fields = despatch_row_fields{};
  declare_label_fields(&input.field_count, run.current_row, run.lifo_fifo, input.qty_format, &run.line, &input.fields,
                       input.qty_text, input.package);
}

// F4: the quantity typed in the line's other unit.
void unit_window(despatch_run& run, despatch_line_input& input) {
  double quantity = std::atof(input.qty_text);
  // A positive multi_unit converts through the line's factor and takes the returned text whatever
  // key closed the window. Other values go to the selling-unit window below, whose quantity is
  // taken only after F9.
  if (run.multi_unit > 0) {
    const std::string unit = field_text(run.line.unit, 6);
    const char* text = stock_qty_entry(&run.stock, &quantity, unit.c_str(), despatch_line_factor(run.line),
                                       despatch_factor_operator(run.line), input.qty_decimals, input.unit_decimals,
                                       input.selling_qty);
    std::snprintf(input.qty_text, sizeof input.qty_text, "%s", field_text(text, 20).c_str());
    return;
  }
  // Serial goods are counted whole. Otherwise the product's own decimals digit counts, so '3'
  // gives 3, and a blank or other character falls back to the run's decimals.
  const int decimals = run.line.serial_ind[0] == 'S'
                           ? 0
                           : (run.stock.qty_decimals[0] >= '0' && run.stock.qty_decimals[0] <= '9'
                                  ? run.stock.qty_decimals[0] - '0'
                                  : run.qty_decimals);
  op_selling_units(&run.stock, &quantity, decimals);
  if (*Getfnkey() == fkey::accept) std::snprintf(input.qty_text, sizeof input.qty_text, "%s", encnum(quantity));
}

// F13: the lots of the line.
void line_lots(despatch_run& run, const despatch_line_input& input) {
  lot_entry_ctx lots{};
  set_stock_key(lots.stock_key, run.line.warehouse, run.line.product);
  // The lots are entered against the quantity now on the form, which run.line need not hold yet.
  lots.quantity = std::atof(input.qty_text);
  std::snprintf(lots.date, sizeof lots.date, "%s", field_text(run.header_ext.calc_date, 8).c_str());
  lot_maintenance(&lots, opdet_key_of(run.line).c_str());
}

// The input of the row until F9 with a quantity that may go, or F1, F6 or
// F7; the key.
int row_input(despatch_run& run, despatch_line_input& input) {
  const char* form = run.line_form.c_str();
  show_label_prompts(form, run.line, run.lifo_fifo);
  declare_row(run, input);
  const char type = run.line.line_type[0];
  int start = 1;
  for (;;) {
    // The request to ask again has been met once input starts, so it is cleared; accept_line or
    // the F8 branch of L3000 sets it anew.
    run.re_enter_line = 0;
    run.gosub.call("set_fkeys", [&] { set_fkeys(run); });
    WRecordSourceLocation("GET", line_entry_source, __LINE__);
    get(input.field_count, start, 1);
    const int field = *Getfieldnum();
    const int key = *Getfnkey();
    // After the first input the cursor goes to the despatch quantity by default. A lookup returns
    // it to the field it came from, and a refused quantity can name another field through resume.
    start = input.fields.despatch_qty;
    // F8 leaves too, unlike the other branches, because L3000 adds the service line and then comes
    // back to this row.
    if (key == fkey::abandon || key == fkey::f6 || key == fkey::f7 || key == fkey::f8) return key;
    if (key == fkey::lookup) {
      char description[61] = {};
      if (field != input.fields.package)
        fpopmsg("no_browse", 0);
      else if (narrative_pick(line_entry_package_table, input.package, description))
        putarray(form, "package_desc", run.current_row, field_text(description, 60).c_str(), 0);
      start = field;
    } else if (key == fkey::f13 && UsingDA0740() && !opdet_bundle_component(run.line) &&
               (type == opdet_line_type::stock || despatch_bundle_header(run.line))) {
      line_lots(run, input);
    } else if (key == fkey::f4 && run.sell_unit_ok && run.multi_unit != 0) {
      unit_window(run, input);
    } else if (key == fkey::accept) {
      int resume = 0;
      if (despatch_quantity_accepted(run, input, &resume)) return key;
      if (resume) start = resume;
    }
    // The branches may have changed the quantity or package text, so the fields are bound again
    // before the next input.
    declare_row(run, input);
  }
}

// The components of a bundle header brought in step with its despatched
// quantity; false when they cannot follow it.
bool despatch_bundle(despatch_run& run, double despatched_before) {
  // The instance is opened at the first bundle and left open, so later bundles find its handle.
  if (FileHandle(opdet_file, line_entry_bundle_instance) < 0) FileOpen(opdet_file, line_entry_bundle_instance, 0);
  bundle_despatch_args args;
  args.header = &run.header;
  args.lp_header = run.legal_paper ? &run.header_lp : nullptr;
  // The callback keeps a reference to run, which is sound because args lives no longer than this
  // call.
  args.tell = [&run](const std::string& text) { despatch_notice(run, text); };
  args.history_type = std::string(fmsg("sale", nullptr)).substr(0, 4);
  args.memo_text = run.alloc_ref;
  args.time_text = Getsystime();
  bundle_despatch_rate(&args);
  // The allocation reports success as -1; other results count as failure. It is given the quantity
  // despatched before the entry, so that the components can follow the change and not just the new
  // total.
  return bundle_allocate(0, FileHandle(opdet_file, line_entry_bundle_instance), &run.line, despatched_before,
                         run.line.qty_ordered, nullptr, nullptr, nullptr, 1, &args) == -1;
}

// Asked both at acceptance and at storing, so one rule decides whether a line touches stock. A
// line accepted at 0 is still kept and stored, without an issue.
bool issues_stock(const despatch_run& run, const opdet_rec& line) {
  const char type = line.line_type[0];
  return (type == opdet_line_type::stock || despatch_bundle_header(line)) && line.qty_despatched > 0 &&
         run.stock_installed;
}

// The accepted line's status and its value and tax at the entered quantity;
// counted in the order's despatched lines when count is set.
void entry_settle_line(despatch_run& run, opdet_rec& line, opdetl_rec& line_lp, opdet_xstruct& line_ext, bool count) {
  // Both quantities are rounded to the line's own decimals, so a difference below them does not
  // make a part despatch. With 5 allocated, 5 gives despatched and 3 gives despatched_alt, while 0
  // leaves the status as it was. With nothing allocated, 0 already counts as despatched.
  const int own_decimals = line.qty_dec[0] >= '0' && line.qty_dec[0] <= '9' ? line.qty_dec[0] - '0' : 0;
  const bool component = opdet_bundle_component(line) != 0;
  if (vemoround(line.qty_despatched, own_decimals, 0) >= vemoround(line.qty_allocated, own_decimals, 0)) {
    line.order_line_status[0] = opdet_line_status::despatched;
  } else if (line.qty_despatched > 0) {
    line.order_line_status[0] = opdet_line_status::despatched_alt;
    if (count && !component) ++run.lines_part_despatched;
  }
  // A part-despatched line is counted here as well as in lines_part_despatched. Bundle components
  // are left out of both, as their header stands for them.
  if (count && !component && line.qty_despatched > 0) ++run.lines_despatched;
  // The basis is set in the header's flags first, since line_value_tax reads that header. The new
  // value is written straight into the line.
  run.header_lp.lp_flags = lp_basis_4(run.header_lp.lp_flags);
  line_value_tax(&line.value, line.unit_qty_despatched, line.unit_net_price, &line, run.local_decimals, &line_lp,
                 &run.header_lp, &line_ext);
}

// F9 taken: the line kept for the order's document with the answer to the
// issue question, and shown settled at what was typed. More despatched than
// ordered needs the free stock now, while the line can be asked again.
void accept_line(despatch_run& run, const despatch_line_input& input, double despatched_before) {
  // Works on two copies of the line. The unsettled one is what gets stored later; the settled one
  // feeds the form, the totals and the test for lines already done. A bundle header skips both the
  // stock check and the issue question.
  opdet_rec& line = run.line;
  if (issues_stock(run, line) && !despatch_bundle_header(line)) {
    if (run.allocation_confirm && line.qty_despatched > line.qty_ordered &&
        free_stock_check(&line, &run.stock, input.qty_decimals, run.lifo_fifo) != -1) {
      // Nothing has been filed at this point: L3000 sees the flag, does not read on, and asks the
      // same row again with the typed input.
      run.re_enter_line = 1;
      return;
    }
    despatch_issue_question(run);
  }
  // The code is stored blank-padded to ten characters without a terminator, so "PAL" becomes "PAL"
  // and seven blanks; longer text is cut at ten.
  std::memset(line.package_code, ' ', sizeof line.package_code);
  std::memcpy(line.package_code, input.package, std::strlen(input.package) < 10 ? std::strlen(input.package) : 10);
  const int number = opdet_lineno(line);
  const auto before = run.entries.find(number);
  // A line accepted before has its accepted figures in the totals, not those of the table. If it
  // was read at 100 and accepted at 0, a second acceptance must replace 0, not 100.
  const opdet_rec& old = before != run.entries.end() ? before->second.shown : line;
  const opdet_xstruct& old_ext = before != run.entries.end() ? before->second.shown_ext : run.line_ext;
  // Both old figures are taken before the entry is filed below, since filing overwrites the record
  // that old may refer to.
  const double old_value = old.value;
  const double old_gross = despatch_line_gross(old, old_ext);
  despatch_entry entry;
  entry.line = line;
  entry.auto_issue = run.auto_issue;
  entry.despatched_before = despatched_before;
  entry.qty_decimals = input.qty_decimals;
  entry.unit_decimals = input.unit_decimals;
  entry.shown = line;
  entry.shown_ext = run.line_ext;
  // Settling works on a copy of the legal-paper row, which leaves run.line_lp as it was read.
  // Counting is off because the line may be accepted again; the run's counters move when it is
  // stored.
  opdetl_rec shown_lp = run.line_lp;
  entry_settle_line(run, entry.shown, shown_lp, entry.shown_ext, false);
  show_despatch_line_row(entry.shown, run.value_format, run.current_row, 0, run.line_form.c_str(), entry.shown_ext);
  update_despatch_totals(entry.shown, old_value, old_gross, &run.order_value, &run.order_gross,
                         &run.legal_paper_total, shown_lp, entry.shown_ext);
  show_despatch_totals(run);
  // Filing by line number means that a second acceptance replaces the first, so the line is stored
  // once.
  run.entries[number] = entry;
}

// A bundle component is shown and counted in the totals, never asked.
void show_component(despatch_run& run) {
  update_despatch_totals(run.line, 0, 0, &run.order_value, &run.order_gross, &run.legal_paper_total, run.line_lp,
                         run.line_ext);
  show_despatch_totals(run);
  show_row(run);
}

// The line in run.line as the entry left it: an accepted line stands as
// typed (its input starts from what was typed).
void take_entered(despatch_run& run) {
  // Must come after the walk has noted the quantity from the table, because it puts the typed
  // quantity in its place.
  const auto entered = run.entries.find(opdet_lineno(run.line));
  if (entered != run.entries.end()) run.line = entered->second.line;
}

// Whether the line is passed over: despatched already, or accepted in this
// entry with all or part of it.
bool line_done(const despatch_run& run) {
  // The settled copy is tested, as the row in the table still has its old status. A line accepted
  // at 0 against an open allocation keeps that old status, so a return to the first page asks it
  // again.
  const auto entered = run.entries.find(opdet_lineno(run.line));
  const char status =
      entered != run.entries.end() ? entered->second.shown.order_line_status[0] : run.line.order_line_status[0];
  return status == opdet_line_status::despatched || status == opdet_line_status::despatched_alt;
}

// The stock of an entered line issued and the line settled and stored, in
// the order's document; a stock issue that fails fails the document.
void store_entry(despatch_run& run, const despatch_entry& entry) {
  // Expects the line's extension and legal-paper rows to have been read into run already. The line
  // itself is then replaced by the entry, which carries what the operator typed.
  opdet_rec& line = run.line;
  line = entry.line;
  run.auto_issue = entry.auto_issue;
  // Remembered because the stock issue works on run.line and may leave another quantity there.
  const double requested = line.qty_despatched;
  if (issues_stock(run, line)) {
    if (despatch_bundle_header(line)) {
      // A failure the bundle step has already recorded is left to stand; the general message is
      // added only when there is none.
      if (!despatch_bundle(run, entry.despatched_before) && !despatch_document_failed(run))
        despatch_document_fail(run, fmsg("bundle_not_despatched", opdet_key_of(line).c_str(), nullptr));
    } else {
      // update_stock takes its decimals from the run, so they must be set for this line before the
      // call.
      run.line_qty_decimals = entry.qty_decimals;
      run.gosub.call("update_stock", [&] { update_stock(run); });
    }
    if (despatch_document_failed(run)) return;
  }
  line.unit_cost =
      factor_convert_b(line.cost, run.value_decimals, despatch_line_factor(line), despatch_factor_operator(line));
  // The order-unit quantity is worked out again only if the issue changed the stock quantity;
  // otherwise the typed one stands, free of a second rounding. With 12 stock units to an order
  // unit, 24 reduced to 12 takes it from 2 to 1.
  if (line.qty_despatched != requested)
    line.unit_qty_despatched =
        line.qty_despatched == 0 ? 0
                                 : factor_unconvert(line.qty_despatched, entry.unit_decimals,
                                                    despatch_line_factor(line), despatch_factor_operator(line));
  // Settled after the issue, so that status, value and tax follow the quantity really issued, and
  // counted now that the line is being stored.
  entry_settle_line(run, line, run.line_lp, run.line_ext, true);
  std::memcpy(line.dt_vehicle_ref, run.header.vehicle_ref, 10);
  despatched_line_store(run);
}

}  // namespace

// Draws the page without asking anything. It gives a row to each line the walk reads, comments and
// components included, just as L3000 does, so a line is later asked on the row where it was drawn.
void L2800(despatch_run& run) {
  run.gosub.enter("L2800");
  const std::string order = order_key(run);
  const char* form = run.line_form.c_str();
  char key[121];
  position_after(run, key, run.page_start_line);
  for (int row = run.first_row; row <= run.last_row; ++row) {
    // When the order ends early the rows below stay blank, as start_page has cleared them.
    if (!despatch_next_entry_line(run, key, order.c_str())) break;
    if (row == run.first_row) run.page_base_line = opdet_lineno(run.line) - 1;
    const auto entered = run.entries.find(opdet_lineno(run.line));
    if (run.line.line_type[0] == opdet_line_type::comment)
      putarray(form, "warehouse", row, field_text(run.line.warehouse, 2).c_str(), "description2", row,
               field_text(run.line.description2, sizeof run.line.description2).c_str(), 0);
    else if (entered != run.entries.end())
      show_despatch_line_row(entered->second.shown, run.value_format, row, 0, form, entered->second.shown_ext);
    else
      show_despatch_line_row(run.line, run.value_format, row, 0, form, run.line_ext);
  }
  // Drawing has moved the table past the page. Without this step back, L3000 would go on from the
  // next page and never ask the lines just shown.
  position_after(run, key, run.page_start_line);
}

void set_fkeys(despatch_run& run) {
  run.gosub.enter("set_fkeys");
  // The list starts from the four keys that are always taken and grows with the options below;
  // keys_apply then puts it in force. A caption and its key are added together, so the prompt line
  // matches what the form accepts.
  keys_allow_only(fkey::abandon, fkey::f6, fkey::f7, fkey::accept);
  std::vector<const char*> captions{"f1"};
  if (run.has_package_field) {
    captions.push_back("f2");
    keys_allow_more(fkey::lookup);
  }
  if (run.multi_unit != 0 && run.sell_unit_ok) {
    captions.push_back("f4_unit");
    keys_allow_more(fkey::f4);
  }
  captions.push_back("f6_f7_skip_page_line");
  if (SysKeyYes("OPDESPADD", "01")) {
    captions.push_back("f8_add_service");
    keys_allow_more(fkey::f8);
  }
  captions.push_back("f9_accept");
  if (UsingDA0740()) {
    captions.push_back("f13_Lot");
    keys_allow_more(fkey::f13);
  }
  keys_apply();
  fkeys(join_msgs_list(captions), 0);
}

// Returns with the accepted lines in run.entries, also after F1. The walk ends at the order's last
// line unless the last key was F6 or F7.
void L3000(despatch_run& run) {
  run.gosub.enter("L3000");
  const std::string order = order_key(run);
  const char* form = run.line_form.c_str();
  fkeys(fmsg("list_1", 0), 0);
  run.current_row = run.page_no = run.page_start_line = run.re_enter_line = 0;
  putfield(form, "qty_1_msg", fmsg("qty_1_msg", 0), "qty_2_msg", fmsg("qty_2_msg", 0), 0);
  useform(form);
  const bool history_order = UsingDA0514() || UsingDA0619();
  char key[121] = {};
  // These three outlive a single turn of the loop: a row asked again needs its typed input and
  // earlier quantity, and the end of the order is judged by the last key.
  despatch_line_input input;
  double despatched_before = 0;
  int last_key = 0;
  for (;;) {
    if (!run.re_enter_line) {
      if (++run.current_row > run.last_row) run.current_row = run.first_row;
      // The new page starts after page_start_line, which by now is the last line read, so pages
      // follow on without a gap or a repeat.
      if (run.current_row == run.first_row) start_page(run);
      if (!despatch_next_entry_line(run, key, order.c_str())) {
        // After F6 or F7 the walk goes back to the first page, so that lines passed over are
        // offered again. Under either history switch it ends here whatever the last key was.
        if (history_order || (last_key != fkey::f6 && last_key != fkey::f7)) return;
        // A page had just been opened for a line that does not exist, so its addition to the page
        // count is taken back.
        if (run.current_row == run.first_row) --run.page_count;
        run.current_row = run.page_no = run.page_start_line = 0;
        position_after(run, key, 0);
        continue;
      }
      run.page_start_line = opdet_lineno(run.line);
      if (opdet_bundle_component(run.line)) {
        show_component(run);
        continue;
      }
      // The lines are still read one by one, so that rows and table stay in step; they are just
      // not asked. They are already on the form from L2800.
      if (run.skip_page || line_done(run) || run.line.line_type[0] == opdet_line_type::comment) continue;
      despatched_before = run.line.qty_despatched;
      take_entered(run);
      input = despatch_line_input{};
      prepare_line_input(run, input);
    }
    last_key = row_input(run, input);
    if (last_key == fkey::f8) {
      despatch_line_add_service(run);
      // The same row is asked again with its input kept, since adding a service line does not
      // finish it.
      run.re_enter_line = 1;
      continue;
    }
    if (last_key != fkey::accept) {
      // Repaints the row from its accepted or read state, so typing that was not accepted does not
      // stay on the form.
      show_row(run);
      if (last_key == fkey::abandon) return;
      if (last_key == fkey::f6) run.skip_page = 1;
      continue;
    }
    accept_line(run, input, despatched_before);
  }
}

// Stores in ascending line number, the order of the map, whatever order the lines were accepted
// in.
void despatch_entered_lines(despatch_run& run) {
  std::map<int, despatch_entry> entries;
  // The entries leave the run before the first is stored, so an early return cannot leave them
  // behind for a later order.
  entries.swap(run.entries);
  for (const auto& [number, entry] : entries) {
    // A line that failed the document inside store_entry is noticed here, before the next one is
    // read or its stock issued.
    if (despatch_document_failed(run)) return;
    // The line read again: the rewrite takes the row the table stands on.
    char key[121];
    std::snprintf(key, sizeof key, "%s", opdet_key_of(entry.line).c_str());
    // The extension must be selected before the read that is to fill run.line_ext.
    despatch_line_extensions_select();
    if (!FileReadx(opdet_file, 2, run.opdet_handle, "D", 1, key, lockflag::none, &run.line, &run.line_ext, 0,
                   sizeof run.line, sizeof run.line_ext)) {
      despatch_document_fail(run, fmsg("line_rewrite_error", key, std::to_string(*Geterrcode()).c_str(), nullptr));
      return;
    }
    if (!despatch_line_legal_paper_read(run, key)) return;
    store_entry(run, entry);
  }
}
