// The invoice run's settings: the defaults of missing keys, the values the
// keys map to, the company letter of a multi-company run, and the refusals
// of codes the run cannot post with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/core/run/appstate.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_settings.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The keys every run needs: its directories, currency, default VAT code and
// the three required nominal codes (a code the test gives replaces its own).
std::string run_settings_company_text(const std::string& extra) {
  std::string keys;
  for (const char* key : {"OPNLGDS \"100-0001\"", "OPNLSALES \"400-0001\"", "OPNLDISC \"410-0001\""}) {
    const std::string name = std::string(key).substr(0, std::string(key).find(' '));
    if (extra.find("system " + name + " ") == std::string::npos) keys += "system " + std::string(key) + "\n";
  }
  return std::string(ledger_currency) + keys + R"(
system WORKDD "wk/"
system LEGALPAPER ""
system FINPERCAL ""
system OPVATCODE "V20"
table cevat.m
row
  0 "V20"
  36 20.0
  68 "220-0001"
)" + extra;
}

struct read_result {
  int status;
  invoice_run run;
};

read_result read_settings(const std::string& extra, const char* batch = "SI0001", const char* doc_mode = "") {
  const fixture::RunCompany company(run_settings_company_text(extra), "run-settings", {}, "<ENTER>\n<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  read_result result{0, invoice_run{}};
  std::strcpy(result.run.batch_name, batch);
  std::strcpy(result.run.doc_mode, doc_mode);
  result.run.h_sysdir = SysDirHandle(1, 2);
  result.status = invoice_run_read_settings(result.run);
  return result;
}

}  // namespace

TEST(InvoiceRunSettings, MissingKeysTakeTheirDefaults) {
  const read_result r = read_settings("");
  ASSERT_EQ(r.status, 0);
  EXPECT_STREQ(r.run.serv_cos, "YES");
  EXPECT_EQ(r.run.exch_no_round, 0);
  EXPECT_EQ(r.run.split_vat, 0);
  EXPECT_STREQ(r.run.cos_mode, "NO");
  EXPECT_TRUE(r.run.nl_stock.empty());  // without cost of sales never asked for
  EXPECT_EQ(r.run.company, ' ');
  EXPECT_EQ(r.run.sett_disc, -1);
  EXPECT_STREQ(r.run.eo_inv_ref, "STATEMENT");
  EXPECT_STREQ(r.run.def_vat_code, "V20");
  EXPECT_DOUBLE_EQ(r.run.def_vat_rate, 20.0);
  EXPECT_STREQ(r.run.vat_nl_code, "220-0001");
  EXPECT_STREQ(r.run.loc_fmt, "%20.2f");
  EXPECT_STREQ(r.run.loc_fmt_left, "%-20.2f");
  EXPECT_EQ(r.run.cn_batch_info, 'N');
  EXPECT_EQ(r.run.in_batch_info, 'N');
}

TEST(InvoiceRunSettings, KeysGiveTheirValues) {
  const read_result r = read_settings(R"(
system OPSERVCOS "NO"
system EXCHROUND "NO"
system OPSPLITVAT "Y"
system OPMULTUNIT "YES"
system OPPLPRICE "YES"
system OPSLPOST "DIRECT"
system CESETTDISC "NO"
system OPLASTCRN "CREDIT"
system EO_INSTAL "YES"
system EOSOPINV "YES"
system EOOPINVREF "GROUP"
system OPCOS "YES"
system OPNLSTOCK "120-0001"
system OPNLCOST "500-0001"
table ophead.m
system STLIFOFIFO "FIFO"
system OPCNSTOCK "YES"
system OPCNBATINF "SERIAL"
system OPINBATINF "T"
)");
  ASSERT_EQ(r.status, 0);
  EXPECT_STREQ(r.run.serv_cos, "NO");
  EXPECT_EQ(r.run.exch_no_round, -1);
  EXPECT_EQ(r.run.split_vat, -1);
  EXPECT_EQ(r.run.multi_unit, 1);  // "YES" counts as "MULTIPLE"
  EXPECT_EQ(r.run.pl_price, 1);
  EXPECT_EQ(r.run.sl_post, -1);
  EXPECT_EQ(r.run.sett_disc, 0);
  EXPECT_EQ(r.run.crn_own_series, -1);
  EXPECT_EQ(r.run.eo_on, -1);
  EXPECT_STREQ(r.run.eo_inv_ref, "GROUP");
  EXPECT_STREQ(r.run.cos_mode, "YES");
  EXPECT_EQ(r.run.nl_stock, "120-0001");
  EXPECT_GE(r.run.h_opcos, 0);  // created when missing
  EXPECT_EQ(r.run.cn_batch_info, 'S');
  EXPECT_EQ(r.run.in_batch_info, 'T');
}

// The sales codes are made only where there are none: a table that is
// there but cannot be opened is left as it is, never replaced by an empty
// one, and the run is refused naming it, before any order, rather than post
// every line of a category to the run's default codes.
TEST(InvoiceRunSettings, ASalesCodeTableThatCannotBeOpenedRefusesTheRun) {
  const fixture::RunCompany company(
      run_settings_company_text("system OPCOS \"YES\"\nsystem OPNLSTOCK \"1\"\nsystem OPNLCOST \"2\"\n"
                                "table opcos.m\nrow\n  0 \"   ABC\"\n  40 \"4999-CAT\"\n"),
      "run-settings-damaged", {}, "<ENTER>\n<ENTER>\n");
  const std::string path = company.file("op/opcos.m");
  ASSERT_TRUE(fixture::damage_table(path));
  setapp("op", "spool_invoices", 10);
  invoice_run run{};
  std::strcpy(run.batch_name, "SI0001");
  run.h_sysdir = SysDirHandle(1, 2);
  EXPECT_EQ(invoice_run_read_settings(run), -1);
  EXPECT_EQ(run.h_opcos, -1);
  EXPECT_NE(company.capture().find("op/opcos.m cannot be opened"), std::string::npos) << company.capture();
  ASSERT_TRUE(fixture::mend_table(path));
  char row[120] = {};
  EXPECT_TRUE(fixture::read_row(path, "   ABC", row, sizeof row));
}

// A reprint of credit orders posts no cost of sales whatever the keys say.
TEST(InvoiceRunSettings, ReprintModeTurnsCostOfSalesOff) {
  const read_result r = read_settings("system OPCOS \"YES\"\nsystem OPNLSTOCK \"1\"\nsystem OPNLCOST \"2\"\n",
                                      "SI0001", "R");
  ASSERT_EQ(r.status, 0);
  EXPECT_STREQ(r.run.cos_mode, "NO");
  EXPECT_STREQ(r.run.serv_cos, "NO");
  EXPECT_EQ(r.run.h_opcos, -1);
}

TEST(InvoiceRunSettings, MultiCompanyRunPutsItsLetterOnGoodsAndVatCodesOnly) {
  const read_result r = read_settings(R"(
system SLMULTCOMP "YES"
system OPPRINT "YES"
system COMPADDR1 "Common Ltd"
system ACOMPADDR1 "Company A Ltd"
system COMPADDR2 "High Street"
)",
                                      "SIA123");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.run.company, 'A');
  EXPECT_EQ(r.run.nl_goods, "A00-0001");
  EXPECT_EQ(r.run.vat_nl_code[0], 'A');
  EXPECT_EQ(r.run.nl_sales, "400-0001");
  EXPECT_STREQ(r.run.comp_addr[0], "Company A Ltd");
  EXPECT_STREQ(r.run.comp_addr[1], "High Street");
}

TEST(InvoiceRunSettings, ADiscountVatTypeMustBeAVatCodeOrANarrative) {
  const std::string narratives = R"(
table cenatype.m
row
  type "005"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "005DISC"
  description "Discount"
)";
  for (const auto& [code, status] : {std::pair{"V20", 0}, std::pair{"DISC", 0}, std::pair{"ZZZ", -1}}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(read_settings(std::string("system OPDISCVAT \"") + code + "\"\n" + narratives).status, status);
  }
}

TEST(InvoiceRunSettings, NominalCodesAreCheckedAgainstTheLedger) {
  const std::string ledger = R"(
system NL_INSTAL "YES"
system NLCODESTR "3-4"
system NLCCSTR ""
system NLACSTR ""
system NLAUTO "NO"
table nlcode.m
table nlmast.m
row
code "100-0001"
row
code "220-0001"
row
code "410-0001"
)";
  EXPECT_EQ(read_settings(ledger).status, -1);  // the sales code is not in the ledger
  EXPECT_EQ(read_settings(ledger + "row\ncode \"400-0001\"\n").status, 0);
}

TEST(InvoiceRunSettingsDeath, AnEmptyRequiredCodeEndsTheCommand) {
  EXPECT_EXIT(read_settings("system OPNLDISC \"\"\n"), testing::ExitedWithCode(1), "");
}
