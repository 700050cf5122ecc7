// The line form of a despatch: rows, label fields, totals and shipping tail.
#include "src/despatch/confirmation/lines/despatch_line_row.h"

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/orderentry/shipping/ship_tail_totals.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/shipping/ship_details.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/legal_paper/legal_paper_dets.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

constexpr const char* line_row_package_table = "019";
constexpr std::size_t labels_at = 724;      // number of labels, 5 digits
constexpr std::size_t label_type_at = 730;  // label type, 1 character

// The label inputs are bound straight into the line record at this byte offset, so the offsets
// must follow the layout of opdet_rec. A field moved or resized ahead of them shifts the target
// with no complaint from the compiler.
char* line_bytes(opdet_rec* line, std::size_t offset) { return reinterpret_cast<char*>(line) + offset; }

// The format must take exactly one double. Text beyond 31 characters is cut off by the buffer
// size.
std::string amount(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Counts up before binding, so a count of 4 binds field 5 and returns 5. The number returned is
// the one the screen knows the field by.
int bind(int* count, const char* field, int row, char* buffer, const char* format) {
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, field, row, buffer, format, 0, 0);
  return *count;
}

}  // namespace

// For example, a value of 100 with tax amounts of 20 and 5 gives 125, and an excise of 10 makes it
// 135 on Indian legal paper.
double despatch_line_gross(const opdet_rec& line, const opdet_xstruct& ext) {
  double gross = line.value + line.vat_amount + line.svat_amount;
  if (LegalPaperIndia()) gross += ext.excise_amount;
  return gross;
}

void show_despatch_line_row(const opdet_rec& line, const char* amount_format, int row, int serial_legend,
                            const char* form, const opdet_xstruct& line_ext) {
  // These texts are held in named strings because putarray takes bare character pointers, which
  // must stay valid until it returns.
  const std::string allocated = encnum(line.unit_qty_allocated);
  const std::string despatched = encnum(line.unit_qty_despatched);
  const std::string vat = amount(amount_format, line.vat_amount);
  const std::string gross = amount(amount_format, despatch_line_gross(line, line_ext));
  // Filled in every legal-paper mode, while the gross above takes excise in on the Indian test
  // alone.
  const std::string excise = LegalPaperMode() ? amount(amount_format, line_ext.excise_amount) : "";
  const std::string value = amount(amount_format, line.value);
  const std::string original = line.unit_tax_amount > 0 ? encnum(line.unit_tax_amount) : "";
  // Stands before the row test, so a serial-numbered line still gets its legend when row 0 keeps
  // the line itself off the form.
  if (line.serial_ind[0] == 'S' && serial_legend) fkeys(fmsg("list_1", 0), 0);
  if (row < 1) return;
  // Taken by length, so the key ends where it should whatever follows it in the record.
  const std::string line_key(line.order_no, opdet_key_length);
  const std::string project = oi_line_project(line_key.c_str());
  const std::string crsd = SysKeyYes("OPSHIPDATE", "01") ? field_text(line.crsd, sizeof line.crsd) : "";
  const std::string package = field_text(line.package_code, sizeof line.package_code);
  // The arguments run in threes of field, row and text, closed by the 0. The compiler cannot check
  // them, so a column added here needs all three.
  putarray(form, "warehouse", row, field_text(line.warehouse, 2).c_str(), "product", row,
           field_text(line.product, 20).c_str(), "proj_code", row, project.c_str(), "allocated_qty", row,
           allocated.c_str(), "crsd", row, crsd.c_str(), "orig_quantity", row, original.c_str(), "gross", row,
           gross.c_str(), "vat", row, vat.c_str(), "vatind", row, field_text(line.vat_ind, 1).c_str(), "vatcode",
           row, field_text(line.vat_code, 3).c_str(), "despatch_qty", row, despatched.c_str(), "description", row,
           field_text(line.description, sizeof line.description).c_str(), "description2", row,
           field_text(line.description2, sizeof line.description2).c_str(), "det_value", row, value.c_str(),
           "serial_ind", row, field_text(line.serial_ind, 1).c_str(), "back_ind", row,
           field_text(line.order_line_status, 1).c_str(), "package", row, package.c_str(), "package_desc", row,
           narrative_description(line_row_package_table, package.c_str()), "excise_code", row,
           field_text(line_ext.excise_code, sizeof line_ext.excise_code).c_str(), "excise_amount", row,
           excise.c_str(), "excise_included", row,
           field_text(line_ext.excise_included, sizeof line_ext.excise_included).c_str(), "use_code", row,
           field_text(line_ext.use_code, sizeof line_ext.use_code).c_str(), 0);
}

void show_label_prompts(const char* form, const opdet_rec& line, int label_type) {
  // The same test decides in declare_label_fields whether the label inputs are bound; change both
  // together, or prompts and inputs no longer match.
  if (line.line_type[0] != opdet_line_type::stock) return;
  putfield(form, "no_of_labels_msg", fmsg("no_of_labels_msg", 0), 0);
  if (label_type) putfield(form, "label_type_msg", fmsg("label_type_msg", 0), 0);
}

// Field numbers depend on what is bound. From a count of 0, a stock line on row 3 with the label
// type gets quantity 1, package 2, labels 3 and label type 4; on row 0 the package becomes 1 and
// the rest move down. Callers should therefore compare against the numbers in fields. Inputs not
// bound leave their number there untouched.
void declare_label_fields(int* field_count, int row, int label_type, const char* qty_format, opdet_rec* line,
                          despatch_row_fields* fields, char* qty_text, char* package) {
  if (row != 0) fields->despatch_qty = bind(field_count, "despatch_qty", row, qty_text, qty_format);
  fields->package = bind(field_count, "package", row, package, narrative_format(line_row_package_table));
  if (line->line_type[0] != opdet_line_type::stock) return;
  fields->labels = bind(field_count, "no_of_labels", row, line_bytes(line, labels_at), "N5");
  if (label_type) fields->label_type = bind(field_count, "label_type", row, line_bytes(line, label_type_at), "U1");
}

// With a net total of 500, an old value of 100 and a new one of 80, the total becomes 480. The old
// figures come off exactly as passed, so they must be what the line had contributed before.
void update_despatch_totals(const opdet_rec& line, double old_value, double old_gross, double* net_total,
                            double* gross_total, double* legal_paper_total, const opdetl_rec& line_lp,
                            const opdet_xstruct& line_ext) {
  *net_total = *net_total - old_value + line_value_for_total(&line, line.value);
  *gross_total = *gross_total - old_gross + line_value_for_total(&line, despatch_line_gross(line, line_ext));
  if (LegalPaperMode()) *legal_paper_total += line_lp.icms_value - line_lp.icms_disc_value;
}

bool ship_totals_offered(int bulk_mode, int outcome) {
  // A negative outcome rules out the setting's case but not the legal-paper one; a bulk run rules
  // out both.
  return !bulk_mode && ((SysKeyYes("OPSHIPTOT", "01") && outcome >= 0) || LegalPaperMode());
}

// Works in two passes. The first prepares the starting figures and puts the question; the answer
// is kept under the question's name, and the pass that finds it skips the preparation and copies
// it into the headers.
int ship_totals_entry(const char* order_key, long memo_number, ophead_rec* header, int bulk_mode, int outcome,
                      opheadl_rec* header_lp, int value_decimals) {
  if (!ship_totals_offered(bulk_mode, outcome)) return 0;
  using entries = std::pair<ophead_rec, opheadl_rec>;
  constexpr const char* question = "ship_tail";
  if (!line_question_kept(question)) {
    // What the entry starts from is taken inside the document: the figures
    // worked out again from this despatch's lines and memo rows (lines that
    // cannot be read to the end, told, leave the header's), and with legal
    // paper the legal-paper totals of its lines. The operator then takes
    // them with the document rolled back (with legal paper, on the details
    // screens of a despatch: its form, with the checks of a document that
    // goes out), and the header and its legal-paper header as left are kept
    // for the document run again.
    int packages = header->shipping_figure;
    double weight = header->shipping_amount;
    const bool worked_out = ship_tail_totals_despatched(order_key, memo_number, &packages, &weight);
    constexpr int line_read_instance = 1;  // leaves the run's own line walk where it is
    const int line_handle = FileHandle(opdet_file, line_read_instance);
    const bool legal_paper = LegalPaperMode() && header_lp;
    entries start{*header, header_lp ? *header_lp : opheadl_rec{}};
    if (legal_paper) lp_header_totals(&start.second, order_key, line_handle, value_decimals);
    // Captured by value, so the question works on its own copies and does not depend on this
    // call's locals or on the caller's headers.
    const auto ask = [=]() mutable {
      ophead_rec& h = start.first;
      // The operator is asked even when the figures could not be worked out; the header's own then
      // stay as the starting point.
      if (AskRecalcShipTail() && worked_out) {
        h.shipping_figure = packages;
        h.shipping_amount = weight;
      }
      // The entry takes a pointer to long, which may be wider than the header's field, so the
      // figure passes through a local.
      long entered_packages = h.shipping_figure;
      ShipTailEntry(&entered_packages, &h.shipping_amount, 0);
      h.shipping_figure = static_cast<std::int32_t>(entered_packages);
      // Comes after the shipping entry, so the details screens get the header with the figures
      // just entered.
      if (legal_paper) lp_document_details_entry(&h, &start.second, value_decimals, line_handle, lp_kind::despatch);
      fkeys("", 0);
      line_question_keep(question, start);
      return fkey::accept;
    };
    int answer = 0;
    if (!despatch_question(question, ask, &answer)) return 0;
  }
  // The cast gives null when nothing of this type is kept, and the headers are then left alone.
  const entries* entered = std::any_cast<entries>(line_question_kept(question));
  if (!entered) return 0;
  *header = entered->first;
  // Both records are replaced whole, so changes made to them earlier in this pass give way to the
  // kept copies.
  if (header_lp) *header_lp = entered->second;
  return -1;
}
