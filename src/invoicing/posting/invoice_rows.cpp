// The document's sales-ledger invoice rows: its rows of the work table
// copied into slinv.m with their header fields, settlement discounts and
// amounts in the document and the home currency.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/customer_balances.h"
#include "src/invoicing/posting/line_codes.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/invoicing/posting/sales_history.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/intphase.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/salesledger/invoice_posting/currency_reconcile.h"
#include "src/salesledger/invoice_posting/invoice_history.h"

namespace {

constexpr int slinv_instance = 2;
constexpr std::size_t sl_key_length = 28;

// Under DA0848 the invoice history keeps its copy of each row as written.
bool history_copy(const slinv_rec& row) {
  if (!UsingDA0848() || invoice_history_update(row, 0)) return true;
  return document_failed("the invoice history of " + std::string(row.batch, 24) + " could not be written");
}

// The settlement discount of a percentage on the document's base.
double invoice_rows_settlement_amount(const invoice_run& run, double percentage) {
  if (vemoround(percentage, 6, 0) == 0) return 0;
  const double base = run.sett_gross ? run.inv_gross : run.inv_goods;
  return round_min_unit(vemoround(base * percentage / 100, run.doc_dec, 0), ophead_file, run.head.order_no);
}

// The header fields every row of the document carries.
void fill_header_fields(invoice_run& run, slinv_rec& row, const slcust_rec* customer) {
  put_padded(row.reference, row_text(run.head.order_no), 10);
  put_padded(row.invoice_date, run.doc_inv_date, 8);
  put_padded(row.due_date, run.due_date, 8);
  // The name (34) and the customer's text at byte 10 (10) share one field.
  std::memset(row.customer_name, 0, sizeof row.customer_name);
  if (customer) {
    std::memcpy(row.customer_name, customer->name, 34);
    std::memcpy(row.customer_name + 34, customer->alpha, 10);
  } else {
    std::memcpy(row.customer_name, run.head.address[0], 34);
    std::memcpy(row.customer_name + 34, run.head.cust_alpha, 10);
  }
  put_padded(row.currency, foreign_document(run) ? field_view(run.doc_curr) : "", 3);
  // Under DA0659 a foreign document's rates are those of its conversion,
  // in the row's extension.
  row.rate = !foreign_document(run) ? 1.0 : UsingDA0659() ? 0.0 : run.doc_rate;
  const double gross = vemoround(run.inv_gross, run.doc_dec, 0);
  row.foreign_amount = run.legal_paper && lp_posting_off(run) ? 0 : gross;
  row.amount = gross;
  row.vat_amount = vemoround(run.inv_vat, run.doc_dec, 0);

  row.discount = run.head.smt_disc == 0 ? 0 : invoice_rows_settlement_amount(run, run.head.smt_disc);
  put_padded(row.settlement_date, row.discount != 0 ? field_view(run.sett_date) : "", 8);
  std::memcpy(row.flag_1080, "n", 2);
  row.direct_debit[0] = run.head.direct_debit[0];
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  put_padded(row.user, ch_getuser(), 10);
  put_padded(row.posted_date, Getsysdate(), 8);
  put_padded(row.posted_time, Getsystime(), 8);
  std::memcpy(row.open_flag, "o", 2);
  std::memcpy(row.analysis_codes[0], run.head.tran_code1, 11);
  std::memcpy(row.analysis_codes[1], run.head.tran_code2, 11);
  std::memcpy(row.analysis_codes[2], run.head.tran_code3, 11);

  // The payment method and sales type: the header's when letters are due.
  const char* method = reinterpret_cast<const char*>(&run.head) + 591;
  const bool letters_form = UsingDA0417();
  if (!letters_form && run.letters_due) put_padded(row.pay_method, std::string_view(method, strnlen(method, 2)), 2);
  else put_padded(row.pay_method, "", 2);
  if (run.letters_due || letters_form)
    put_padded(row.sales_type, std::string_view(run.head.pay_terms_seq, 2), 2);
  else put_padded(row.sales_type, "", 2);
  if (letters_form) {
    for (int i = 0; i < 8; ++i) {
      row.terms_codes[i][0] = i < static_cast<int>(strnlen(run.head.pay_terms, 8)) ? run.head.pay_terms[i] : ' ';
      row.terms_codes[i][1] = '\0';
    }
  }

  if (intphase_check()) {
    std::memcpy(row.short_name, run.head.short_name, sizeof row.short_name);
    std::string date, period, year;
    if (run.instant) {
      date = field_view(run.head.effective_date);
      period = field_view(run.head.period);
      year = field_view(run.head.year);
    }
    if (date.empty()) {
      date = run.eff_date;
      period = run.sl_period;
      char four[16];
      std::snprintf(four, sizeof four, "%4d", fixyear(std::atoi(run.sl_year2)));
      year = four;
    }
    put_padded(row.tax_point_date, date, 8);
    put_padded(row.period, period, 2);
    put_padded(row.year, year, 4);
    std::memcpy(row.sett_terms, run.head.sett_terms, sizeof row.sett_terms);
    for (int tier = 0; tier < 3; ++tier) {
      row.tier_discount[tier] = invoice_rows_settlement_amount(run, run.head.sett_pct[tier]);
      put_padded(row.tier_date[tier], row.tier_discount[tier] != 0 ? field_view(run.tier_dates[tier]) : "", 8);
    }
  }
}

// The entries of one row: zero entries blanked, credit notes negated,
// amounts rounded and converted to the home currency. Returns the row's
// home-currency total.
double settle_entries(invoice_run& run, slinv_rec& row) {
  const bool zero_goods = SysKeyYes("OPZEROGDS", "10");
  double home_total = 0;
  for (int entry = 0; entry < invoice_slots; ++entry) {
    double amount = row.foreign_value[entry];
    const char type = row.goods_vat[entry][0];
    if (amount == 0 && !(type == 'V' && run.zero_vat) && !(type == 'Z' && zero_goods)) {
      put_padded(row.nominal_code[entry], "", 16);
      put_padded(row.expense_code[entry], "", 10);
      put_padded(row.job_code[entry], "", 10);
      put_padded(row.vat_code[entry], "", 3);
      put_padded(row.goods_vat[entry], "", 1);
    } else {
      if (type == 'Z' && zero_goods) row.goods_vat[entry][0] = 'G';
      if (run.nl_anal && run.h_slanal >= 0) anal_codes_write(run.h_slanal, run.nl_anal_row, entry, entry + 1);
    }
    if (run.is_credit) amount = -amount;
    amount = vemoround(amount, run.doc_dec, 0);
    row.foreign_value[entry] = amount;
    row.value[entry] = document_home_amount(run, amount);
    home_total += row.value[entry];
  }
  return home_total;
}

// Reads the work row of a key and its nominal-analysis row: 1 read, 0 no
// further row, -1 a read failed (the document failed with it).
int read_work_row(invoice_run& run, int mode, char* key, slinv_rec& row) {
  const int status = ARead(run.h_work, mode, key, 1, lockflag::none, &row, sizeof row);
  if (dbstatus::no_row(status)) return 0;
  if (status != dbstatus::ok) {
    document_failed("the run's invoice work table could not be read");
    return -1;
  }
  if (run.nl_anal && run.h_nl_anal >= 0) {
    char anal_key[32] = {};
    std::memcpy(anal_key, row.batch, sl_key_length);
    std::memset(run.nl_anal_row, 0, sizeof run.nl_anal_row);
    const int anal = ARead(run.h_nl_anal, readmode::exact, anal_key, 1, lockflag::none, run.nl_anal_row,
                           sizeof run.nl_anal_row);
    if (anal != dbstatus::ok && !dbstatus::no_row(anal)) {
      document_failed("the run's nominal-analysis work table could not be read");
      return -1;
    }
  }
  return 1;
}

// The two rates and operators of the document's conversion.
void conversion_rates(const currency_conversion& conversion, slinv_xstruct& x) {
  x.exchange_rates[0] = conversion.exchange_rate1;
  std::snprintf(x.rate_operators[0], sizeof x.rate_operators[0], "%.1s", conversion.operator1);
  x.exchange_rates[1] = conversion.exchange_rate2;
  std::snprintf(x.rate_operators[1], sizeof x.rate_operators[1], "%.1s", conversion.operator2);
}

// A foreign document's rows all carry the sum of its home-currency entries.
bool rewrite_home_gross(const char* prefix, double home_gross) {
  char key[121] = {};
  std::memcpy(key, prefix, sl_key_length);
  slinv_rec row{};
  slinv_xstruct x{};
  FXSelect(slinv_file, -1);
  int found = FileReadx(slinv_file, slinv_instance, -1, "D", 1, key, 1, &row, &x, 0, 0, 0);
  while (found && std::memcmp(row.batch, prefix, 24) == 0) {
    row.amount = home_gross;
    FXSelect(slinv_file, -1);
    if (!FileRewritex(slinv_file, slinv_instance, -1, &row, &x, nullptr, 0, 0))
      return document_failed("a sales-ledger invoice row could not be rewritten with its home gross");
    if (!history_copy(row)) return false;
    FXSelect(slinv_file, -1);
    found = FileReadx(slinv_file, slinv_instance, -1, "N", 1, key, 1, &row, &x, 0, 0, 0);
  }
  return found || dbstatus::no_row(*Geterrcode()) || document_failed("the sales-ledger invoice rows could not be read");
}

// Under DA0659 a currency whose conversion is fixed: the home entries of
// the document are made to add up to its converted total, without a word.
bool fixed_rate_reconcile(invoice_run& run) {
  if (!UsingDA0659()) return true;
  const std::string currency(field_view(run.doc_curr));
  const std::string fixed = currency_pair_fixed(run.base_curr.c_str(), currency.c_str(), run.conv_date);
  if (fixed != "Y") return true;
  const int reconciled = reconcile_invoice_totals(FileHandle(slinv_file, slinv_instance), &run.doc_conversion,
                                                  run.batch_name, run.head.customer_stat, run.inv_no, false, false);
  if (reconciled < 0) return document_failed("the home amounts of the document could not be reconciled");
  return true;
}

// The statement account's row for the names of the invoice rows: true when
// found; a failed read fails the document.
bool statement_customer(invoice_run& run, slcust_rec& customer) {
  char account[16];
  std::snprintf(account, sizeof account, "%-8.8s", run.head.customer_stat);
  const int status = ARead(run.h_slcust, readmode::exact, account, 1, lockflag::none, &customer, sizeof customer);
  if (status != dbstatus::ok && !dbstatus::no_row(status))
    document_failed("the customer " + trimmed_right(account) + " could not be read");
  return status == dbstatus::ok;
}

// The document's rows copied from the work table into slinv.m.
bool write_invoice_rows(invoice_run& run, const char* prefix) {
  slcust_rec customer{};
  const bool customer_found = statement_customer(run, customer);
  char key[121] = {};
  std::memcpy(key, prefix, sl_key_length);
  slinv_rec row{};
  double home_gross = 0;
  int found = read_work_row(run, readmode::exact, key, row);
  while (found > 0 && std::memcmp(row.batch, prefix, 24) == 0) {
    fill_header_fields(run, row, customer_found ? &customer : nullptr);
    const double home_total = settle_entries(run, row);
    if (foreign_document(run)) {
      home_gross += home_total;
      row.amount = vemoround(home_gross, run.local_dec, 0);
    }
    slinv_xstruct x{};
    // The declared values the row's entries gathered while it was built.
    const std::size_t sequence = std::strtoul(row.batch + 25, nullptr, 10);
    if (UsingDA0483() && sequence >= 1 && sequence <= run.sl_rows_x.size())
      std::memcpy(x.assess_value, run.sl_rows_x[sequence - 1].assess_value, sizeof x.assess_value);
    // With VAT registers the row names the document's register, the normal
    // register linked to it and the register's kind, which the ledger's
    // posting numbers and posts the document's VAT by.
    if (run.da0370_on) {
      put_padded(x.vat_register, field_view(run.doc_vat_reg), 3);
      put_padded(x.normal_register, field_view(run.doc_normal_reg), 3);
      put_padded(x.vat_basis, std::string_view(&run.vat_reg_kind, 1), 1);
    }
    if (UsingDA0417()) put_padded(x.payment_category, row_text(run.head_x.payment_category), 4);
    if (UsingDA0659() && foreign_document(run)) conversion_rates(run.doc_conversion, x);
    if (UsingDA0476() && run.h_fixed_asset >= 0) tfa_flags_copy(run.h_fixed_asset, row.batch, x, run.tfa_row);
    if (run.projects_on && run.h_project >= 0)
      sl_row_projects_write(run.h_project, row, run.sl_proj_row, run.sl_proj_work);
    FXSelect(slinv_file, -1);
    if (!FileWritex(slinv_file, slinv_instance, -1, &row, &x, 1, 0, 0))
      return document_failed("the sales-ledger invoice row " + std::string(row.batch, sl_key_length) +
                             " could not be written");
    if (!history_copy(row)) return false;
    run.sl_item_written = 1;
    ++run.doc_rows_written;
    run.sl_last_row = row;
    found = read_work_row(run, readmode::next, key, row);
  }
  if (found < 0) return false;
  run.doc_home_gross = foreign_document(run) ? vemoround(home_gross, run.local_dec, 0)
                                             : vemoround(run.inv_gross, run.doc_dec, 0);
  if (!foreign_document(run)) return true;
  if (!rewrite_home_gross(prefix, run.doc_home_gross)) return false;
  return fixed_rate_reconcile(run);
}

}  // namespace

void post_invoice_rows(invoice_run& run) {
  if (run.is_credit) {
    run.inv_goods = -run.inv_goods;
    run.inv_vat = -run.inv_vat;
    run.inv_gross = -run.inv_gross;
    run.inv_cost = -run.inv_cost;
    if (run.indian_legal_paper) run.inv_excise = -run.inv_excise;
  }
  run.doc_rows_written = 0;
  if (FileOpen(slinv_file, slinv_instance, 1) < 0) {
    document_failed("the sales-ledger invoice table slinv.m could not be opened");
    return;
  }
  char prefix[32] = {};
  std::snprintf(prefix, sizeof prefix, "%s/001", sl_document_key(run).c_str());
  const bool written = write_invoice_rows(run, prefix);
  FileClose(slinv_file, slinv_instance);
  if (!written) return;

  record_sales_history(run);
  update_customer_accounts(run);
}
