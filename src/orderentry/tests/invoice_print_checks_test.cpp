// What invoice entry checks before a document in status "7" prints: the
// VAT register and effective dates (DA0789), the rate of the customer's
// alternative currency (DA0659), and the company letter of the print batch
// in a ledger shared by several companies, shown end to end through F10;
// and the completion menu's F10 key and hold flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderentry/invoice/invoice_completion.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/invoice/print/invoice_print_step.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// The day the checks run on.
struct FixedDay {
  FixedDay() {
    setenv("CYCLOR_NOW", "2025-03-10 10:00:00", 1);
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
  }
  ~FixedDay() { unsetenv("CYCLOR_NOW"); }
};

invoice_document document_of(const char* status, const char* effective, const char* vat_register,
                             const char* payment_type) {
  invoice_document document;
  std::snprintf(document.header.order_no, sizeof document.header.order_no, "000011");
  std::snprintf(document.header.customer, sizeof document.header.customer, "C1");
  std::snprintf(document.header.status, sizeof document.header.status, "%s", status);
  std::snprintf(document.header.effective_date, sizeof document.header.effective_date, "%s", effective);
  std::snprintf(document.extension.vat_register, sizeof document.extension.vat_register, "%s", vat_register);
  std::snprintf(document.extension.payment_category, sizeof document.extension.payment_category, "%s",
                payment_type);
  return document;
}

}  // namespace

TEST(InvoicePrintChecks, RegisterAndEffectiveDatesDecideWhetherADocumentPrints) {
  // Register R1 closed up to 28/02/25; invoices refuse an effective date
  // before the document date; letters were last dated 12/03/25. Payment
  // method LC pays by letters, CA does not.
  const FixedDay day;
  fixture::RunCompany company(R"(
table cevregc.m
row
  register_code "R1"
  closing_date "28/02/25"
table cedoctype
row
  doc_type "012"
  eff_date_rule "1"
row
  doc_type "005"
  eff_date_rule "1"
  last_eff_date "12/03/25"
table slpaym.m
row
  method "LC"
  description "Letter of credit"
  letters_flag "Y"
row
  method "CA"
  description "Cash"
  letters_flag "N"
table slcust.m
row
  customer "C1"
)",
                              "print-register", {"DA0789"},
                              "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  // The registers are kept in company 01's tables: the test's company is 01.
  const std::string kept_company = Get_wdname();
  std::snprintf(Get_wdname(), 16, "01");
  struct Case {
    const char* status;
    const char* effective;
    const char* vat_register;
    const char* payment_type;
    bool prints;
    const char* shown;
  };
  const Case cases[] = {
      {"7", "15/02/25", "R1", "CA", false, "R1"},         // register closed for the date
      {"7", "10/03/25", "R1", "CA", true, nullptr},       // after its closing date
      {"7", "01/03/25", "", "CA", false, "01/03/25"},     // before the document date
      {"7", "", "", "CA", true, nullptr},                 // blank: today's
      {"7", "11/03/25", "", "LC", false, "12/03/25"},     // letters dated later already
      {"7", "12/03/25", "", "LC", true, nullptr},
      {"8", "01/03/25", "R1", "LC", true, nullptr},       // an invoiced document is not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.effective + " " + c.vat_register + " " + c.payment_type);
    const std::size_t before = company.capture().size();
    EXPECT_EQ(print_register_checks_pass(document_of(c.status, c.effective, c.vat_register, c.payment_type)),
              c.prints);
    const std::string shown = company.capture().substr(before);
    if (c.shown) {
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
  }
  std::snprintf(Get_wdname(), 16, "%s", kept_company.c_str());
}

TEST(InvoicePrintChecks, APrintRateThatCannotBeFixedStopsThePrintAndKeepsTheDocumentsConversion) {
  // C1, in dollars, shows its amounts again in euros; there is no rate
  // between them.
  const FixedDay day;
  fixture::RunCompany company(std::string(ledger_currency) + R"(row
  0 "     EUR  "
  11 "Euro"
  79 2
row
  0 "     USD  "
  11 "Dollar"
  79 2
table cencure.m
row
  cencur_key "EURUSD"
  currency_pair_key "EURUSD"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system OPPARTREL "NO"
table cerate.m
table slcust.m
table slcusteu.m
table ophead.m
table opheadeu.m
)",
                              "print-rate", {"DA0659"}, "<ENTER>\n<ENTER>\n");
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", "C1");
  std::snprintf(customer.currency, sizeof customer.currency, "USD");
  slcust_xstruct customer_extension{};
  std::snprintf(customer_extension.alt_currcode, sizeof customer_extension.alt_currcode, "EUR");
  FXSelect(slcust_file_no, 891);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &customer, &customer_extension, 0, sizeof customer,
                       sizeof customer_extension),
            1);
  invoice_document document = document_of("7", "15/01/25", "", "");
  std::snprintf(document.header.order_no, sizeof document.header.order_no, "%-10.10s", "000011");
  std::snprintf(document.header.customer, sizeof document.header.customer, "%-8.8s", "C1");
  ASSERT_TRUE(FileWrite(ophead_file, 2, &document.header, 0));

  std::snprintf(current_conversion.target_currency, sizeof current_conversion.target_currency, "GBP");
  std::snprintf(current_conversion.source_currency, sizeof current_conversion.source_currency, "USD");
  current_conversion.exchange_rate1 = 2;
  EXPECT_FALSE(print_rate_fixed(document));
  EXPECT_NE(company.capture().find("000011"), std::string::npos) << company.capture();
  EXPECT_STREQ(current_conversion.source_currency, "USD");
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 2);
  // Invoiced documents keep the rate they printed with.
  document.header.status[0] = '8';
  EXPECT_TRUE(print_rate_fixed(document));
}

// With several companies sharing the ledger, F10 on a new invoice of C1
// prints it in the instant batch with C1's company letter, "SICNST", which
// the invoice run takes as its own.
TEST(InvoicePrintChecks, ACompanysInvoicePrintsInItsLetteredBatch) {
  const fixture::RunCompany company(price_list_company(R"(
system OPINDEMAND "NOUPDATE"
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
system OPINSTINV "YES"
system OPIBATCH "SIINST"
system SLMULTCOMP "YES"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system WORKDD "wk/"
system SPOOLDD "spool/"
system FINPERCAL ""
system SO_INSTAL "NO"
system CK_INSTAL "YES"
table opserv.m
table slinv.m
)"),
                                    "print-company");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun run = invoice_entry(
      company, "I",
      "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(header.status, "8") << run.capture;
  // The menu comes back after the print offering the reprint.
  EXPECT_TRUE(shows(run, "F10 Reprint invoice")) << run.capture;
  const std::vector<slinv_rec> ledger_rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(ledger_rows.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(ledger_rows[0].batch, 6), "SICNST");
}

// With DA0789 an invoice whose effective date lies before today, where
// invoices refuse such a date, is not printed: F10 shows the refusal and
// leaves the menu with the document still at "7".
TEST(InvoicePrintChecks, F10OnADocumentWithARefusedEffectiveDatePrintsNothing) {
  // 000011 is stored with its effective date 01/03/25, in the calendar's
  // period 03 of 2025.
  std::string text = price_list_company(R"(
system OPINDEMAND "NOUPDATE"
system OPINSTINV "YES"
system OPIBATCH "SIINST"
system WORKDD "wk/"
system SPOOLDD "spool/"
table slinv.m
table cedoctype
row
  doc_type "012"
  eff_date_rule "1"
system FINPERCAL "FIN"
table cecaldr.m
row
  0 "FIN       202503"
  17 "FIN       "
  27 "20250301"
row
  0 "FIN       202504"
  17 "FIN       "
  27 "20250401"
)");
  const std::string stored = "  order_no \"000011\"\n";
  text.replace(text.find(stored), stored.size(), stored + "  976 \"01/03/25\"\n  519 \"01/03/25\"\n  541 \"N\"\n  545 \"Y\"\n  747 \"N\"\n");
  const fixture::RunCompany company(text, "print-refused", {"DA0789"});
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "F10 Print invoice")) << run.capture;
  EXPECT_TRUE(shows(run, "The effective date 01/03/25 is before the document date 10/03/25")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000011", &header, &extension));
  EXPECT_STREQ(header.status, "7");
  EXPECT_TRUE(fixture::rows_of<slinv_rec>(company.file("sl/slinv.m")).empty());
}

// The F10 key of the completion menu by instant invoicing, the document's
// kind and status, its consolidation and, with "OPSHIPINV" "YES", its
// ship-note flag; and the hold flag each key leaves.
TEST(InvoicePrintChecks, F10IsOfferedByStatusKindAndShipNote) {
  const fixture::RunCompany company("system OPSHIPINV \"YES\"\n", "print-key");
  const unsigned invoice = order_mode::direct_invoice | order_mode::invoice;
  const unsigned credit = order_mode::direct_invoice | order_mode::credit_note;
  const unsigned reclaim = credit | order_mode::returned_goods;
  struct Case {
    bool instant;
    unsigned mode;
    const char* status;
    const char* ship_flag;
    const char* consolidated;
    const char* key;
  };
  const Case cases[] = {
      {true, invoice, "7", "N", "", "f10_print_invoice"},
      {true, invoice, "7", "P", "", "f10_print_invoice"},
      {true, invoice, "7", "Y", "", nullptr},  // its ship note first
      {true, credit, "7", "N", "", "f10_print_crednote"},
      {true, reclaim, "7", "N", "", "f10_print_reclaim"},
      {true, invoice, "8", "Y", "", "f10_reprint_invoice"},
      {true, invoice, "8", "N", "C000000001", nullptr},  // a consolidated invoice
      {true, invoice, "C", "N", "", "f10_reprint_invoice"},
      {true, reclaim, "8", "N", "", "f10_reprint_reclaim"},
      {false, invoice, "7", "N", "", nullptr},
      {false, invoice, "8", "N", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.ship_flag + " " + std::to_string(c.mode));
    invoice_entry_run run;
    run.settings.instant_invoicing = c.instant;
    ophead_rec header{};
    std::snprintf(header.status, sizeof header.status, "%s", c.status);
    std::snprintf(header.ship_flag, sizeof header.ship_flag, "%s", c.ship_flag);
    std::snprintf(header.consol_ord, sizeof header.consol_ord, "%s", c.consolidated);
    const char* key = completion_print_key(run, c.mode, header);
    EXPECT_EQ(std::string(key ? key : "-"), std::string(c.key ? c.key : "-"));
  }
  EXPECT_EQ(completion_hold_flag('7', fkey::abandon), 'H');
  EXPECT_EQ(completion_hold_flag('7', fkey::accept), '\0');
  EXPECT_EQ(completion_hold_flag('7', fkey::f10), '\0');
  EXPECT_EQ(completion_hold_flag('8', fkey::abandon), '\0');
}

// A suspended invoice read again keeps its hold flag when suspended again
// (F1) and loses it when confirmed (F9) at the completion menu.
TEST(InvoicePrintChecks, ConfirmingASuspendedInvoiceClearsItsHold) {
  struct Case {
    const char* key;
    const char* hold;
  };
  for (const Case& c : {Case{"<F9>", ""}, Case{"<F1>", "H"}}) {
    SCOPED_TRACE(c.key);
    std::string text = company_text("system OPINDEMAND \"NOUPDATE\"\n");
    const std::string stored = "  order_no \"000011\"\n";
    text.replace(text.find(stored), stored.size(),
                 stored + "  340 \"H\"\n  519 \"01/03/25\"\n  541 \"N\"\n  545 \"Y\"\n  747 \"N\"\n");
    const fixture::RunCompany company(text, "completion-hold");
    const fixture::ProgramRun run =
        invoice_entry(company, "I", std::string("000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n") + c.key + "\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "F9 Confirm")) << run.capture;
    ophead_rec header{};
    ophead_xstruct extension{};
    ASSERT_TRUE(read_header("000011", &header, &extension));
    EXPECT_STREQ(header.status, "7");
    EXPECT_STREQ(header.hold_indicator, c.hold) << run.capture;
  }
}
