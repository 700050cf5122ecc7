// Legal-paper taxes of a stock or service line.
#include "src/orderlines/product_steps/line_tax_operation.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_comment_keys.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

// Reads the two tax operations of an item, puts them on the line and lets them, together with four
// codes of the header, decide the line's objects, tax types and comments. Order matters: the item
// functions fill a struct, line_tax_codes_default copies it into the line's row, and the
// determination then reads the codes from that row. Decided codes move between the row and
// lp_tax_result as one block of memory. Outside legal-paper mode the line is left as it is.
constexpr int kReadInstance = 1;

// The decided codes of a line's legal-paper row lie side by side in the
// layout of the determination's result.
static_assert(offsetof(opdetl_rec, icms_tax_comment) + sizeof(opdetl_rec::icms_tax_comment) -
                  offsetof(opdetl_rec, ipi_object) ==
              sizeof(lp_tax_result));

// Copies the run from ipi_object through icms_tax_comment in one go, so the fields there must keep
// the order of lp_tax_result; the assertion above compares sizes, not order.
lp_tax_result decided_codes(const opdetl_rec& row) {
  lp_tax_result codes{};
  std::memcpy(&codes, row.ipi_object, sizeof codes);
  return codes;
}

// Overwrites the whole run, so a caller that may need the old codes takes them with decided_codes
// first.
void set_decided_codes(opdetl_rec* row, const lp_tax_result& codes) {
  std::memcpy(row->ipi_object, &codes, sizeof codes);
}

// Four characters are read whatever the text's length, so the source must be at least that long.
// The fourth gives way to the terminator: "ABCD" becomes "ABC".
void copy_code(char (&to)[4], const char* from) {
  std::memcpy(to, from, sizeof to);
  to[sizeof to - 1] = '\0';
}

// Both tax operations of an item on file: true, else "cant_get_tax_op".
bool operations_on_file(const item_tax_operations& codes) {
  // ICMS is tried before IPI and the first one missing ends the loop, so one call shows at most
  // one of these pop-ups.
  for (const char* code : {codes.icms_taxop, codes.ipi_taxop}) {
    char key[121];
    // The key is exactly three characters wide: "12" is padded with one space and a longer code is
    // cut.
    std::snprintf(key, sizeof key, "%-3.3s", code);
    cetaxop_rec operation{};
    if (!lp_read(1, 0, key, 0, &operation, lp_record::tax_operation)) {
      fpopmsg("cant_get_tax_op", code, 0);
      return false;
    }
  }
  return true;
}

}  // namespace

// The result is cleared before anything else, so a failed item read leaves it blank. When only a
// tax operation is missing, the codes are already filled in although the answer is false.
bool stock_item_tax_operations(const char* warehouse, const char* product, item_tax_operations* codes) {
  *codes = {};
  if (!LegalPaperMode()) return true;
  char key[121];
  set_stock_key(key, warehouse, product);
  stockl_rec item{};
  if (!lp_read(1, 0, key, 0, &item, lp_record::stock_item)) {
    stock_read_error(*Geterrcode());
    return false;
  }
  copy_code(codes->icms_taxop, item.icms_taxop);
  copy_code(codes->ipi_taxop, item.ipi_taxop);
  return operations_on_file(*codes);
}

bool service_item_tax_operations(const char* service, item_tax_operations* codes) {
  *codes = {};
  if (!LegalPaperMode()) return true;
  char key[121];
  // A service is keyed by its code alone, padded or cut to 20 characters, with no warehouse in
  // front.
  std::snprintf(key, sizeof key, "%-20.20s", service);
  servl_rec item{};
  if (!lp_read(1, 0, key, 0, &item, lp_record::sales_service)) {
    stock_read_error(*Geterrcode());
    return false;
  }
  copy_code(codes->icms_taxop, item.icms_taxop);
  copy_code(codes->ipi_taxop, item.ipi_taxop);
  return operations_on_file(*codes);
}

// Only the two operation codes change here. The objects, tax types and comments in the row still
// belong to the earlier state until line_tax_operation has run.
void line_tax_codes_default(line_ctx* line, const item_tax_operations& codes) {
  if (!LegalPaperMode()) return;
  opdetl_rec& row = line->line_lp.row;
  std::memcpy(row.icms_taxop, codes.icms_taxop, sizeof row.icms_taxop);
  std::memcpy(row.ipi_taxop, codes.ipi_taxop, sizeof row.ipi_taxop);
}

namespace {

// The objects, tax types and comments the six tax operations decide (the
// header's state and customer codes and the line's product code, IPI then
// ICMS); false when an operation is missing or they decide nothing.
bool determine(const opheadl_rec* header_lp, const opdetl_rec& line_lp, lp_tax_result* result) {
  // An order without a legal-paper header takes part with four empty codes instead of being
  // refused at this point.
  static const opheadl_rec no_header{};
  const opheadl_rec& header = header_lp ? *header_lp : no_header;
  char codes[6][4] = {};
  // The position tells lp_tax_determine what a code is: the line's own codes belong in slots 2 and
  // 5, the header's in the other four.
  const char* const sources[6] = {header.state_ipi_taxop,  header.cust_ipi_taxop,  line_lp.ipi_taxop,
                                  header.state_icms_taxop, header.cust_icms_taxop, line_lp.icms_taxop};
  for (int i = 0; i < 6; ++i) copy_code(codes[i], sources[i]);
  return lp_tax_determine(codes, result, FileHandle(cetaxop_file, kReadInstance)) != 0;
}

}  // namespace

// The answer works as a truth value, with -1 for success and 0 for failure, so callers test it
// with "!" and not for a positive number.
int line_tax_operation(const opheadl_rec* header_lp, opdetl_rec* line_lp) {
  if (!LegalPaperMode()) return -1;
  // The codes are worked out in a local result and reach the row only after success.
  lp_tax_result result{};
  if (!determine(header_lp, *line_lp, &result)) {
    fpopmsg("tax_comment_err", 0);
    return 0;
  }
  set_decided_codes(line_lp, result);
  return -1;
}

void line_tax_comments_entry(const order_ctx* order, line_ctx* line) {
  if (!LegalPaperMode()) return;
  opdetl_rec& row = line->line_lp.row;
  lp_tax_result defaults{};
  // Calls determine directly, so the screen opens without "tax_comment_err" even when nothing is
  // decided; the row's present codes then serve as the defaults.
  if (!determine(order->header_lp, row, &defaults)) defaults = decided_codes(row);
  // The row's fields go in with IPI before ICMS, but the default tax types and objects follow with
  // ICMS before IPI. Keep that order when changing the call.
  lp_tax_comment_keys("ENTRY", row.ipi_object, row.ipi_tax_type, row.icms_object, row.icms_tax_type,
                      row.ipi_tax_comment, row.icms_tax_comment, defaults.ipi_comment, defaults.icms_comment,
                      defaults.icms_tax_type, defaults.ipi_tax_type, defaults.icms_object, defaults.ipi_object,
                      FileHandle(opcomm_file, kReadInstance));
}

// Needs the item's operations in the row already, which is why line_stock_checks calls
// line_tax_codes_default for a fresh line before this step.
bool line_tax_operation_step(const order_ctx* order, line_ctx* line) {
  if (!LegalPaperMode()) return true;
  opdetl_rec& row = line->line_lp.row;
  const lp_tax_result kept = decided_codes(row);
  if (!line_tax_operation(order->header_lp, &row)) {
    set_decided_codes(&row, kept);
    return false;
  }
  return true;
}
