// The sales-ledger invoice posting's fixed-asset step.
#include "src/salesledger/invoice_posting/invoice_fixed_assets.h"

#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/output/spool.h"
#include "platform/core/output/sysopen.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_invoice_post.h"
#include "src/assets/integration/fa_template_checks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Decides whether a batch may be posted with its fixed-asset templates and then carries them out
// row by row. The start call fills the shared struct with settings and files and, on a result of
// 1, with the report and log that the per-row call writes to. The end call passes on whether the
// batch was committed, and the destructor releases what the struct holds.
constexpr int invoice_fa_report_class = 2;

// A credit note takes no part: its currency amount is below 0 (or, under
// DA0432, 0 with an order number beginning "CN").
bool invoice_fa_credit_note(const slinv_rec& row) {
  return row.foreign_amount < 0 ||
         (UsingDA0432() && row.foreign_amount == 0 && std::strncmp(row.reference, "CN", 2) == 0);
}

}  // namespace

invoice_fixed_assets::~invoice_fixed_assets() {
  // Report and log stay null unless start returned 1, hence the two tests.
  if (report) spoolcl(report, report_number);
  if (log) sysclose(log);
  fa_close_template(&templates);
  fa_close_files(&files);
}

int invoice_fixed_assets_start(invoice_fixed_assets* assets, int invoice_handle, const char* start_key,
                               bool single, const slinv_rec& first) {
  // Only the first row is tested for a credit note, and it decides for the whole batch. A result
  // of 0 here leaves nothing opened.
  if (!UsingDA0476() || !SysKeyYes("FA_INSTAL", "10") || invoice_fa_credit_note(first)) return 0;
  load_fa_settings(&assets->context);
  open_fa_files(&assets->files, assets->context);
  open_fa_template(&assets->templates, 0, assets->context.fa_dir, 0);
  if (fa_integration_active(assets->context, "sl")) {
    if (!fa_sl_batch_check(invoice_handle, start_key, single ? 1 : 0, assets->context)) {
      fa_failure_notice();
      return -1;
    }
    // Opened after the check has passed, so a refused batch leaves no report behind.
    spoolopn(invoice_fa_report_class, fmsg("rprt_hdr_fa", 0), &assets->report, &assets->report_number, "");
    assets->log = sysopen();
    return 1;
  }
  // With the integration inactive no template would be carried out, so a batch that names one is
  // refused.
  if (fa_sl_batch_has_assets(invoice_handle, start_key, single ? 1 : 0)) {
    fa_failure_notice();
    return -1;
  }
  return 0;
}

void invoice_fixed_assets_post(invoice_fixed_assets& assets, const slinv_rec& row) {
  fa_sl_invoice_post(assets.log, assets.templates, assets.report, row, assets.context, {});
}

void invoice_fixed_assets_end(bool committed) {
  if (committed)
    fa_pending_done();
  else
    fa_pending_drop();
}
