// Ship-note charge lines through the charge engine's printer.
#include "src/despatch/notes/note_charges.h"

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/repository/order_charges.h"
#include "src/charges/repository/order_split_rows.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"

namespace {

constexpr const char* charge_program = "op_pick_list";
// Passed with line keys as well as order keys, so the key text alone tells the two apart.
constexpr const char* order_entity = "OPORD";
// Pages one order's charge lines may take before the rest is given up.
constexpr int charge_page_tries = 50;

// Apportionment modes: a line's share with split discounts taken off it
// and their line rows stored; the end of the order's shares.
constexpr int split_to_line = -1;
// Passed after the last line with null lists and zero totals, to close the shares of the order.
constexpr int order_settled = 99;

std::string note_charges_order_key(const note_run& run) { return std::string(row_text(run.header.order_no)); }

// Status '8' turns off the discount split and the order's charge detail lines; the subtotals and
// the line charges do not test it.
bool invoiced(const note_run& run) { return run.header.status[0] == '8'; }

// The status a failed change of the repository left, or a plain error.
int failure_status() { return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error; }

// Each list is tested, so a partly built set can be freed, and the reset at the end lets a second
// call find nothing to free.
void free_order_charges(note_order_charges& c) {
  if (c.split_rows) CGFreeRepList(c.split_rows);
  if (c.line_charges) cg_free_list(c.line_charges);
  if (c.charges) cg_free_list(c.charges);
  c = note_order_charges{};
}

}  // namespace

void note_charges_start(note_run& run) {
  // Leaving here keeps charge_classes null, which note_charges_on reads as charges off for the
  // whole run.
  if (run.doc_kind != note_kind::ship_note || !UsingDA0514() || !UsingDA0864()) return;
  run.charge_classes = CGCreateClassList();
  CGAddClass(run.charge_classes, "DISC");
  CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
}

void note_charges_end(note_run& run) {
  free_order_charges(run.order_charges);
  if (!run.charge_classes) return;
  CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
  CGFreeClassList(run.charge_classes);
  run.charge_classes = nullptr;
}

bool note_charges_on(const note_run& run) { return run.charge_classes != nullptr; }

// With charges on, the block goes through the charge printer, which is given the number of fields
// already set; the outcome is then read from Getprinterr, not from a return value.
int print_note_block(note_run& run, const char* form, const char* block, const std::string& entity) {
  if (!note_charges_on(run)) return run.fields.print(block);
  cg_print_continuation continuation{};
  int count = run.fields.count();
  CGPrintChargeLines(charge_program, form, block, run.charge_classes, entity.c_str(), order_entity, &continuation,
                     &count);
  return *Getprinterr();
}

// Comes before the order's lines. A non-null split_rows is the sign to note_line_charges and
// note_order_charges_end that there is something to share out.
void note_order_charges_start(note_run& run) {
  free_order_charges(run.order_charges);
  if (!note_charges_on(run) || invoiced(run)) return;
  note_order_charges& c = run.order_charges;
  const std::string order = note_charges_order_key(run);
  c.split_rows = CGCreateRepList();
  if (load_order_disc_charges(c.split_rows, order.c_str()) < 0) {
    // Leaves split_rows null, so the order prints without shares and its end writes nothing.
    free_order_charges(c);
    return;
  }
  c.line_charges = CGCreateOrderChargeList();
  CGOrderLineTotals(order.c_str(), c.line_charges, &c.order_total, &c.goods_total);
  c.charges = order_charge_list(order.c_str());
  // The rows leave the master while the lines are worked through; note_order_charges_end writes
  // the list back, so a start needs its end.
  if (CGRepDeleteFromMasterUsingList(c.split_rows, 0) < 0) note_storage_failed(failure_status());
}

void note_line_charges(note_run& run) {
  note_order_charges& c = run.order_charges;
  // Charge lines, and lines that take no discount, keep their value.
  if (!c.split_rows || run.line.line_type[0] == 'C' || !line_takes_discount(&run.line)) return;
  const double share = CGApportionOrderCharges(c.split_rows, c.charges, c.line_charges, run.header.status, &run.line,
                                               split_to_line, 0, c.order_total, c.goods_total);
  // Changes the line in place: a value of 100 with a share of 7.50 becomes 92.50. Call it once per
  // line read, or the share comes off twice.
  run.line.value -= share;
  c.apportioned += share;
}

void note_order_charges_end(note_run& run) {
  note_order_charges& c = run.order_charges;
  if (!c.split_rows) return;
  const std::string order = note_charges_order_key(run);
  // The old rows go before the list is stored, and a failed delete skips the storing.
  if (delete_order_repository_rows(order.c_str(), c.split_rows) < 0 || RepListToMaster(c.split_rows) < 0)
    note_storage_failed(failure_status());
  CGApportionOrderCharges(nullptr, nullptr, nullptr, run.header.status, &run.line, order_settled, 0, 0, 0);
  free_order_charges(c);
}

namespace {

// The charge detail sections of the entity (the order or a line) on the
// detail form, the page broken while it is full.
void print_charge_lines_of(note_run& run, const std::string& entity) {
  // Kept outside the loop so that, after a page break, printing resumes where the full page
  // stopped.
  cg_print_continuation continuation{};
  for (int tries = 0; tries < charge_page_tries; ++tries) {
    int count = 0;
    CGPrintChargeLines(charge_program, run.forms.detail, "D", run.charge_classes, entity.c_str(), order_entity,
                       &continuation, &count);
    // Any status but a full page ends the loop, errors included.
    if (*Getprinterr() != printstatus::page_full) return;
    // Cleared before print_tail, because more of the note follows this page.
    run.last_page = false;
    print_tail(run);
    print_head(run);
  }
}

}  // namespace

void print_order_charge_lines(note_run& run) {
  if (!note_charges_on(run) || invoiced(run)) return;
  print_charge_lines_of(run, note_charges_order_key(run));
}

// One call without a page-break loop, and made for invoiced orders too.
void print_order_charge_subtotals(note_run& run) {
  if (!note_charges_on(run)) return;
  cg_print_continuation continuation{};
  int no_fields = 0;
  const std::string order = note_charges_order_key(run);
  CGPrintChargeLines(charge_program, run.forms.detail, "S", run.charge_classes, order.c_str(), order_entity,
                     &continuation, &no_fields);
}

void print_line_charge_lines(note_run& run, const std::string& line_key) {
  if (note_charges_on(run)) print_charge_lines_of(run, line_key);
}
