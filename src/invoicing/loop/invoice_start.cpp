// Start of an invoice document: after its number, its dates, VAT register,
// empty totals and rows, customer and addresses.
#include "src/invoicing/loop/invoice_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/loop/invoice_currency.h"
#include "src/invoicing/loop/invoice_numbering.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/line_codes.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_sales_tax.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/invoice_posting/invoice_history.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/tax_registers.h"

namespace {

constexpr int work_row_length = 1376;
// Byte offset within slcust_rec from which customer_and_addresses copies 16 characters into
// cust_vat_exempt. It has to follow any change to that record's layout.
constexpr std::size_t slcust_vat_exemption = 708;
constexpr int slctax_file = 873;  // the customers' tax registrations

// The date days after the document date; empty when the sum is no day.
void date_after(char* out, std::size_t size, const char* date, int days) {
  const long day = datchk(date) + days;
  if (day == 0) {
    out[0] = '\0';
    return;
  }
  char text[16];
  datconv(text, day);
  copy_text(out, size, text);
}

// Reads an account into cust (and, given one, the tax registrations of its
// extension): true when found. A read that failed is no customer missing:
// the document fails, naming the account.
bool read_into_cust(invoice_run& run, const char* account, slcust_xstruct* registrations = nullptr) {
  // Each call reads into the one run.cust, so callers must copy what they need from an account
  // before reading the next. An account that is simply not on file returns false without failing
  // the document.
  const CustomerRead read = registrations
                                ? read_customer_on_instance(1, account, &run.cust, registrations, slctax_file)
                                : read_customer_on_instance(1, account, &run.cust);
  if (read == CustomerRead::failed) row_read(*Geterrcode(), ("customer " + std::string(account)).c_str());
  return read == CustomerRead::found;
}

// The document date is settled first because the due, settlement and tier dates are worked out
// from it. The due date comes next, since settlement terms without days fall back on it.
void document_dates(invoice_run& run) {
  ophead_rec& head = run.head;
  copy_text(run.doc_inv_date, blank(run.invoice_date) ? head.date_despatched : run.invoice_date,
            sizeof head.date_despatched);
  char* pay_cat = run.head_x.payment_category;
  // The run's category fills a blank one only when the order has no due date of its own. It is
  // written into the order's extension, where customer_due_date picks it up below.
  if (UsingDA0417() && blank(head.due_date) && blank(pay_cat))
    std::snprintf(pay_cat, sizeof run.head_x.payment_category, "%.4s", run.cred_cat.c_str());

  // A due date on the order wins. Otherwise a credit note is due on its own date, and an invoice
  // by the customer's payment terms.
  if (!blank(head.due_date)) {
    copy_text(run.due_date, head.due_date, sizeof head.due_date);
  } else if (run.is_credit) {
    copy_text(run.due_date, run.doc_inv_date, sizeof run.doc_inv_date);
  } else {
    copy_text(run.due_date, customer_due_date(pay_cat, head.customer, run.doc_inv_date, 0, 0), 10);
    if (read_into_cust(run, head.customer))
      copy_text(run.doc_credit_ref, credit_reference_text(run.cust), sizeof run.doc_credit_ref - 1);
  }

  if (run.smt_disc) {
    // Days take precedence: 14 days give the document date plus 14. A discount without days runs
    // until the due date, and with neither sett_date is not touched.
    if (head.smt_days > 0)
      date_after(run.sett_date, sizeof run.sett_date, run.doc_inv_date, head.smt_days);
    else if (head.smt_disc > 0)
      copy_text(run.sett_date, run.due_date, sizeof run.due_date);
  }

  if (intphase_check()) {
    // Cleared for each document, so a tier with neither days nor a percentage shows no date left
    // from the previous one.
    for (int tier = 0; tier < 3; ++tier) run.tier_dates[tier][0] = run.tier_date_texts[tier][0] = '\0';
    if (run.smt_disc) {
      for (int tier = 0; tier < 3; ++tier) {
        char* date = run.tier_dates[tier];
        if (head.sett_days[tier] > 0)
          date_after(date, sizeof run.tier_dates[tier], run.doc_inv_date, head.sett_days[tier]);
        else if (head.sett_pct[tier] > 0)
          copy_text(run.tier_dates[tier], run.due_date, 10);
        else
          continue;
        copy_text(run.tier_date_texts[tier], date, 10);
      }
    }
  }
}

// The fallback when an order has no usable register: kind 'N' with both register codes empty.
void register_to_normal(invoice_run& run) {
  run.vat_reg_kind = 'N';
  run.doc_vat_reg[0] = run.doc_normal_reg[0] = '\0';
}

// Whether the check that refused the code failed to read the registers
// (the status code holds the read's status): the document fails then, as a
// register that cannot be read is not one that is not on file.
bool register_unreadable(const char* code) {
  const int status = *Geterrcode();
  if (!read_failed(status)) return false;
  document_failed(fmsg("register_unreadable", code, std::to_string(status).c_str(), 0));
  return true;
}

// Leaves the run with a register kind of 'N', 'P' or 'C' and its codes. A refused code falls back
// to normal instead of stopping here, but registers that could not be read also fail the document.
void vat_register(invoice_run& run) {
  if (!run.da0370_on) return;
  const char* code = run.head_x.vat_register;
  if (blank(code)) {
    register_to_normal(run);
  } else if (!tax_register_check(code, &run.vat_reg_row, 1, "NCP")) {
    // Told once the document's transaction has ended, as its other notices.
    if (!register_unreadable(code) && run.instant) tell_after_transaction_list("invalid_vat_reg", {code});
    register_to_normal(run);
  } else {
    // Kind and codes are copied out now because the check of the normal register below reads into
    // the same vat_reg_row.
    run.vat_reg_kind = run.vat_reg_row.type[0];
    copy_text(run.doc_vat_reg, run.vat_reg_row.register_code, 3);
    copy_text(run.doc_normal_reg, run.vat_reg_row.normal_reg, 3);
    // Registers of kind P and C name a normal register that must be valid too. If it is refused,
    // the document drops its own register as well and counts as normal.
    if (run.vat_reg_kind == 'P' || run.vat_reg_kind == 'C') {
      if (!tax_register_check(run.doc_normal_reg, &run.vat_reg_row, 0, "N")) {
        if (!register_unreadable(run.doc_normal_reg) && run.instant)
          tell_after_transaction_list("invalid_normal_reg", {run.doc_normal_reg});
        register_to_normal(run);
      }
    } else {
      // A normal register needs no companion, so doc_normal_reg is emptied while doc_vat_reg keeps
      // its code.
      run.vat_reg_kind = 'N';
      run.doc_normal_reg[0] = '\0';
    }
  }
  // The register rows of this code base carry no nominal code of their own:
  // VAT of every register posts to the run's VAT nominal code.
  copy_text(run.vat_nl_code, run.vat_nl_default, sizeof run.vat_nl_code - 1);
  // The company replaces the first character of the nominal code: with company 'B', "A100" becomes
  // "B100". A blank company leaves the code as it is.
  if (run.company != ' ') run.vat_nl_code[0] = run.company;
}

// Clears what the previous document built up in the run: totals, ledger and analysis rows, work
// table and VAT analysis. Anything new that is summed per document needs its reset here, or it
// carries over into the next one.
void empty_totals_and_rows(invoice_run& run) {
  run.sl_inv_seq = 0;
  run.doc_page = 0;
  run.total_weight = run.inv_cost = run.inv_gross = run.inv_vat = run.inv_goods = 0;
  if (run.da0370_on) run.contra_total = 0;
  run.inv_excise_base = run.inv_excise = 0;
  sl_row_analysis_reset(run.sl_inv_row, run.cos_mode, run.def_vat_code);
  if (SysKeyYes("PR_INSTAL", "10")) sl_row_projects_reset(run.sl_proj_row);
  if (UsingDA0476()) tfa_flags_clear(run.tfa_row);
  std::memset(run.nl_anal_row, 0, sizeof run.nl_anal_row);
  if (ec_trade_active() == -1) reset_ec_code_pairs(run.ec_code_pairs, run.cos_mode);

  // A negative handle means there is no work table to clear.
  if (run.h_work >= 0) {
    char key[121] = {};
    char row[work_row_length];
    // The rows a previous document left go: the table is placed at its start.
    if (document_placed(dbi_read(run.h_work, readmode::exact, key, 1, lockflag::none, nullptr, 0), "the run's work table")) {
      int status;
      // Each row is read with a lock and then erased, until a read returns a negative status. That
      // may be the end of the table or a failure, which row_read below sorts out. After a failed
      // erase the status is not negative, so the document is not reported twice.
      while ((status = ARead(run.h_work, readmode::next, key, 1, lockflag::lock, row, work_row_length)) >= 0) {
        if (AErase(run.h_work) < 0) {
          document_failed("the run's work table could not be cleared");
          break;
        }
      }
      // A read that failed leaves rows of a previous document behind.
      if (status < 0) row_read(status, "the run's work table");
    }
  }

  for (vat_analysis_entry& entry : run.vat_analysis) {
    entry = vat_analysis_entry{};
    // An entry without a VAT code carries '}', a character that comes after all digits and letters
    // in ASCII.
    entry.code[0] = '}';
  }
}

// Cuts an account to nine characters and the terminator; out must have room for ten bytes.
void account_of(char* out, const char* account) { std::snprintf(out, 10, "%.9s", account); }

// DA0689: the six registration texts of an account's extension into one
// half of the document's registrations (0 the invoice account's, 6 the
// delivery customer's).
void registrations_to(invoice_run& run, int first, const slcust_xstruct& x) {
  const char* const texts[6] = {x.cst_reg_no, x.cst_reg_date, x.sst_reg_no, x.sst_reg_date, x.et_reg_no, x.et_reg_date};
  const std::size_t sizes[6] = {sizeof x.cst_reg_no, sizeof x.cst_reg_date, sizeof x.sst_reg_no,
                                sizeof x.sst_reg_date, sizeof x.et_reg_no, sizeof x.et_reg_date};
  for (int i = 0; i < 6; ++i) copy_text(run.doc_registrations[first + i], texts[i], sizes[i]);
}

// Reads up to four accounts in turn into run.cust: the addressed one, the order's customer, the
// statement account and the invoice account. The order of the steps matters, as each takes its
// values from the account read last. On return run.cust holds whichever was read last.
void customer_and_addresses(invoice_run& run) {
  ophead_rec& head = run.head;
  run.doc_addresses = doc_print_rec{};
  run.doc_addresses.read_customer = run.is_credit;
  doc_addresses_load(&head, &run.doc_addresses);

  char customer[10], statement[10], invoice[10], addressed[10];
  account_of(customer, head.customer);
  account_of(statement, head.customer_stat);
  account_of(invoice, head.customer_inv);
  // The statement account comes before the invoice account, and the order's customer is used when
  // both are blank. This account supplies the VAT registration and exemption texts.
  account_of(addressed, !blank(statement) ? statement : !blank(invoice) ? invoice : customer);

  const bool registrations = UsingDA0689();
  slcust_xstruct customer_x{};
  // The order's customer is read with its registrations, whichever read it is.
  bool found = read_into_cust(run, addressed,
                              registrations && std::strcmp(addressed, customer) == 0 ? &customer_x : nullptr);
  if (found) {
    copy_text(run.cust_vat_reg, run.cust.registration, 16);
    copy_text(run.cust_vat_exempt, reinterpret_cast<const char*>(&run.cust) + slcust_vat_exemption, 16);
  } else {
    run.cust_vat_reg[0] = run.cust_vat_exempt[0] = '\0';
  }
  // A second read is needed only when another account was addressed. From here found and run.cust
  // refer to the order's customer.
  if (std::strcmp(addressed, customer) != 0)
    found = read_into_cust(run, customer, registrations ? &customer_x : nullptr);
  if (found) {
    if (registrations) registrations_to(run, 6, customer_x);
    run.doc_addresses.customer = run.cust;
  }
  // In tax_addresses, entry 1 belongs to the order's customer, 2 to the invoice account and 0 to
  // the statement account.
  if (UsingDA0263()) invoice_tax_address(run, customer, head.address, run.tax_addresses[1]);

  // The order's own address stands as the invoice address until the invoice account is read
  // further down.
  for (int i = 0; i < 5; ++i) copy_text(run.inv_address[i], head.address[i], 33);
  if (UsingDA0820()) copy_text(run.inv_postcode, run.head_x.postcode, 33);
  // Blank means home currency, so a document whose account is not found goes through
  // document_currency without conversion.
  std::snprintf(run.doc_curr, sizeof run.doc_curr, "   ");

  statement_block& block = run.stmt_block;
  const bool own_statement = !blank(statement) && std::strcmp(statement, customer) != 0;
  // Only a statement account that differs from both the order's customer and the invoice account
  // has to be read for its address.
  if (own_statement && !blank(invoice) && std::strcmp(statement, invoice) != 0) {
    found = read_into_cust(run, statement);
    copy_text(block.account, statement, 10);
    copy_text(block.lines[0], run.cust.name, 33);
    for (int i = 0; i < 4; ++i) copy_text(block.lines[i + 1], run.cust.address[i], 33);
    copy_text(block.postcode, run.cust.postcode, 33);
  } else if (own_statement) {
    copy_text(block.account, invoice, 10);
    for (int i = 0; i < 5; ++i) copy_text(block.lines[i], run.inv_address[i], 33);
    copy_text(block.postcode, run.inv_postcode, 33);
  } else {
    copy_text(block.account, customer, 10);
    for (int i = 0; i < 5; ++i) copy_text(block.lines[i], head.address[i], 33);
    if (UsingDA0820())
      copy_text(block.postcode, run.head_x.postcode, 33);
    else
      block.postcode[0] = '\0';
  }
  // The currency is that of the statement account if it was read just above, otherwise that of the
  // order's customer. It must be taken before the invoice account replaces run.cust. An account
  // without a currency gets the base currency, which document_currency later turns into blanks.
  if (found) {
    if (blank(run.cust.currency))
      copy_text(run.doc_curr, SysKeyValue("BASECURR", "10"), 3);
    else
      copy_text(run.doc_curr, run.cust.currency, 3);
  }

  slcust_xstruct invoice_x{};
  if (!blank(invoice) && read_into_cust(run, invoice, registrations ? &invoice_x : nullptr)) {
    // Has to come before the address lines are copied, because they are taken from the run.cust it
    // is given.
    if (!UsingDA0820()) postcode_address(&run.cust, "OP");
    if (registrations) registrations_to(run, 0, invoice_x);
    copy_text(run.inv_address[0], run.cust.name, 33);
    for (int i = 0; i < 4; ++i) copy_text(run.inv_address[i + 1], run.cust.address[i], 33);
    if (UsingDA0820()) copy_text(run.inv_postcode, run.cust.postcode, 33);
  }

  if (UsingDA0263()) {
    // Done last, when the invoice and statement addresses have their final lines.
    if (!blank(invoice)) invoice_tax_address(run, invoice, run.inv_address, run.tax_addresses[2]);
    if (!blank(statement)) invoice_tax_address(run, statement, block.lines, run.tax_addresses[0]);
  }
}

}  // namespace

// The steps build on each other: customer_and_addresses sets the currency code that
// document_currency needs, and document_currency rewrites the header's effective date, which the
// numbering reads first. No result is tested between steps, so a document left without a number
// still passes through the rest.
void start_invoice(invoice_run& run, double credit_rate) {
  invoice_reference_assign(run);
  document_dates(run);
  vat_register(run);
  empty_totals_and_rows(run);
  customer_and_addresses(run);
  // The home currency's formats and decimals are the default. document_currency replaces them only
  // when it finds a conversion or rate, so they must be set before it runs.
  std::snprintf(run.doc_fmt, sizeof run.doc_fmt, "%s", run.loc_fmt);
  std::snprintf(run.doc_fmt_left, sizeof run.doc_fmt_left, "%s", run.loc_fmt_left);
  run.doc_dec = run.local_dec;
  if (UsingDA0659()) {
    alt_curr_print_list(&run.head_x, 'P', 0);
    alt_curr_print_list(&run.head, 'I', 0);
  } else {
    alt_curr_print_list("", 'N', 0);
  }
  document_currency(run, credit_rate);
  // Uses the category of the account that customer_and_addresses left in run.cust, which is the
  // invoice account when the order names one that is on file.
  if (LegalPaperMode()) contra_codes_load(run, run.cust.category);
}
