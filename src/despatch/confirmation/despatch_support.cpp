// Support routines of a despatch run.
#include "src/despatch/confirmation/despatch_support.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/audit/header_audit.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/datafile/settings/using_da.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Writes an order's header back at the end of its despatch, and makes the log entry for a locked
// stock row. The full rewrite goes in steps: the header row with its extensions, the legal-paper
// row, the audit, then the invoice text. It stops at the first write that fails, fails the run's
// document and returns false. Both rewrites take their data from the header fields of
// despatch_run, which must hold the order's final values beforehand.
constexpr int support_run_instance = 2;
constexpr int support_header_lp_slot = 1;  // instance 2 of the legal-paper header table

// The header's extension tables that the rewrite carries.
namespace rewritten_extension {
constexpr int lots = 1001;      // ophdlot.m
constexpr int postcode = 1026;  // ophdrpc.m
}  // namespace rewritten_extension

constexpr int invoice_text_type = 6;

}  // namespace

bool despatch_header_rows_rewrite(despatch_run& run) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.header.order_no);
  // The extensions are selected just before the rewrite, which takes header_ext along for the
  // selected tables.
  FXSelect(ophead_file, rewritten_extension::lots);
  FXSelect(ophead_file, rewritten_extension::postcode);
  if (FileRewritex(ophead_file, support_run_instance, run.ophead_handle, &run.header, &run.header_ext, key,
                   sizeof run.header, sizeof run.header_ext))
    return true;
  despatch_document_fail(run, fmsg("header_not_written", field_text(key, 10).c_str(),
                                   std::to_string(*Geterrcode()).c_str(), nullptr));
  return false;
}

bool despatch_header_rewrite(despatch_run& run) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.header.order_no);
  if (!despatch_header_rows_rewrite(run)) return false;
  if (run.legal_paper &&
      !legal_paper_done(lp_write(lp_write_rewrite, support_header_lp_slot, &run.header_lp, lp_record::order_header))) {
    despatch_document_fail(run, fmsg("lp_header_not_written", field_text(key, 10).c_str(),
                                     std::to_string(*Geterrcode()).c_str(), nullptr));
    return false;
  }
  // The audit follows both writes, so a header or legal-paper row that could not be written leaves
  // no audit entry from here.
  AuditHeaderAmend(0, audit_kind_header, &run.header);
  if (UsingDA0720() && run.header.status[0] == '7') {
    // A blank or empty customer_inv means that the order is invoiced to its own customer.
    const bool own = run.header.customer_inv[0] == '\0' || run.header.customer_inv[0] == ' ';
    xtext_default_copy(invoice_text_type, run.header.order_no, own ? run.header.customer : run.header.customer_inv);
  }
  return true;
}

void stock_locked_log(const opdet_rec& line, const char* order_no) {
  FILE* log = sysopen();
  // Without a log the entry is dropped and the run goes on.
  if (!log) return;
  // Refreshes the system date and time, which the entry prints below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string product = field_text(line.warehouse, 2) + field_text(line.product, 20);
  useprint("sys_log", log);
  printfld("stock_locked", "date", Getsysdate(), "time", Getsystime(), "order_number",
           field_text(order_no, 10).c_str(), "product", product.c_str(), 0);
  endprint("sys_log");
  sysclose(log);
}
