// Ledger codes of invoice lines (filled, checked, replaced and reported),
// the customer's legal-paper contra codes, the fixed-asset marker rows and
// the sales-ledger analysis rows.
#include "src/invoicing/posting/line_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_log.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// Nominal codes are tested against the ledger before posting rows carry them. A bad line code
// gives way to the run's default and is reported, while a bad contra code of an exemption row is
// passed over silently and the default loaded first stays. The other routines fill or copy
// character rows by byte offset, so the constants here must agree with the row layouts.
constexpr int master_row_size = 1192;
// Ten two-byte flags fill bytes 30 to 49 and ten ten-byte templates bytes 50 to 149, the end of
// the 150-byte row.
constexpr std::size_t fa_flags_at = 30;
constexpr std::size_t fa_templates_at = 50;
constexpr std::size_t anal_row_size = 58;
constexpr std::size_t exemption_row_span = 55;  // up to the end of the IPI contra code

// Works on a zeroed copy of at most 17 characters, so the validator gets a terminated code.
bool code_valid(invoice_run& run, const char* code) {
  char buffer[32] = {};
  std::strncpy(buffer, code, 17);
  char master[master_row_size] = {};
  return nl_validate_code(buffer, master, &run.nl_codes, nullptr) == 0;
}

// Replaces an invalid code by the default and reports it; true when replaced.
bool replace_invalid(invoice_run& run, const opdet_rec& line, char (&code)[18], const std::string& fallback,
                     const char* message) {
  if (code_valid(run, code)) return false;
  put_padded(code, fallback, 17);
  acc_error_line(line.order_no, fmsg(message, 0));
  return true;
}

}  // namespace

int line_codes_check(invoice_run& run, opdet_rec& line) {
  const bool cost_of_sales = run.cos_mode[0] == 'Y';
  const bool product_or_service = line.line_type[0] == 'P' || line.line_type[0] == 'S';
  // Only a blank sales code triggers the filling; a line that has one keeps its blank stock or
  // cost code.
  if (product_or_service && is_blank(line.nl_sales_ac)) {
    line_nominal_codes(&line, cost_of_sales, run.serv_cos[0] == 'Y', run.nl_goods.c_str(), run.nl_stock.c_str(),
                       run.nl_cost.c_str(), run.nl_sales.c_str(), run.h_sysdir, run.h_opcos, run.cust.category);
  }
  // Product and service lines skip validation unless nominal checking is on; other line types are
  // validated either way.
  if (product_or_service && run.nl_on.rfind("Y", 0) != 0) return 0;

  int result = 0;
  // The sales code is checked even when blank, and its default depends on whether cost of sales is
  // posted.
  if (cost_of_sales ? replace_invalid(run, line, line.nl_sales_ac, run.nl_sales, "inval_sales_acc")
                    : replace_invalid(run, line, line.nl_sales_ac, run.nl_goods, "inval_goods_acc"))
    result = -1;
  if (!cost_of_sales) return result;
  // Blank stock and cost codes are left alone. Each check runs whatever the earlier ones found, so
  // one line can report three errors.
  if (!is_blank(line.nl_stock_ac) && replace_invalid(run, line, line.nl_stock_ac, run.nl_stock, "inval_stock_acc"))
    result = -1;
  if (!is_blank(line.nl_cost_ac) && replace_invalid(run, line, line.nl_cost_ac, run.nl_cost, "inval_cost_acc"))
    result = -1;
  return result;
}

void acc_error_line(const char* line_key, const std::string& message) {
  char order[11] = {}, line[5] = {};
  std::snprintf(order, sizeof order, "%.10s", line_key);
  // The line number follows the ten-character order number; the length test avoids reading beyond
  // a shorter key's end.
  if (strnlen(line_key, 14) > 10) std::snprintf(line, sizeof line, "%.4s", line_key + 10);
  run_log_block("sys_form", "acc_error", {{"order", 0, order}, {"line", 0, line}, {"err_msg", 0, message.c_str()}});
}

void contra_codes_load(invoice_run& run, const char* exemption_key) {
  // Defaults go in first because every early return below relies on them.
  put_padded(run.doc_icms_contra, run.lp_icms_contra, 16);
  put_padded(run.doc_disc_contra, run.lp_disc_contra, 16);
  put_padded(run.doc_ipi_contra, run.lp_ipi_contra, 16);
  char row[exemption_row_span] = {};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", exemption_key);
  if (run.h_tax_exempt < 0) return;
  const int status = ARead(run.h_tax_exempt, readmode::exact, key, 1, lockflag::none, row, sizeof row);
  if (status < 0) {
    // No row keeps the defaults; a read that failed is no row missing.
    row_read(status, ("the tax exemption row " + std::string(key)).c_str());
    return;
  }
  struct {
    std::size_t offset;
    char* destination;
  } const codes[] = {{4, run.doc_icms_contra}, {21, run.doc_disc_contra}, {38, run.doc_ipi_contra}};
  // Each code is judged alone, so one invalid code leaves the other two usable.
  for (const auto& code : codes) {
    char text[18] = {};
    std::memcpy(text, row + code.offset, 16);
    if (is_blank(text) || !code_valid(run, text)) continue;
    std::snprintf(code.destination, 17, "%-16.16s", text);
  }
}

void tfa_flags_clear(char* marker_row) {
  for (int i = 0; i < 10; ++i) {
    std::memcpy(marker_row + fa_flags_at + 2 * i, "n", 2);
    std::snprintf(marker_row + fa_templates_at + 10 * i, 10, "%-9.9s", "");
  }
}

void tfa_flags_copy(int handle, const char* sl_row_key, slinv_xstruct& destination, char* marker_row) {
  char key[121] = {};
  std::memcpy(key, sl_row_key, 28);
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, marker_row, 150);
  // Without a row the destination's fixed-asset columns stay as they were.
  if (status < 0) {
    row_read(status, "the fixed-asset marker row");
    return;
  }
  std::memcpy(destination.fa_flag, marker_row + fa_flags_at, sizeof destination.fa_flag);
  std::memcpy(destination.fa_template, marker_row + fa_templates_at, sizeof destination.fa_template);
}

void anal_codes_write(int handle, const char* nl_anal_row, int index, int line_number) {
  // Each posting line holds three 11-byte codes: index 2 starts at 30 + 66 = 96, with codes at 96,
  // 107 and 118.
  const char* codes = nl_anal_row + 30 + 33 * index;
  auto blank = [](const char* code) {
    for (int i = 0; i < 11 && code[i]; ++i)
      if (code[i] != ' ') return false;
    return true;
  };
  if (blank(codes) && blank(codes + 11) && blank(codes + 22)) return;
  char row[anal_row_size] = {};
  // The key takes 24 characters plus terminator; the codes then start at 25, 36 and 47, ending the
  // row at 58.
  std::snprintf(row, 25, "%-10.8s%-10.10s%4d", nl_anal_row + 6, nl_anal_row + 14, line_number);
  for (int i = 0; i < 3; ++i) std::snprintf(row + 25 + 11 * i, 11, "%-10.10s", codes + 11 * i);
  if (AWrite(handle, row, sizeof row, 1) < 0)
    document_failed("the sales-ledger analysis row " + std::string(row, 24) + " could not be written");
}
