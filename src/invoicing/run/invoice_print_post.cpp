// The invoice print-and-post run: its arguments, its start (settings,
// tables, batch lock, work tables, page definition, log header, selection)
// and its end (work tables removed, tables closed, the sales-ledger posting,
// the instant tail or the batch totals). The orders themselves go through
// the order loop.
#include "src/invoicing/run/invoice_print_post.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_steps.h"
#include "src/invoicing/run/invoice_run_settings.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "src/invoicing/run/page_definition_prompt.h"
#include "src/invoicing/run/run_log.h"
#include "src/invoicing/run/run_sales_tax.h"
#include "src/invoicing/run/run_text.h"
#include "src/invoicing/selection/order_selection.h"
#include "src/salesledger/number_ranges.h"
#include "src/salesledger/vat_protocol_counters.h"
#include "src/orderentry/upper_calls.h"

namespace {

using run_text::copy;

// Characters a batch name may hold: it names the batch table's file.
bool batch_name_safe(const char* name) {
  if (!name[0]) return false;
  for (const char* c = name; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-') return false;
  return true;
}

void take_arguments(invoice_run& run, const char* batch_name, const char* date_2, const char* mode,
                    const char* order_or_file, double credit_rate, const char* doc_mode, const char* vpn_switch) {
  copy(run.batch_name, trimmed_right(batch_name));
  copy(run.despatch_date, trimmed_right(date_2));
  run.vpn_on = std::strcmp(vpn_switch ? vpn_switch : "", "NO_VPN") == 0 ? 0 : -1;
  run.da0611_on = UsingProject("DA0611") != 0;
  run.instant = std::strcmp(mode, "INSTANT") == 0;
  if (run.instant) {
    copy(run.invoice_date, trimmed_right(date_2));
    std::snprintf(run.order_no, sizeof run.order_no, "%-10s", order_or_file);
  } else {
    copy(run.invoice_date, trimmed_right(mode));
    run.param_file = order_or_file;
  }
  run.credit_rate = credit_rate;
  if (doc_mode && doc_mode[0] == 'R') copy(run.doc_mode, doc_mode);
}

// The charge classes the charge engine may write for the run.
void charge_classes(invoice_run& run) {
  if (!UsingDA0514() && !UsingDA0263()) return;
  run.charge_classes = CGCreateClassList();
  if (UsingDA0514()) CGAddClass(run.charge_classes, "DISC");
  if (UsingDA0263()) CGAddClass(run.charge_classes, "SAUT");
}

// An instant run must name the instant batch of "OPIBATCH" ("user": "SI"
// and the first four letters of the user's name).
bool instant_batch_valid(const invoice_run& run) {
  std::string expected = SysKeyExists("OPIBATCH") ? trimmed_right(SysKeyValue("OPIBATCH", "10")) : "";
  if (expected == "user") {
    char own[16];
    std::snprintf(own, sizeof own, "SI%-4.4s", ch_getuser());
    expected = trimmed_right(own);
  }
  if (run.company != ' ' && expected.size() >= 3) expected[2] = run.company;
  return expected == run.batch_name && std::strncmp(run.batch_name, "SI", 2) == 0;
}

// The fixed-asset check of the instant order, by its number. An order
// invoiced already is only printed again (the order loop's reprint): its
// templates have been carried out, and their assets stand. A header that
// cannot be read is neither: the run refuses it rather than check (or pass
// over) what it does not know.
enum class instant_fa { passes, refused, unreadable };

instant_fa instant_fa_check(const invoice_run& run, int ophead_handle) {
  if (!UsingDA0476() || !SysKeyYes("FA_INSTAL", "10")) return instant_fa::passes;
  ophead_rec head{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no);
  const int status = ophead_handle >= 0 ? dbi_read(ophead_handle, 1, key, 1, 0, &head, sizeof head) : dbstatus::missing;
  if (status >= 0 && (head.status[0] == '8' || head.status[0] == 'C')) return instant_fa::passes;
  if (status < 0 && !dbstatus::no_row(status)) return instant_fa::unreadable;
  // An order not on file has no lines to check; the order loop reports it.
  if (status < 0) {
    head = ophead_rec{};
    std::snprintf(head.order_no, sizeof head.order_no, "%-10.10s", run.order_no);
  }
  return fa_templates_pass(head) ? instant_fa::passes : instant_fa::refused;
}

void log_header(const invoice_run& run) {
  gettime(nullptr, Getsystime(), Getsysdate());
  if (run.instant) {
    run_log_block("sys_form", "header",
                  {{"date", 0, Getsysdate()}, {"time", 0, Getsystime()}, {"batch", 0, run.batch_name},
                   {"order", 0, run.order_no}});
    popup(fmsg("printing_in_progress", 0), nullptr);
    return;
  }
  popup(fmsg("run_in_progress", 0), nullptr);
  const std::string back_to_back(run.run_params.back_to_back, strnlen(run.run_params.back_to_back, 2));
  run_log_block("sys_form", "header",
                {{"date", 0, Getsysdate()}, {"time", 0, Getsystime()}, {"batch", 0, run.batch_name},
                 {"despatch_date", 0, run.despatch_date}, {"invoice_date", 0, run.invoice_date},
                 {"back_to_back", 0, back_to_back.c_str()}});
  if (run.company != ' ') {
    const char company[2] = {run.company, '\0'};
    run_log_block("sys_form", "multi_company", {{"company", 0, company}});
  }
}

// Refused before any order was touched: what was opened is closed again.
int refuse(invoice_run& run, int result) {
  if (run.eo_on) eo_files_close(run);
  invoice_run_remove_work_tables(run);
  invoice_run_release_start(run);
  return result;
}

// Start steps from the tables to the page definition; the run's result
// when it stops there, else 0 (completed) to go on.
int open_run(invoice_run& run, int ophead_handle) {
  if (run.instant) {
    run.h_ophead = ophead_handle;
  } else {
    if (invoice_run_read_params(run) != 0) return refuse(run, invoice_run_result::refused);
    run.consolidating = run.consolidate && run.run_params.consolidate[0] == 'Y';
    const bool exclusive = run.consolidating && SysKeyYes("OPCONINVEX", "10");
    if (invoice_run_open_headers(run, exclusive) != 0) return refuse(run, invoice_run_result::refused);
  }
  if (invoice_run_open_tables(run) != 0) return refuse(run, invoice_run_result::refused);
  const int locked = invoice_run_take_batch(run);
  if (locked != 0) {
    if (run.h_ophead >= 0) dbi_unlock(run.h_ophead, 0);
    return refuse(run, invoice_run_result::batch_locked);
  }
  if (invoice_run_create_work_tables(run) != 0) return refuse(run, invoice_run_result::refused);
  if (!invoice_run_open_edi(run)) return refuse(run, invoice_run_result::refused);
  popdown();
  if (run.stock_on) {
    copy(run.page_def, run.page_def_default);
    if (page_definition_prompt(run.page_def) != fkey::accept) return refuse(run, invoice_run_result::refused);
  }
  return invoice_run_result::completed;
}

}  // namespace

invoice_run& invoice_run_state() {
  static std::unique_ptr<invoice_run> state;
  if (!state) state = std::make_unique<invoice_run>();
  return *state;
}

int invoice_print_post(const char* batch_name, const char* date_2, const char* mode, const char* order_or_file,
                       double credit_rate, int ophead_handle, const char* doc_mode, const char* vpn_switch) {
  SysKeysHeld held_keys;  // the run's settings, read once
  invoice_run& run = invoice_run_state();
  run = invoice_run{};
  run.da0370_on = UsingDA0370() != 0;
  run.da0467_on = UsingDA0467() != 0;
  if (!order_or_file || !order_or_file[0]) {
    fpopmsg("invalid_count", 0);
    return invoice_run_result::refused;
  }
  take_arguments(run, batch_name, date_2, mode, order_or_file, credit_rate, doc_mode, vpn_switch);
  if (!batch_name_safe(run.batch_name)) {
    fpopmsg("invalid_batch_name", run.batch_name, 0);
    return invoice_run_result::refused;
  }
  run.saved_sysdir = SysDirHandle(0, 0);
  run.h_sysdir = SysDirHandle(1, 2);
  if (invoice_run_read_settings(run) != 0) return refuse(run, invoice_run_result::refused);
  // A company without its sales-ledger VAT protocol counters is stopped
  // here, before any document is written.
  if (run.sl_post) vat_protocol_check("SL");
  charge_classes(run);
  invoice_tax_connect(run);
  if (run.instant && !instant_batch_valid(run)) {
    fpopmsg("invalid_inst_inv", run.batch_name, 0);
    return refuse(run, invoice_run_result::refused);
  }
  // An instant order the fixed-asset integration refuses is neither printed
  // nor posted; the run has still completed.
  if (run.instant) {
    const instant_fa fa = instant_fa_check(run, ophead_handle);
    if (fa == instant_fa::refused) return refuse(run, invoice_run_result::completed);
    if (fa == instant_fa::unreadable) {
      fpopmsg("unable_to_access", trimmed_right(run.order_no).c_str(), 0);
      return refuse(run, invoice_run_result::refused);
    }
  }
  const int opened = open_run(run, ophead_handle);
  if (opened != invoice_run_result::completed) return opened;
  log_header(run);
  if (run.cust_lang || run.comp_lang[0]) savelang();
  // The number ranges' answers given at the run's check serve its documents.
  const range_date_answers_scope range_answers;
  if (invoice_run_select_orders(run) != 0) return refuse(run, invoice_run_result::refused);
  invoice_run_clear_totals(run);
  invoice_run_orders(run);
  return invoice_run_finish(run);
}

namespace {
// Invoice entry's print step and order enquiry's reprint run the invoice
// print-and-post run through this.
[[maybe_unused]] const bool invoice_run_registered =
    orderentry_upper_calls().invoice_print_post.provide(invoice_print_post);
}  // namespace
