// Invoice and credit-note references: the series records with their layouts,
// wrap-around and prefixes, reprints, and number ranges with their check.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/loop/invoice_numbering.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/number_ranges.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::unique_ptr<invoice_run> run_for(const char* order_no, int crn_own_series) {
  auto run = std::make_unique<invoice_run>();
  std::snprintf(run->order_no, sizeof run->order_no, "%s", order_no);
  std::snprintf(run->head.order_no, sizeof run->head.order_no, "%s", order_no);
  run->head.status[0] = '7';
  run->is_credit = std::strncmp(order_no, "CN", 2) == 0 ? -1 : 0;
  run->crn_own_series = crn_own_series;
  run->vpn_on = 0;
  return run;
}

struct SeriesCase {
  const char* keys;        // fixture lines of the series keys
  const char* order_no;
  int crn_own_series;
  const char* reference;
  const char* series_key;  // the record that was advanced, and its value after
  const char* stored;
};

TEST(InvoiceNumbering, SeriesReferences) {
  const SeriesCase cases[] = {
      {"system OPLASTINV \"000123\"\nsystem OPLASTCRN \"000050\"", "SO000001", -1, "OP/I000124", "OPLASTINV",
       "000124"},
      {"system OPLASTINV \"000123\"\nsystem OPLASTCRN \"000050\"", "CN000001", -1, "OP/C000051", "OPLASTCRN",
       "000051"},
      {"system OPLASTINV \"0004711\"\nsystem OPLASTCRN \"INVOICE\"", "SO000001", 0, "OP/0004712", "OPLASTINV",
       "0004712"},
      {"system OPLASTINV \"0004711\"\nsystem OPLASTCRN \"INVOICE\"", "CN000001", 0, "OP/0004712", "OPLASTINV",
       "0004712"},
      {"system OPLASTINV \"999999\"\nsystem OPLASTCRN \"000001\"", "SO000001", -1, "OP/I000001", "OPLASTINV",
       "000001"},
      {"system OPLASTINV \"000001\"\nsystem OPLASTCRN \"999999\"", "CN000001", -1, "OP/C000001", "OPLASTCRN",
       "000001"},
      {"system OPLASTINV \"9999999\"", "SO000001", 0, "OP/0000001", "OPLASTINV", "0000001"},
      {"system OPLASTINV \"000000\"\nsystem OPLASTCRN \"000000\"", "SO000001", -1, "OP/I000001", "OPLASTINV",
       "000001"},
      {"system OPLASTINV \"ABCDEF\"", "SO000001", 0, "SO000001", "OPLASTINV", "ABCDEF"},
      {"system OPLASTINV \"\"", "SO000001", 0, "SO000001", "OPLASTINV", ""},
      // A credit note without its own record is numbered from the invoices.
      {"system OPLASTINV \"000007\"", "CN000001", 0, "OP/0000008", "OPLASTINV", "0000008"},
      {"system OPLASTINV \"000123\"\nsystem OPLASTCRN \"000050\"\nsystem OPPREFIX \"AB\"\n"
       "system OPPSTPREFX \"YES\"",
       "AB000017", -1, "AB/I000124", "OPLASTINV", "000124"},
      {"system OPLASTINV \"000123\"\nsystem OPLASTCRN \"000050\"\nsystem OPPREFIX \"AB\"\n"
       "system OPPSTPREFX \"YES\"",
       "CNAB0042", -1, "AB/C000051", "OPLASTCRN", "000051"},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " / " + c.order_no);
    fixture::RunCompany company(c.keys, "inv-numbering");
    auto run = run_for(c.order_no, c.crn_own_series);
    invoice_reference_assign(*run);
    EXPECT_STREQ(run->inv_no, c.reference);
    EXPECT_STREQ(SysKeyValue(c.series_key, "10"), c.stored);
  }
}

// A credit-note record that cannot be read is not taken for one that is
// missing: the credit note gets no number, and the invoice series is left.
TEST(InvoiceNumbering, AnUnreadableCreditSeriesGivesNoNumber) {
  fixture::RunCompany company("system OPLASTINV \"000123\"\nsystem OPLASTCRN \"000050\"", "inv-crn-unread");
  ASSERT_EQ(fixture::damage_rows(company.file("sysdir.m"), "WHERE k1 = x'4F504C41535443524E000000'"), 1);
  auto run = run_for("CN000001", -1);
  invoice_reference_assign(*run);
  EXPECT_STREQ(run->inv_no, "");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "000123");
}

TEST(InvoiceNumbering, InstantReprintKeepsItsNumber) {
  for (char status : {'8', 'C'}) {
    fixture::RunCompany company("system OPLASTINV \"000123\"", "inv-reprint");
    auto run = run_for("SO000001", 0);
    run->instant = true;
    run->head.status[0] = status;
    std::snprintf(run->head.invoice_no, sizeof run->head.invoice_no, "OP/0000099");
    invoice_reference_assign(*run);
    EXPECT_STREQ(run->inv_no, "OP/0000099");
    EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "000123");
  }
}

// Invoice range type "OPINV" numbering from range "OPINV     SOP"; credit
// notes from the invoice series.
std::string ranges(int next, int end, int status, const char* effective_from = "1") {
  char details[400];
  std::snprintf(details, sizeof details, R"(
table ceirand.m
row
  range_key "OPINV     SOP"
  effective_from "%s"
  status %d
  detail_text "Check 1"
  prefix "IN"
  end_number "%04d"
  next_number "IN%04d"
)",
                effective_from, status, end, next);
  return std::string(R"(
system OPLASTINV "OPINV"
system OPLASTCRN "INVOICE"
table cestype.m
row
  range_type "OPINV"
  range_code "SOP"
table cerefa.m
table ceirang.m
row
  range_key "OPINV     SOP"
  prefix_length 2
  number_length 4
  mask "####"
)") + details;
}

TEST(InvoiceNumbering, RangesCheckTheRunAndNumberEachDocument) {
  fixture::RunCompany company(ranges(6, 7, 4), "inv-ranges", {"DA0687"}, "<ENTER>\n");
  auto run = run_for("SO000001", 0);
  std::snprintf(run->range_date, sizeof run->range_date, "01/03/25");
  run->invoice_count = 2;
  run->credit_count = 1;  // numbered from the invoice range too
  EXPECT_EQ(check_invoice_ranges(*run), -1);
  EXPECT_NE(company.capture().find("The number range holds 2 numbers; 3 are needed"), std::string::npos)
      << company.capture();
  EXPECT_STREQ(run->inv_range_type, "OPINV");
  EXPECT_STREQ(run->inv_range_code, "SOP       ");

  run->invoice_count = 2;
  run->credit_count = 0;
  EXPECT_EQ(check_invoice_ranges(*run), 0);
  invoice_reference_assign(*run);
  EXPECT_STREQ(run->inv_no, "IN0006    ");
  EXPECT_STREQ(run->range_row, "Check 1");
  EXPECT_EQ(run->series_numbering, 0);
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "OPINV");
}

TEST(InvoiceNumbering, RefusedRangeLeavesTheDocumentWithoutNumber) {
  fixture::RunCompany company(ranges(8, 9, 4, "99999999"), "inv-range-out", {"DA0687"}, "<ENTER>\n");
  auto run = run_for("SO000001", 0);
  std::snprintf(run->range_date, sizeof run->range_date, "01/03/25");
  std::snprintf(run->inv_range_type, sizeof run->inv_range_type, "OPINV");
  std::snprintf(run->inv_range_code, sizeof run->inv_range_code, "SOP");
  // Inside the document's transaction the refusal is told once it has ended.
  ASSERT_EQ(dbi_beginx(), 0);
  invoice_reference_assign(*run);
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_STREQ(run->inv_no, "");
  EXPECT_EQ(inside.find("ref_no_error"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("ref_no_error"), std::string::npos) << company.capture();
}

// The VAT protocol range of register "V1", which asks before a date earlier
// than its last one: under the VAT registers (DA0789, which alone numbers
// by protocol) an earlier date is refused as out of order, never asked, so
// no question waits for the document's rollback; the document is numbered
// from the series.
TEST(InvoiceNumbering, AnEarlierDateOnTheProtocolRangeIsRefusedNotAsked) {
  fixture::RunCompany company(R"(
system OPLASTINV "000123"
table cerefa.m
table ceirang.m
row
  range_key "ARINVVP   V1"
  date_warning "Y"
  prefix_length 0
  number_length 6
  mask "######"
table ceirand.m
row
  range_key "ARINVVP   V1"
  effective_from "1"
  next_number "000007"
  last_date "20/01/25"
)",
                              "inv-protocol-earlier", {"DA0789"}, "<ENTER>\n<ENTER>\n");
  auto run = run_for("SO000001", 0);
  run->vpn_on = -1;
  std::snprintf(run->eff_date, sizeof run->eff_date, "10/01/25");
  std::snprintf(run->head_x.vat_register, sizeof run->head_x.vat_register, "V1");
  const range_date_rerun_scope rerun;
  ASSERT_EQ(dbi_beginx(), 0);
  invoice_reference_assign(*run);
  EXPECT_FALSE(range_date_question_waiting());
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(company.capture().find("before the last date used"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("before the last one used"), std::string::npos) << company.capture();
  EXPECT_STREQ(run->inv_no, "OP/0000124");
}

// Range types that cannot be read are no answer that the run needs no
// range: the check refuses the run.
TEST(InvoiceNumbering, UnreadableRangeTypesRefuseTheRun) {
  fixture::RunCompany company(ranges(6, 99, 4), "inv-range-types-unread", {"DA0687"}, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cestype.m")), 1);
  auto run = run_for("SO000001", 0);
  std::snprintf(run->range_date, sizeof run->range_date, "01/03/25");
  run->invoice_count = 1;
  EXPECT_EQ(check_invoice_ranges(*run), -1);
}

}  // namespace
