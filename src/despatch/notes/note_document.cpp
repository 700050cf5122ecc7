// Assembling one despatch or ship note.
#include "src/despatch/notes/note_document.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_charges.h"
#include "src/despatch/notes/note_edi.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/pricing/currency/currency_conversion.h"

namespace {

// The format must take exactly one double; a text over 63 characters is cut.
std::string formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

// Text that does not start with a number counts as 0, which prints no labels.
int label_count(const ophead_rec& header) { return std::atoi(std::string(row_text(header.labels)).c_str()); }

// Labels need the option to start with y or Y and a count above 0. Without a spool the labels are
// left out and the note goes on.
void print_consignment_labels(note_run& run) {
  const int count = label_count(run.header);
  if (std::tolower(static_cast<unsigned char>(run.options->consignment_labels[0])) != 'y' || count <= 0) return;
  FILE* spool = note_label_spool(run, run.consignment_labels, run.options->consignment_label_spool);
  if (!spool) return;
  useprint("consignment_label", spool);
  useprint("consignment_label2", spool);
  for (int label = 1; label <= count; ++label) {
    char number[16];
    // At least two digits, so three labels are numbered 01, 02 and 03.
    std::snprintf(number, sizeof number, "%-2.2d", label);
    run.fields.add("label_number", number);
    run.fields.print("label_header");
    run.fields.print("label_header2");
  }
  endprint("consignment_label");
  endprint("consignment_label2");
}

// Conversions round nothing: the value format does.
constexpr int unrounded = -5;

}  // namespace

double base_amount(const note_run& run, double amount) {
  if (!UsingDA0659()) return amount * run.currency.rate;
  return currency_unconvert(amount, &current_conversion, unrounded);
}

// Works from the sums the lines have left in the run, so it has to come after them and before
// print_tail. With a total of 100 and an order discount of -10, the discounted total is 100 + -10
// = 90.
void format_note_totals(note_run& run) {
  const char* value = run.currency.value_format;
  // The order's own discount (stored negative): the "d" totals are the
  // discounted ones.
  const double charges = run.header.order_discount;
  std::string* t = run.totals;
  t[note_total::order_actual_value] = formatted(value, base_amount(run, run.actual_total));
  t[note_total::order_list_value] = formatted(value, base_amount(run, run.list_total));
  t[note_total::d_order_actual_value] = formatted(value, base_amount(run, run.actual_total + charges));
  t[note_total::for_actual_value] = formatted(value, run.actual_total);
  t[note_total::for_list_value] = formatted(value, run.list_total);
  t[note_total::d_for_actual_value] = formatted(value, run.actual_total + charges);
  t[note_total::disc_for_list_value] = formatted(value, run.list_total + charges);
  t[note_total::order_weight] = formatted("%-20.5f", run.order_weight);
  t[note_total::recalc_weight] = formatted("%-20.5f", run.recalc_weight);
  char packages[24];
  std::snprintf(packages, sizeof packages, "%15d", run.package_count);
  t[note_total::recalc_packages] = packages;
  char bolla[64];
  std::snprintf(bolla, sizeof bolla, "%-20.*f", run.bolla_decimals, run.bolla_total);
  t[note_total::bolla_total_all_qty] = bolla;
  run.volume_text = formatted("%-20.5f", run.volume);
}

// The order of the steps matters: sums are cleared before lines can add to them, charges are
// loaded before the lines that share them, and the totals are formatted before the tail prints
// them.
void print_des(note_run& run) {
  run.new_order = true;
  run.last_page = true;
  run.actual_total = run.list_total = run.order_weight = run.recalc_weight = run.volume = 0;
  run.package_count = 0;
  for (double& total : run.distribution_totals) total = 0;
  // A skipped order still gets its EDI detail records, but leaves before charges, labels and
  // run.printed are touched.
  if (run.skip_document) {
    edi_order_lines(run);
    return;
  }
  note_order_charges_start(run);
  print_head(run);
  print_consignment_labels(run);
  run.bolla_total = 0;
  run.bolla_decimals = 0;
  print_order_lines(run);
  run.printed = true;
  print_order_charge_lines(run);
  format_note_totals(run);
  print_tail(run);
  // Comes last, since it removes the split's rows and stores the order's own rows again, which the
  // printing above must not see yet.
  note_order_charges_end(run);
}
