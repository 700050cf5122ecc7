// Cash-book documents of a bank in another currency under the conversion
// records (DA0659): each document keeps the conversion of its effective
// date and posts at it, and what the nominal ledger, the bank and the VAT
// register receive agrees with the transfer rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/transfer_rows.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_run.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tax/registers/vat_register_rows.h"

namespace {

using cash_book_fixture::CashBookCompany;
using cash_book_fixture::screens_tail;

// A bank in dollars on nominal 10-6000-20, the nominal ledger posted.
class DollarCashBook : public CashBookCompany {
 public:
  explicit DollarCashBook(const char* tag)
      : CashBookCompany(tag,
                        std::string(cash_book_fixture::cash_book_nominal_ledger) + cash_book_fixture::dollar_tables +
                            "system STVALDEC \"2\"\ntable cbbatche.m\ntable nltrane.m\n",
                        {"DA0659"}) {
    EXPECT_EQ(SysKeyPut("NL_INSTAL", "YES"), -1);
    cbbank_rec dollars{};
    std::snprintf(dollars.account, sizeof dollars.account, "%-17.17s", "BANK2");
    std::snprintf(dollars.name, sizeof dollars.name, "Dollar account");
    std::snprintf(dollars.currency, sizeof dollars.currency, "USD");
    std::snprintf(reinterpret_cast<char*>(&dollars) + 246, 17, "%-16.16s", "10-6000-20");
    EXPECT_EQ(cbbank_write(&dollars, 0, 0), 1);
    FileCloseAll();
  }
};

// Document R1 of payee S1 in batch 00000001: its header row's key.
std::string currency_document_key() {
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  return key;
}

std::string currency_text(const char* format, double first, double second, const std::string& code = "") {
  char text[96];
  std::snprintf(text, sizeof text, format, code.c_str(), first, second);
  return text;
}

// Every row of a table as "code local bank" texts, sorted.
std::vector<std::string> euro_transfer_rows(const CashBookCompany& company, std::vector<cbnlpte_rec>* rows) {
  std::vector<std::string> seen;
  const int handle = dbi_open(company.file("cb/cbnlpte.m").c_str(), 0, 0, 0);
  if (handle < 0) return seen;
  cbnlpte_rec row{};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &row, sizeof row)) {
    rows->push_back(row);
    seen.push_back(currency_text("%s %.2f %.2f", row.row.local_amount, row.row.bank_amount,
                                 field_text(row.row.key + 16, 16)));
  }
  dbi_close(handle, 0);
  std::sort(seen.begin(), seen.end());
  return seen;
}

std::vector<std::string> nominal_transactions() {
  std::vector<std::string> seen;
  const int handle = FileHandle(nltran_file, 0);
  if (handle < 0) return seen;
  char row[nltran_row_size + 64] = {};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, row, nltran_row_size); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, row, nltran_row_size)) {
    double base = 0, currency = 0;
    std::memcpy(&base, row + nltran_at::base, sizeof base);
    std::memcpy(&currency, row + nltran_at::currency_amount, sizeof currency);
    seen.push_back(currency_text("%s %.2f %.2f", base, currency, field_text(row + nltran_at::account_code, 16)));
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

const char* const currency_entry_keys =
    "<F6>\nC<F9>\n<F9>\nBANK2<F9>\n"
    "R1\nS1\nSupplier One<F9>\n<F9>\n100.00<F9>\n"
    "10-4000-20\n<ENTER>\n100.00\nG\nZ<F9>\n<F1>\n"  // the document is saved
    "<F1>\n<F1>\n";
const char* const currency_posting_keys = "<F4>\n<F9>\n700<F9>\n<F9>\n<F1>\n<F1>\n";

TEST(CashBookCurrency, ADocumentPostsAtTheConversionItKeeps) {
  DollarCashBook company("cash_book_currency_posting");
  const fixture::ProgramRun entered = company.run("P", currency_entry_keys);
  ASSERT_EQ(entered.status, 0) << screens_tail(entered);

  // The document keeps the conversion of its effective date from the rate
  // tables: dollars times 2 make pounds.
  cbbatch_rec header{};
  cbbatch_xstruct extension{};
  ASSERT_EQ(batch_row_read(currency_document_key().c_str(), &header, &extension, 0), 1);
  EXPECT_DOUBLE_EQ(extension.exrate1, 2.0);
  EXPECT_STREQ(extension.exop1, "*");
  // The rates it is posted at are its own, whatever the tables say by then.
  extension.exrate1 = 2.5;
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(batch_row_store(&header, &extension), 1);
  ASSERT_GE(dbi_commitx(), 0);
  FileCloseAll();

  const fixture::ProgramRun posted = company.run("P,00000001", currency_posting_keys);
  ASSERT_EQ(posted.status, 0) << screens_tail(posted);
  EXPECT_EQ(batch_marker_status("00000001"), 'y') << screens_tail(posted);

  std::vector<cbnlpte_rec> rows;
  EXPECT_EQ(euro_transfer_rows(company, &rows),
            (std::vector<std::string>{"10-4000-20 250.00 100.00", "10-6000-20 -250.00 -100.00"}));
  for (const cbnlpte_rec& row : rows) {
    EXPECT_DOUBLE_EQ(row.rate, 2.5);  // the euro block: the document's rates
    EXPECT_STREQ(row.rate_operator, "*");
    EXPECT_DOUBLE_EQ(row.row.rate, 2.5);
    EXPECT_EQ(field_text(row.row.currency, sizeof row.row.currency), "USD");
  }
  // The nominal ledger took the same amounts from the posting file, which
  // carried the rates on each line's " EMU" line.
  EXPECT_EQ(nominal_transactions(),
            (std::vector<std::string>{"4000-20 250.00 100.00", "6000-20 -250.00 -100.00"}));
  // The bank's transaction is in its own currency.
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_DOUBLE_EQ(transaction.amount, -100.0);  // a payment: it leaves the bank
  // The VAT register's base amounts are at the document's rates as well.
  cevatreg_rec entry{};
  char entry_key[121] = "";
  ASSERT_EQ(FileRead(cevatreg_file, 0, "F", 1, entry_key, 0, &entry, 0), 1);
  EXPECT_DOUBLE_EQ(entry.netbase, 250.0);
  EXPECT_DOUBLE_EQ(entry.nettran, 100.0);
}

TEST(CashBookCurrency, ADocumentWithoutRatesTakesTheBatchsAndTheRunsConversionStands) {
  DollarCashBook company("cash_book_currency_rates");
  cash_book_run run;
  run.currency = "USD";
  run.settings.currency_type = "01";
  run.settings.base_currency = "GBP";
  run.settings.local_decimals = 2;
  ASSERT_EQ(cash_book_conversion_dated(run, "25", "01", "15/01/25", &run.conversion), 0);
  EXPECT_DOUBLE_EQ(run.conversion.exchange_rate1, 2.0);

  // What the run had built before is left as it was.
  current_conversion = currency_conversion{};
  std::snprintf(current_conversion.target_currency, sizeof current_conversion.target_currency, "EUR");
  cbbatch_xstruct extension{};
  extension.exrate1 = 4;
  std::snprintf(extension.exop1, sizeof extension.exop1, "/");
  const currency_conversion own = cash_book_document_conversion(run, extension, "15/01/25");
  EXPECT_DOUBLE_EQ(cash_book_local_amount(run, 100, &own), 25.0);
  // Saved before the rates were kept: the batch's, never a rate of 1.
  const currency_conversion none = cash_book_document_conversion(run, cbbatch_xstruct{}, "15/01/25");
  EXPECT_DOUBLE_EQ(cash_book_local_amount(run, 100, &none), 200.0);
  EXPECT_STREQ(current_conversion.target_currency, "EUR");
  // A currency with no rate in the tables fails and converts at 1.
  run.currency = "CHF";
  EXPECT_NE(cash_book_conversion_dated(run, "25", "01", "15/01/25", &run.conversion), 0);
  EXPECT_STREQ(current_conversion.target_currency, "EUR");
  current_conversion = currency_conversion{};
}

// The cash book's currency type and base currency must be on file: a run
// without them could not convert a bank's amounts (they would be posted as
// nothing), so it ends before it asks for a batch.
TEST(CashBookCurrency, AnUnknownCurrencyTypeOrBaseCurrencyEndsTheRun) {
  const struct {
    const char* tag;
    const char* settings;
    const char* shown;
  } cases[] = {
      {"cash_book_currency_no_type", "system BASECURR \"GBP\"\nsystem CBCURRTYPE \"07\"\n",
       "The ledger's currency type is not valid"},
      {"cash_book_currency_no_base", "system BASECURR \"EUR\"\nsystem CBCURRTYPE \"01\"\n",
       "The base currency is not valid"},
      {"cash_book_currency_blank_base", "system CBCURRTYPE \"01\"\n", "The base currency is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string currency = std::string(c.settings) +
                                 "table cencur.m\nrow\nto_currency \"GBP\"\ndecimals 2\nrow\ncurrency_type \"01\"\n";
    CashBookCompany company(c.tag, "", {"DA0659"}, currency);
    const fixture::ProgramRun run = company.run("P", "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n<F1>\n<F1>\n");
    EXPECT_EQ(run.status, exit_status::failed) << screens_tail(run);
    EXPECT_NE((run.capture + run.output).find(c.shown), std::string::npos) << screens_tail(run) << run.output;
    EXPECT_EQ(run.capture.find("Main account"), std::string::npos) << screens_tail(run);
  }
}

}  // namespace
