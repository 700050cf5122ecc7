// The tax analysis lines of invoice postings: one numbered line per tax
// slot, the counter stored with them, used numbers passed over, and a
// write that fails stops without a line or a number.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/analysis/tax_lines.h"

namespace {

// One sales invoice row whose slots 1 and 2 carry tax (codes ST1, ST2) and
// slots 0 and 3 goods.
const char* const invoice = R"(
table slinv
row
  batch "B00001"
  customer "C1"
  invoice "INV1"
  row_number "1"
  invoice_date "15/03/25"
  currency "USD"
  rate 1.25
  goods_vat "G"
  1147 "T"
  1149 "T"
  1151 "G"
  foreign_value 100.0
  910 12.5
  918 7.5
  926 50.0
  value 80.0
  990 10.0
  998 6.0
  1006 40.0
table slinva.m
row
  base_key "B00001C1      INV1      1     "
  34 "ST1"
  38 "ST2"
table cestax
row
  code "ST1"
  52 "State tax"
)";

struct TaxLine {
  std::string number, code, account, text;
  double taxable, tax;
  std::string date, invoice;
  bool operator==(const TaxLine&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TaxLine& l) {
  return out << l.number << " " << l.code << " " << l.account << " '" << l.text << "' " << l.taxable << " " << l.tax
             << " " << l.date << " " << l.invoice;
}

std::vector<TaxLine> tax_lines() {
  std::vector<TaxLine> lines;
  char key[121] = "";
  cestaxa_rec row{};
  for (const char* mode = "F"; FileRead(cestaxa_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    lines.push_back({row.line_number, row.tax_code, row.account, row.code_text, row.taxable_total, row.tax_amount,
                     row.invoice_date, row.invoice});
  return lines;
}

TEST(TaxLines, OneLineForEveryTaxSlot) {
  fixture::RunCompany company(std::string(invoice) + "system CELASTSTAX \"0000000005\"\ntable cestaxa\n", "tax_lines",
                         {"DA0460"});
  EXPECT_EQ(sales_tax_lines_write("B00001C1      INV1      ", "AR"), 1);
  EXPECT_EQ(tax_lines(), (std::vector<TaxLine>{{"0000000006", "ST1", "C1      ", "State tax", 120.0, 10.0, "15/03/25", "INV1      "},
                                               {"0000000007", "ST2", "C1      ", "", 120.0, 6.0, "15/03/25", "INV1      "}}));
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000007");
  EXPECT_EQ(sales_tax_lines_write("B00009C1      INV9      ", "AR"), 1);  // no slots: nothing
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000007");
}

TEST(TaxLines, ANumberInUseIsPassedOver) {
  fixture::RunCompany company(std::string(invoice) + R"(
system CELASTSTAX "0000000005"
table cestaxa
row
  line_no "0000000006"
  tax_code "OLD"
)",
                         "tax_lines_used", {"DA0460"});
  EXPECT_EQ(sales_tax_lines_write("B00001C1      INV1      ", "AR"), 1);
  const std::vector<TaxLine> lines = tax_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].number, "0000000007");
  EXPECT_EQ(lines[2].number, "0000000008");
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000008");
}

// Without the lines' table every write fails: no endless numbering, no
// number taken, and the failure is shown.
TEST(TaxLines, AWriteThatFailsStopsAndIsReported) {
  fixture::RunCompany company(std::string(invoice) + "system CELASTSTAX \"0000000005\"\n", "tax_lines_failing", {"DA0460"},
                         "<ENTER>\n");
  EXPECT_EQ(sales_tax_lines_write("B00001C1      INV1      ", "AR"), 0);
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000005");
  EXPECT_NE(company.capture().find("A tax analysis line could not be written to cestaxa.m"), std::string::npos);
}

// Without an operator the counter another user holds is waited for only
// within the bound: then the document gets no line and no number, and the
// failure is told.
TEST(TaxLines, ACounterHeldElsewhereIsWaitedForWithinTheBound) {
  fixture::RunCompany company(std::string(invoice) + "system CELASTSTAX \"0000000005\"\ntable cestaxa\n",
                              "tax_lines_held", {"DA0460"}, "<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  set_run_attended(false);
  int written = -1;
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "CELASTSTAX",
                                    [&] { written = sales_tax_lines_write("B00001C1      INV1      ", "AR"); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(tax_lines().empty());
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000005");
  EXPECT_NE(company.capture().find("A tax analysis line could not be written to cestaxa.m (status -8)"),
            std::string::npos);
}

// The lines' transaction is open while the counter is taken: even with an
// operator at the screen nobody is asked to press a key while another user
// holds it; the counter is waited for and the lines numbered once it is free.
TEST(TaxLines, ACounterHeldAMomentIsWaitedForAskingNobody) {
  fixture::RunCompany company(std::string(invoice) + "system CELASTSTAX \"0000000005\"\ntable cestaxa\n",
                              "tax_lines_held_moment", {"DA0460"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const bool attended = run_attended();
  set_run_attended(true);
  int written = -1;
  fixture::while_row_held_for(company.file("sysdir.m"), "CELASTSTAX", 300,
                              [&] { written = sales_tax_lines_write("B00001C1      INV1      ", "AR"); });
  set_run_attended(attended);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(tax_lines().size(), 2u);
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000007");
  EXPECT_EQ(company.capture().find("Another user holds system key"), std::string::npos) << company.capture();
}

// Inside the posting's transaction a document with nothing to number
// leaves that transaction as it was: it still commits.
TEST(TaxLines, NothingToNumberLeavesTheCallersTransactionSound) {
  fixture::RunCompany company(std::string(invoice) + "system CELASTSTAX \"0000000005\"\nsystem CELASTWTAX \"0000000010\"\n"
                                                     "table cestaxa\ntable cewtaxa\n",
                              "tax_lines_nothing", {"DA0460"});
  std::vector<char> document(1500, ' ');
  const withholding_details no_amounts{{"W1", "W2", "W3"}, {0.0, 0.0, 0.0}, 200.0, 1.25};
  const struct {
    const char* what;
    std::function<int()> write;
  } cases[] = {
      {"sales tax", [] { return sales_tax_lines_write("B00009C1      INV9      ", "AR"); }},
      {"withholding", [&] { return withholding_tax_lines_write(document.data(), &no_amounts, nullptr, nullptr, "AR"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(c.write(), 1);
    EXPECT_EQ(dbi_failedx(), nullptr);
    EXPECT_GE(dbi_commitx(), 0);
  }
}

TEST(TaxLines, WithholdingLinesForTheSlotsWithAnAmount) {
  fixture::RunCompany company(R"(
system CELASTWTAX "0000000010"
table cewtaxa
table cewtax
row
  code "W1"
  text "Withheld"
)",
                         "withholding_lines");
  std::vector<char> document(1500, ' ');
  std::memcpy(document.data() + 6, "C1      ", 8);
  std::memcpy(document.data() + 14, "INV00000001", 11);
  std::memcpy(document.data() + 30, "15/03/25", 8);
  std::memcpy(document.data() + 88, "USD", 3);
  withholding_details details{{"W1", "W2", "W3"}, {15.0, 0.0, 2.5}, 200.0, 1.25};
  EXPECT_EQ(withholding_tax_lines_write(document.data(), &details, nullptr, nullptr, "AR"), 1);
  std::vector<cewtaxa_rec> lines;
  char key[121] = "";
  cewtaxa_rec row{};
  for (const char* mode = "F"; FileRead(cewtaxa_file, 1, mode, 1, key, 0, &row, 0); mode = "N") lines.push_back(row);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[0].line_number, "0000000011");
  EXPECT_STREQ(lines[0].account_code, "C1      W1 ");
  EXPECT_STREQ(lines[0].code_text, "Withheld");
  EXPECT_DOUBLE_EQ(lines[0].document_amount, 200.0);
  EXPECT_DOUBLE_EQ(lines[0].withholding_amount, 15.0);
  EXPECT_STREQ(lines[0].document_date, "15/03/25");
  EXPECT_STREQ(lines[0].document_number, "INV00000001");
  EXPECT_STREQ(lines[1].line_number, "0000000012");
  EXPECT_STREQ(lines[1].code_text, "");
  EXPECT_STREQ(SysKeyValue("CELASTWTAX", "00"), "0000000012");
}

}  // namespace
