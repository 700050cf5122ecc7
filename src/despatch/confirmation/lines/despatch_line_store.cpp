// A despatched line stored with what follows it.
#include "src/despatch/confirmation/lines/despatch_line_store.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_fa_templates.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_usage_history.h"
#include "src/discounts/prices/last_prices.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int line_store_run_instance = 2;
constexpr int store_line_lp_slot = 1;  // instance 2 of the legal-paper line table

bool rewrite_line(despatch_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", run.line.order_no);
  despatch_line_extensions_select();
  return FileRewritex(opdet_file, line_store_run_instance, run.opdet_handle, &run.line, &run.line_ext, key, sizeof run.line,
                      sizeof run.line_ext) != 0;
}

// A write of the line or of its legal-paper record that failed: the
// order's document fails with the message of the key, the line and the
// status. False.
bool line_write_failed(despatch_run& run, const char* message_key) {
  const std::string status = std::to_string(*Geterrcode());
  const std::string key(run.line.order_no, 14);
  const std::string why = fmsg(message_key, key.c_str(), status.c_str(), nullptr);
  despatch_document_fail(run, why);
  if (run.ascii) {
    // Nobody answers a pop-up in a file run: the run log says why it ended.
    ascii_log(*run.ascii, 2, &run.line, why.c_str(), nullptr);
    ascii_log_end(*run.ascii);
    despatch_finish(exit_status::failed);
  }
  return false;
}

}  // namespace

bool despatch_line_rewrite(despatch_run& run) {
  return rewrite_line(run) || line_write_failed(run, "line_rewrite_error");
}

bool despatch_line_legal_paper_rewrite(despatch_run& run) {
  if (!run.legal_paper) return true;
  return legal_paper_done(lp_write(lp_write_rewrite, store_line_lp_slot, &run.line_lp, lp_record::order_line)) ||
         line_write_failed(run, "lp_line_not_written");
}

void despatched_line_store(despatch_run& run) {
  if (!despatch_line_rewrite(run)) return;
  if (UsingDA0476())
    update_template_values(run.line, run.currency_code.c_str(), run.order_rate.rate,
                           run.order_rate.currency_operator[0], run.header);
  if (UsingDA0418()) aus_line_tax_amount(&run.line, aus_row::rewrite, 0);
  if (!despatch_line_legal_paper_rewrite(run)) return;
  if (RBInstalled() && run.line_ext.contracted[0] == 'C') usage_history_write(run, run.run_mode != "A");
  last_price_update(run.header, run.line);
}
