// Invoice entry's start and first stages: the settings (and a default VAT
// code that cannot be used) that stop a run, the
// settings held for line entry, the documents the number prompt's look-up
// and blank-number search offer, and the header's codes taken from the
// customer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace invoice_entry_company;

TEST(InvoiceEntryStart, ProductConversionsNeedMultipleUnitsOfSale) {
  struct Case {
    const char* units;
    bool refused;
  };
  for (const Case& c : {Case{"SELL", true}, Case{"NO", true}, Case{"MULTIPLE", false}, Case{"YES", false}}) {
    SCOPED_TRACE(c.units);
    const fixture::RunCompany company(
        company_text(std::string("system STPRODCONV \"YES\"\nsystem OPMULTUNIT \"") + c.units + "\"\n"),
        "ie-prodconv");
    const fixture::ProgramRun run = invoice_entry(company, "I", c.refused ? "<ENTER>\n" : "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "Product conversions (\"STPRODCONV\") need multiple units"), c.refused) << run.capture;
    EXPECT_EQ(shows(run, "Invoice number"), !c.refused) << run.capture;
  }
}

TEST(InvoiceEntryStart, AnUnusableDefaultVatCodeEndsTheRun) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {{"", "The default VAT code is blank"}, {"ZZZ", "The default VAT code ZZZ is not on file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const fixture::RunCompany company(company_text(""), "ie-default-vat");
    ASSERT_TRUE(fixture::put_syskey(company.file("sysdir.m"), "OPVATCODE", c.code));
    const fixture::ProgramRun run = invoice_entry(company, "I", "<ENTER>\n<F1>\n");
    EXPECT_TRUE(shows(run, c.message)) << run.output << run.capture;
    EXPECT_FALSE(shows(run, "Invoice number")) << run.capture;
  }
}

TEST(InvoiceEntryStart, SettingsForLineEntryAreHeldForTheRun) {
  struct Case {
    const char* settings;
    bool invoice_entry_settings::*flag;
  };
  const Case cases[] = {
      {"system OPORDMARG \"YES\"\n", &invoice_entry_settings::show_margin},
      {"system OPBACKORD \"YES\"\n", &invoice_entry_settings::back_orders},
      {"system OPVATAMEND \"YES\"\n", &invoice_entry_settings::vat_amend},
      {"system OPSHOWVAT \"YES\"\n", &invoice_entry_settings::show_vat},
      {"system OPALLCONF \"YES\"\n", &invoice_entry_settings::allow_conf},
      {"system OPWTCOST \"YES\"\n", &invoice_entry_settings::weighted_cost},
      {"system OPSAMESITE \"YES\"\n", &invoice_entry_settings::same_site},
      // Prices per pricing unit only with multiple units.
      {"system OPPLPRICE \"YES\"\nsystem OPMULTUNIT \"YES\"\n", &invoice_entry_settings::list_unit_price},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    {
      const fixture::RunCompany company(c.settings, "ie-settings-on");
      invoice_entry_settings settings;
      invoice_entry_settings_read(&settings);
      EXPECT_TRUE(settings.*c.flag);
    }
    {
      // "yes" is not "YES".
      std::string lower(c.settings);
      for (std::size_t at = lower.find("\"YES\""); at != std::string::npos; at = lower.find("\"YES\""))
        lower.replace(at, 5, "\"yes\"");
      const fixture::RunCompany company(lower, "ie-settings-off");
      invoice_entry_settings settings;
      invoice_entry_settings_read(&settings);
      EXPECT_FALSE(settings.*c.flag);
    }
  }
  const fixture::RunCompany company("system OPPLPRICE \"YES\"\nsystem OPMULTUNIT \"NO\"\n", "ie-settings-units");
  invoice_entry_settings settings;
  invoice_entry_settings_read(&settings);
  EXPECT_FALSE(settings.list_unit_price);
}

TEST(InvoiceEntryStart, TheNumberLookUpOffersTheDocumentsOfTheMode) {
  // F2, the number sequence, the first document offered, accepted.
  const std::string keys = "<F2>\n<F9>\n<F9>\n<F1>\n<F1>\n";
  {
    const fixture::RunCompany company(company_text(), "ie-lookup-invoices");
    const fixture::ProgramRun run = invoice_entry(company, "I", keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    // The invoice at "7" is taken for amendment.
    EXPECT_TRUE(shows(run, "First Customer")) << run.capture;
  }
  {
    const fixture::RunCompany company(company_text(), "ie-lookup-credit");
    const fixture::ProgramRun run = invoice_entry(company, "C", keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "CN000015")) << run.capture;
    EXPECT_FALSE(shows(run, "000017")) << run.capture;
  }
}

TEST(InvoiceEntryStart, TheBlankNumberSearchStartsAgainAfterTheLastDocument) {
  const fixture::RunCompany company(company_text(), "ie-search-round");
  // The one credit note's header, left with F1; the search then finds no
  // further one; the next search starts again and finds it.
  const fixture::ProgramRun run = invoice_entry(company, "C", "<F9>\n<F1>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  std::size_t shown = 0;
  for (std::size_t at = run.capture.find("Customer  C1"); at != std::string::npos;
       at = run.capture.find("Customer  C1", at + 1))
    ++shown;
  EXPECT_EQ(shown, 2u) << run.capture;
}

// A header that cannot be read stops the blank-number search with its
// status: it is no end of the documents (the search once found none there).
TEST(InvoiceEntryStart, AnUnreadableHeaderIsNoEndOfTheDocuments) {
  const fixture::RunCompany company(company_text(), "ie-search-unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("op/ophead.m"), "WHERE k1 = CAST('CN000015  ' AS BLOB)"), 1);
  const fixture::ProgramRun run = invoice_entry(company, "C", "<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_NE(run.capture.find("Unexpected status -9"), std::string::npos) << run.output << run.capture;
}

namespace {

constexpr int slcustc_file = 265;  // the customer's payment terms (DA0417)

// A new invoice of customer CODES stored and suspended.
const char* const stored_codes_invoice =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nCODES<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n";

}  // namespace

TEST(InvoiceEntryStart, ANewInvoiceTakesTheCustomersCodesByTheirPlaces) {
  struct Case {
    const char* feature;
    const char* category;      // header byte 336: the customer's byte 224 without DA0417
    const char* payment_type;  // extension byte 28: the customer's payment terms with DA0417
    const char* registration;  // the tax registration row (DA0418)
  };
  const Case cases[] = {
      // The customer's extension row is written by this process, which
      // holds its first answer for DA0417: that case comes first.
      {"DA0417", "", "LETR", nullptr},
      {"DA0418", "V", "", "ABN123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    const fixture::RunCompany company(
        company_text("table ophdaus.m\ntable opdtaus.m\ntable opheadc.m\ntable slcustc.m\n"), "ie-customer-codes",
        {c.feature});
    // Customer CODES: VAT code "V" (224), payment category "I" (226),
    // discount code "D1" (228), registration, payment terms "LETR".
    slcust_rec customer{};
    slcust_xstruct extension{};
    std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", "CODES");
    std::snprintf(customer.customer_inv, sizeof customer.customer_inv, "%-8.8s", "CODES");
    std::snprintf(customer.customer_stat, sizeof customer.customer_stat, "%-8.8s", "CODES");
    std::snprintf(customer.name, sizeof customer.name, "Codes Customer");
    set_row_text(customer.vat_code, "V");
    set_row_text(customer.payment_category, "I");
    set_row_text(customer.discount_code, "D1");
    set_row_text(customer.registration, "ABN123");
    customer.produce_invs[0] = 'Y';
    customer.comment_only[0] = 'N';
    set_row_text(extension.payment_category, "LETR");
    FXSelect(slcust_file_no, slcustc_file);
    ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &customer, &extension, 0, sizeof customer, sizeof extension), 1);

    const fixture::ProgramRun run = invoice_entry(company, "I", stored_codes_invoice);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    ophead_rec header{};
    ophead_xstruct stored{};
    ASSERT_TRUE(read_header("000021", &header, &stored)) << run.capture;
    EXPECT_STREQ(header.vat_exemption, "I");
    EXPECT_STREQ(header.credit_cat, c.category);
    EXPECT_STREQ(header.discount_code, "D1");
    EXPECT_STREQ(stored.payment_category, c.payment_type);
    char key[121] = "000021    ";
    ophdaus_rec row{};
    EXPECT_EQ(FileRead(ophdaus_file, 1, "D", 1, key, 0, &row, 0) != 0, c.registration != nullptr) << run.capture;
    if (c.registration) {
      EXPECT_STREQ(row.registration, c.registration);
    }
  }
}

TEST(InvoiceEntryStart, TheHeaderWarehouseMustBeOnFile) {
  struct Case {
    const char* warehouse;
    bool refused;
  };
  for (const Case& c : {Case{"ZZ", true}, Case{"01", false}}) {
    SCOPED_TRACE(c.warehouse);
    const fixture::RunCompany company(company_text(std::string("system OPSAMEWH \"COPY\"\n") + stock_p1_rows),
                                      "ie-header-warehouse");
    // New number; the customer, on through the alpha code, the site, the
    // short name, the effective date and its rate to the warehouse; F9.
    const fixture::ProgramRun run = invoice_entry(
        company, "I",
        std::string("<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n") +
            c.warehouse + "<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "Warehouse ZZ is not on file"), c.refused) << run.capture;
    EXPECT_EQ(shows(run, "Price date"), !c.refused) << run.capture;
  }
}

TEST(InvoiceEntryStart, TheCustomerOfAStoredDocumentIsOfferedUnlessForbidden) {
  // The invoice of C1 at "7"; STOP typed in the fourth field (the customer,
  // or the alpha code when the customer is not offered), then F9; or F2 on
  // the header, where the look-up (when offered) shows the customers and
  // the third, STOP, is chosen.
  const std::string typed = "000011<F9>\n<ENTER>\n<ENTER>\n<ENTER>\nSTOP<F9>\n<F1>\n<F1>\n<F1>\n";
  const std::string looked_up = "000011<F9>\n<F2>\n<DOWN><DOWN><F9>\n<F1>\n<F1>\n<F1>\n";
  struct Case {
    const char* setting;
    const std::string& keys;
    bool changed;  // the header took customer STOP, or the look-up offered it
  };
  for (const Case& c : {Case{"", typed, true}, Case{"system OPAMENDCUS \"NO\"\n", typed, false},
                        Case{"", looked_up, true}, Case{"system OPAMENDCUS \"NO\"\n", looked_up, false}}) {
    SCOPED_TRACE(std::string(c.setting) + c.keys);
    const fixture::RunCompany company(company_text(c.setting), "ie-amend-customer");
    const fixture::ProgramRun run = invoice_entry(company, "I", c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "Stopped Customer"), c.changed) << run.capture;
  }
}
