// Posting one invoice of an invoice batch.
#include "src/salesledger/invoice_posting/invoice_post_one.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/invoice_posting/customer_turnover.h"
#include "src/salesledger/invoice_posting/invoice_advances.h"
#include "src/salesledger/invoice_posting/invoice_bills.h"
#include "src/salesledger/invoice_posting/invoice_history.h"
#include "src/salesledger/invoice_posting/invoice_item.h"
#include "src/salesledger/invoice_posting/invoice_job_lines.h"
#include "src/salesledger/invoice_posting/invoice_fixed_assets.h"
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"
#include "src/salesledger/invoice_posting/invoice_project_lines.h"
#include "src/salesledger/invoice_posting/invoice_project_remap.h"
#include "src/salesledger/invoice_posting/invoice_rows.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/invoice_posting/invoice_vat_protocol.h"
#include "src/pricing/analysis/tax_lines.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/registers/vat_register_invoice.h"

namespace {

// The VAT of the invoice (its "V" entries over all rows) and under DA0460
// its sales tax ("T" entries). False when the rows could not be read.
bool invoice_vat_tax_totals(int handle, const char* invoice_key, double* vat, double* tax) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_rec row{};
  *vat = *tax = 0;
  const bool sales_tax = UsingDA0460() != 0;
  for (bool first = true; invoice_next_row(handle, invoice_key, key, first, 0, &row); first = false)
    for (int n = 0; n < invoice_slots; ++n) {
      if (row.goods_vat[n][0] == 'V') *vat += row.value[n];
      if (sales_tax && row.goods_vat[n][0] == 'T') *tax += row.value[n];
    }
  return !invoice_rows_storage_failed();
}

// Marks every row of the invoice posted with the invoice's VAT (the first
// row keeps the invoice history under DA0848). False when a row could not
// be read or rewritten.
bool invoice_rows_posted(invoice_posting& run, const char* invoice_key, double vat, const char* control_account) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_rec row{};
  for (bool first = true; invoice_next_row(run.invoice_handle, invoice_key, key, first, 1, &row); first = false) {
    sl_proj_row_rec project{};
    if (run.projects && !invoice_row_project(row, &project)) return false;
    std::snprintf(row.flag_1080, sizeof row.flag_1080, "Y");
    row.vat_amount = vemoround(vat, run.settings.local_decimals, 0);
    if (run.settings.period_mode) std::snprintf(row.control_account, sizeof row.control_account, "%s", control_account);
    if (!HandleFileRewrite(slinv_file, run.invoice_handle, &row)) return false;
    if (run.settings.invoice_history && std::strncmp(row.row_number, "/001", 4) == 0 &&
        !invoice_history_update(row, 0))
      return false;
    if (run.nominal) invoice_row_nominal_lines(run, row, run.nominal, run.projects ? &project : nullptr);
    if (run.nominal && run.projects) invoice_row_project_lines(run, row, project, run.projects);
    if (run.jobs) invoice_row_job_lines(row, run.jobs);
    if (run.assets) invoice_fixed_assets_post(*run.assets, row);
  }
  return !invoice_rows_storage_failed();
}

// The VAT register rows of the posted invoice, by its posting period when
// it has one.
bool invoice_vat_registers(const invoice_posting& run, const char* invoice_key, const slinv_rec& row,
                           const invoice_protocol& protocol) {
  if (!run.settings.vat_registers) return true;
  std::string year = run.settings.sl_year, period = run.settings.sl_period;
  const std::string row_period = field_text(row.period, 2), row_year = field_text(row.year, 4);
  if (run.settings.period_mode && !row_period.empty() && row_year.size() == 4) {
    period = row_period;
    year = row_year.substr(2, 2);
  }
  const bool extended = !protocol.vat_register.empty();
  return VatRegisterPostInvoice(invoice_key, year.c_str(), period.c_str(), run.settings.multi_company ? 1 : 0,
                                run.invoice_handle, extended ? 1 : 0, protocol.number.c_str(),
                                protocol.second_number.c_str()) != 0;
}

// Under DA0659 the invoice's conversion, from its currency and the rates of
// its extension (cleared for an invoice in the base currency), becomes the
// shared conversion that its nominal lines, the batch summary and the
// credit check use.
void invoice_triangulation(const slinv_rec& row, const slinv_xstruct& extension) {
  if (!UsingDA0659()) return;
  const std::string currency = field_text(row.currency, 3), base = field_text(BaseCurr(), 3);
  if (currency.empty() || currency == base) {
    current_conversion = currency_conversion{};
    return;
  }
  const std::string operator1 = field_text(extension.rate_operators[0], 1),
                    operator2 = field_text(extension.rate_operators[1], 1);
  currency_convert_rates(base.c_str(), currency.c_str(), extension.exchange_rates[0], operator1.c_str(),
                         extension.exchange_rates[1], operator2.c_str(), field_text(row.invoice_date, 8).c_str(), "",
                         0, 0);
}

// With EC trade statistics, whether the invoice's goods left our state (or
// a blank one) for another EC state, by its EC header row.
bool invoice_is_ec_trade(const slinv_rec& row) {
  if (!ec_in_use()) return false;
  opheade_rec header{};
  if (ec_head_read(field_text(row.invoice, 10).c_str(), &header, 9, 0, 0) != -1) return false;
  const std::string own = ec_state(), despatch = field_text(header.our_vat_state, 3),
                    arrival = field_text(header.client_vat_state, 3);
  if (!despatch.empty() && despatch != own) return false;
  if (arrival.empty() || arrival == own) return false;
  return UsingDA0370() ? ec_state_check(arrival.c_str(), 0, 1) == -1 : arrival != ec_nonec_state();
}

}  // namespace

int invoice_post_one(invoice_posting& run, const char* invoice_key) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_rec first{};
  if (run.settings.project_remap) {
    std::memcpy(&first, invoice_key, slinv_invoice_key_length);
    if (project_remap(2, run.invoice_handle, &first, &run.remap_errors) == -2) return -1;
    if (project_remap_refused(&run.remap_errors, invoice_key)) return 0;
  }
  if (!invoice_next_row(run.invoice_handle, invoice_key, key, true, 1, &first))
    return *Geterrcode() == -8 || !invoice_rows_storage_failed() ? 0 : -1;
  if (run.projects && !invoice_project_conversion(first, run.projects)) return 0;
  invoice_protocol protocol;
  if (UsingDA0370()) {
    const int numbered = invoice_protocol_number(run, first, &protocol);
    if (numbered < 0) return -1;
    if (numbered == 0) return 0;
  }
  ++run.totals.read;
  if (invoice_is_ec_trade(first)) run.ec_invoice_posted = true;
  double vat = 0, tax = 0;
  if (!invoice_vat_tax_totals(run.invoice_handle, invoice_key, &vat, &tax)) return -1;
  char control_account[17] = "";
  if (run.nominal && run.settings.period_mode) {
    if (!invoice_control_account(run, first, control_account)) return 0;
    std::snprintf(first.control_account, sizeof first.control_account, "%s", control_account);
  }
  slinv_xstruct extension{};
  if ((run.settings.payment_letters || UsingDA0659()) &&
      !invoice_row_extension(run.invoice_handle, first, &extension))
    return -1;
  invoice_bill_state bills;
  if (run.settings.payment_letters && invoice_bills_decide(run, &first, extension, &bills) < 0) return -1;
  invoice_item_terms terms;
  terms.invoice_extension = &extension;
  terms.terms_text = bills.terms_text;
  terms.settled = invoice_item_settled(bills);
  terms.to_ledger = invoice_item_in_ledger(bills);
  // An item that its bills settle owes nothing for an advance to come off.
  bool advances = false;
  if (bills.bills != invoice_bills::settle && invoice_order_advance(first, &advances) < 0) return -1;
  slitem_rec item{};
  slitem_xstruct item_ext{};
  const int written = invoice_item_write(run, first, vat, protocol, terms, &item, &item_ext);
  if (written < 0) return -1;
  const std::string document = field_text(first.invoice, 10), customer = field_text(first.customer, 8);
  if (written == 0) {
    ++run.totals.errors;
    invoice_post_log("duplicate", "invoice_duplicate", document.c_str(), "customer_duplicate", customer.c_str());
    // Letters made for an invoice that is not posted cannot stand.
    return bills.letters_created ? -1 : 0;
  }
  const int billed = invoice_bills_post(run, first, bills, item, item_ext, control_account);
  if (billed <= 0) return billed;
  if (advances && !advance_allocate_at_posting(item)) return -1;
  invoice_triangulation(first, extension);
  if (!invoice_rows_posted(run, invoice_key, vat, control_account)) return -1;
  // Under DA0460 the invoice's sales-tax lines take their numbers.
  if (UsingDA0460() && !sales_tax_lines_write(invoice_key, "AR")) return -1;
  if (!invoice_vat_registers(run, invoice_key, first, protocol)) return -1;
  run.totals.amount += first.amount;
  run.totals.vat += vemoround(vat, run.settings.local_decimals, 0);
  run.totals.tax += vemoround(tax, run.settings.local_decimals, 0);
  ++run.totals.posted;
  run.last_document = document;
  slcust_rec account{};
  slcust_xstruct account_ext{};
  if (customer_turnover_add(run, item, vemoround(tax, run.settings.local_decimals, 0), &account, &account_ext) &&
      !invoice_credit_report(run, account, account_ext, first))
    return -1;
  return 0;
}
