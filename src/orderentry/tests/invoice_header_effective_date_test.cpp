// The effective date of invoice entry's header form, through the program:
// its short name and period, the posting periods allowed, the order of
// effective dates of invoices, and the document's rate at that date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/pricing/reference/effective_dates.h"

namespace {

using namespace invoice_entry_company;

// US dollars with a rate per period: 2 in period 01 of 2025, 4 in period
// 02; the monthly calendar "FIN" of 2025 and January 2026.
std::string dollar_rows() {
  std::string rows = R"(row
  0 "     USD  "
  11 "US Dollar"
  79 2
row
  0 "GBP25USD01"
  11 "US Dollar"
  43 "*"
  77 "P"
  79 2
table cerate.m
row
  0 "GBP25USD01        01"
  21 2.0
row
  0 "GBP25USD01        02"
  21 4.0
system FINPERCAL "FIN"
table cecaldr.m
)";
  // The calendar runs to January 2026: the row of February closes it.
  for (int month = 1; month <= 14; ++month) {
    char period[160];
    const int year = month > 12 ? 2026 : 2025;
    const int number = month > 12 ? month - 12 : month;
    std::snprintf(period, sizeof period, "row\n  0 \"FIN       %04d%02d\"\n  17 \"FIN       \"\n  27 \"%04d%02d01\"\n",
                  year, number, year, number);
    rows += period;
  }
  return rows;
}

// A new invoice for the customer with the short name, effective date and
// rate-at-date answer typed on form "main", then F9; whatever is shown is
// left with F1 until the run ends.
std::string new_invoice(const char* customer, const char* short_name, const char* date, const char* at_date) {
  const std::string name = *short_name ? short_name : "<ENTER>";
  return std::string("<F6>\n<ENTER>\n<ENTER>\n<ENTER>\n") + customer + "\n<ENTER>\n<ENTER>\n" + name + "\n" + date +
         "\n" + at_date + "<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n";
}

}  // namespace

TEST(InvoiceHeaderEffectiveDate, TheDocumentRateIsTakenAtTheEffectiveDateWhenAsked) {
  struct Case {
    const char* date;
    const char* at_date;
    const char* expected;
  };
  // The limit of 1000 is shown in dollars: at today's ledger period 01
  // (rate 2) unless the rate of the effective date is asked for.
  const Case cases[] = {
      {"15/02/25", "Y", "250.00"},
      {"15/02/25", "N", "500.00"},
      {"15/01/25", "Y", "500.00"},
      // Period 01 of 2026 has no rate: refused rather than taken at today's.
      {"15/01/26", "Y", "No exchange rate for year 26, currency USD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.at_date);
    const fixture::RunCompany company(company_text_with_currencies(dollar_rows()), "ie-eff-rate");
    const fixture::ProgramRun run = invoice_entry(company, "I", new_invoice("USDC", "", c.date, c.at_date));
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, c.expected)) << run.capture;
  }
}

TEST(InvoiceHeaderEffectiveDate, ShortNameAndPeriodOfTheDateAreChecked) {
  struct Case {
    const char* short_name;
    const char* date;
    const char* expected;
  };
  const Case cases[] = {
      {"XYZ", "15/02/25", "Transaction short name XYZ is not in the transfer settings"},
      {"", "15/02/24", "The effective date lies in no period"},
      // Accepted: the period and the widened year are shown.
      {"", "15/02/25", "2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.short_name) + " " + c.date);
    const fixture::RunCompany company(company_text_with_currencies(dollar_rows()), "ie-eff-period");
    const fixture::ProgramRun run = invoice_entry(company, "I", new_invoice("C1", c.short_name, c.date, ""));
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, c.expected)) << run.capture;
  }
}

TEST(InvoiceHeaderEffectiveDate, WithBothLedgersTheDateMustLieInAPostingPeriod) {
  // Both ledgers installed and no range for the user group: only the
  // ledger's current period 01 of 2025 may be posted.
  std::string text = company_text_with_currencies(dollar_rows(), "system SL_INSTAL \"YES\"\n");
  const std::string nominal_off = "system NL_INSTAL \"NO\"";
  text.replace(text.find(nominal_off), nominal_off.size(), "system NL_INSTAL \"YES\"");
  // The ledger holds the default accounts of lines, which the run checks first.
  text += "system NLCODESTR \"4\"\nsystem NLCCSTR \"\"\nsystem NLACSTR \"\"\n"
          "system OPNLGDS \"4000\"\nsystem OPNLDISC \"4000\"\n"
          "table nlcode.m\ntable nlmast.m\nrow\n  code \"4000\"\n";
  for (const auto& [date, refused] : {std::pair{"15/02/25", true}, std::pair{"15/01/25", false}}) {
    SCOPED_TRACE(date);
    const fixture::RunCompany company(text, "ie-eff-posting");
    const fixture::ProgramRun run = invoice_entry(company, "I", new_invoice("C1", "", date, ""));
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "Periods from 2501 to 2501 may be posted"), refused) << run.capture;
  }
}

TEST(InvoiceHeaderEffectiveDate, WithoutVpnInvoicesKeepTheirEffectiveDatesInOrder) {
  struct Case {
    const char* argument;
    const char* date;
    bool refused;
    const char* recorded;
  };
  // The last effective date of invoices is 01/03/25.
  const Case cases[] = {
      {"\"I NO_VPN\"", "20/02/25", true, "01/03/25"},
      {"\"I NO_VPN\"", "05/03/25", false, "05/03/25"},
      // Without the option the rules of document types do not apply.
      {"I", "20/02/25", false, "01/03/25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.date);
    const fixture::RunCompany company(
        company_text_with_currencies(dollar_rows(), "table cedoctype.m\nrow\n  0 \"012\"\n  4 \"01/03/25\"\n"),
        "ie-eff-order", {"DA0789"});
    const fixture::ProgramRun run = invoice_entry(company, c.argument, new_invoice("C1", "", c.date, ""));
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "is before the last one used, 01/03/25"), c.refused) << run.capture;
    char key[121] = "012";
    cedoctype_rec row{};
    ASSERT_TRUE(FileRead(cedoctype_file, 3, "D", 1, key, 0, &row, 0));
    EXPECT_STREQ(row.last_date, c.recorded);
  }
}
