// The nominal codes of an invoice run checked against the nominal ledger
// before any order is touched, and the pending and contra VAT accounts of
// VAT registers settled.
#include <cstring>
#include <string>

#include "platform/screen/popups.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_settings.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

constexpr int invoice_run_ledger_codes_master_row_size = 1192;

bool invoice_run_ledger_codes_code_valid(invoice_run& run, const std::string& code) {
  if (code.empty()) return false;
  char buffer[32] = {};
  std::strncpy(buffer, code.c_str(), 16);
  char master[invoice_run_ledger_codes_master_row_size] = {};
  return nl_validate_code(buffer, master, &run.nl_codes, nullptr) == 0;
}

// Without the nominal ledger nothing is validated: the register accounts
// are the keys' when given, else the default code's ledger row's.
void register_accounts_unchecked(invoice_run& run) {
  if (run.pend_vat_nl.empty()) run.pend_vat_nl = run.pend_vat_default;
  if (run.cont_vat_nl.empty()) run.cont_vat_nl = run.cont_vat_default;
  if (run.cont_vat_nl.empty()) run.cont_vat_nl = run.vat_nl_code;
}

void register_accounts(invoice_run& run) {
  if (!invoice_run_ledger_codes_code_valid(run, run.pend_vat_nl)) run.pend_vat_nl = run.pend_vat_default;
  if (!invoice_run_ledger_codes_code_valid(run, run.cont_vat_nl))
    run.cont_vat_nl = invoice_run_ledger_codes_code_valid(run, run.cont_vat_default) ? run.cont_vat_default : std::string(run.vat_nl_code);
}

}  // namespace

int invoice_run_check_ledger_codes(invoice_run& run) {
  if (run.nl_on.empty() || run.nl_on[0] != 'Y') {
    if (run.da0370_on) register_accounts_unchecked(run);
    return 0;
  }
  nl_open_codes(run.h_sysdir, &run.nl_codes, 1);
  run.nl_codes.popup = 0;
  run.nl_codes_open = true;
  const bool cost_of_sales = std::strcmp(run.cos_mode, "YES") == 0;
  struct check {
    std::string code;
    bool wanted;
    const char* message;
  };
  const check checks[] = {
      {run.nl_sales, true, "invalid_sales_acc"},
      {run.nl_goods, true, "invalid_goods_acc"},
      {run.nl_stock, cost_of_sales, "invalid_stock_acc"},
      {run.nl_cost, cost_of_sales, "invalid_cost_acc"},
      {run.nl_disc, true, "invalid_disc_acc"},
      {run.vat_nl_code, true, "invalid_vat_acc"},
      {run.lp_ipi_contra, run.legal_paper, "invalid_contra_ipi"},
      {run.lp_icms_contra, run.legal_paper, "invalid_contr_icms"},
      {run.lp_disc_contra, run.legal_paper, "invalid_contr_disc"},
  };
  for (const check& c : checks) {
    if (c.wanted && !invoice_run_ledger_codes_code_valid(run, c.code)) {
      fpopmsg(c.message, c.code.c_str(), 0);
      return -1;
    }
  }
  if (run.da0370_on) register_accounts(run);
  return 0;
}
