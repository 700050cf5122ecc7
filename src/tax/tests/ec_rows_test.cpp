// The EC trade switch and settings, the state file and our registrations,
// and the extension rows read, written and deleted by kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/statistics/ec_stat_post.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using ec_fixture::EcCompany;
using ec_fixture::state_file;

TEST(EcTrade, SettingsAndTheSilentHeaderRowOfAnOrder) {
  EcCompany company("", "ec-settings");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_STREQ(ec_state(), "GB");  // the value without its blanks
  EXPECT_STREQ(ec_nonec_state(), "US");
  EXPECT_STREQ(ec_settings.po_dir, "po/");
  int kg = 0, su = 0, from_stock = 1;
  char weight_format[8], units_format[8];
  EXPECT_EQ(ec_decimals(&kg, &su, &from_stock, weight_format, units_format), 3);
  EXPECT_EQ(su, 2);
  EXPECT_EQ(from_stock, 0);
  EXPECT_STREQ(weight_format, "N13.3");
  EXPECT_STREQ(units_format, "N13.2");
  EXPECT_EQ(ec_extra_value_kind(), 1);

  // A customer without an EC row: the order's row holds its key and our state.
  EXPECT_EQ(ec_transaction_head_details("ORD0000001", "CUST01", "CUST01", 8, 1, 0, 0, "", 0), -1);
  EXPECT_EQ(company.count("op/opheade.m"), 1);
  const opheade_rec row = company.row<opheade_rec>("op/opheade.m", "ORD0000001");
  EXPECT_STREQ(row.doc_key, "ORD0000001");
  EXPECT_STREQ(row.our_vat_state, "GB");
  EXPECT_STREQ(row.client_vat_state, "");
  EXPECT_STREQ(row.client_vat_reg, "");
  EXPECT_STREQ(row.client_ssd_state, "");
  // A second call leaves the row as it is.
  EXPECT_EQ(ec_transaction_head_details("ORD0000001", "CUST01", "CUST01", 8, 1, 0, 0, "", 0), -1);
  EXPECT_EQ(company.count("op/opheade.m"), 1);
}

// Each case runs in a process of its own: the switch is kept for the run.
TEST(EcTrade, OnlyAnInstalledModuleWithItsExtensionTableSwitchesItOn) {
  struct Case {
    const char* tag;
    const char* settings;
    int active;
  } cases[] = {
      {"none", "system SL_INSTAL \"NO\"\nsystem ST_INSTAL \"NO\"\ntable slcuste.m\n", 0},
      {"no-table", "system SL_INSTAL \"YES\"\n", 0},
      {"blanks", "system ST_INSTAL \" YES \"\ntable stocke.m\n", -1},
      {"purchase", "system PL_INSTAL \"YES\"\nsystem PLFILESDD \"pl/\"\ntable plsuppe.m\n", -1},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(std::string(c.settings) + "table opheade.m\ntable opdete.m\n", c.tag);
    EXPECT_EXIT(
        {
          const int active = ec_trade_active();
          slcuste_rec untouched;
          std::memset(&untouched, 'x', sizeof untouched);
          const bool silent = ec_cust_supp_read("CUST01", &untouched, 0, "") == 0 && untouched.account[0] == 'x' &&
                              ec_transaction_head_details("ORD1", "CUST01", "", 8, 1, 0, 0, "", 0) == 0 &&
                              ec_detail_update("ORD1         1", "CUST01", "01WIDGET", 4, nullptr, 11, 1, 2, 2, 0,
                                               1.0, 0, 0, "", 0, "") == 0 &&
                              ec_stat_post_line("OP", 1, "01", "WIDGET", "ORD1         1", "", "D", "ORD1",
                                                "01/01/25", 2, 2, 10, 1, "", "CUST01", "", 1, 0, "01/01/25") == 0;
          fixture::exit_child(active == c.active && (active != 0 || silent) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.tag;
  }
  // The table of an installed module that is there but cannot be opened
  // does not switch EC trade off: the run ends naming it.
  fixture::RunCompany company("system SL_INSTAL \"YES\"\ntable slcuste.m\n", "damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcuste.m")));
  EXPECT_EXIT(
      {
        ec_trade_active();
        fixture::exit_child(0);
      },
      testing::ExitedWithCode(1), "slcuste.m");
}

TEST(EcStates, WithoutTheStateFileRegistrationsComeFromSystemKeys) {
  EcCompany company("system VATREGGB \"GB987654321\"\n" + state_file, "ec-vatreg-keys");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_STREQ(vat_reg_for_state("GB"), "GB987654321");
  EXPECT_STREQ(vat_reg_for_state("FR"), "");
  // The non-EC state is the only non-EC one; an empty state counts as EC.
  struct Case {
    const char* state;
    bool ec;
  } cases[] = {{"US", false}, {"CH", true}, {"", true}, {"GB", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ec_vat_state_is_ec(c.state), c.ec) << c.state;
    EXPECT_EQ(ec_vat_state_non_ec(c.state), !c.ec) << c.state;
    EXPECT_EQ(ec_ssd_state_is_ec(c.state), c.ec) << c.state;
  }
}

TEST(EcStates, WithTheStateFileStatesAreCheckedAndRegistrationsKept) {
  EcCompany company(state_file, "ec-vatreg-file", {"DA0370"}, "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_STREQ(vat_reg_for_state("CH"), "");  // not an EC state
  EXPECT_STREQ(vat_reg_for_state("FR"), "FR11111111111");
  EXPECT_STREQ(vat_reg_for_state("GB"), "GB123456789");
  // The same state again is answered without reading the state file.
  const int handle = dbi_open(company.file("ce/ecvreg.m").c_str(), 1, 0, 0);
  ecvreg_rec row{};
  ASSERT_GE(dbi_read(handle, 1, "GB", 1, 1, &row, sizeof row), 0);
  std::strcpy(row.vat_reg_no, "CHANGED");
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
  dbi_close(handle, 0);
  EXPECT_STREQ(vat_reg_for_state("GB"), "GB123456789");

  EXPECT_EQ(ec_state_check("GB", 0, 1), -1);
  EXPECT_EQ(ec_state_check("CH", 0, 0), -1);
  EXPECT_EQ(ec_state_check("CH", 1, 1), 0);
  EXPECT_EQ(ec_state_check("XX", 1, 0), 0);
  EXPECT_EQ(ec_country_check("UK", 0), -1);
  EXPECT_EQ(ec_country_check("GB", 0), 0);  // a state, not a country code
  EXPECT_NE(company.capture().find("CH is not an EC state"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("XX is not a state of the state file"), std::string::npos);
  // An empty state is neither EC nor non-EC here.
  EXPECT_FALSE(ec_vat_state_is_ec(""));
  EXPECT_FALSE(ec_vat_state_non_ec(""));
  EXPECT_TRUE(ec_vat_state_non_ec("CH"));
  EXPECT_TRUE(ec_ssd_state_is_ec("CH"));  // the country is in the file
  EXPECT_TRUE(ec_ssd_state_non_ec("ZZ"));
}

// A state row that cannot be read is not a state missing from the file: our
// registration there would print empty on the documents. The run ends.
TEST(EcStates, AnUnreadableStateRowEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EcCompany company(state_file, "ec-state-damaged", {"DA0370"});
        if (ec_trade_active() != -1) std::exit(3);
        if (fixture::damage_rows(company.file("ce/ecvreg.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 2) = 'GB'") != 1)
          std::exit(4);
        (void)vat_reg_for_state("GB");
        std::exit(2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

TEST(EcRows, HeadersAndLinesAreWrittenOnlyUnderAKey) {
  EcCompany company("", "ec-row-writes");
  ASSERT_EQ(ec_trade_active(), -1);
  opheade_rec header{};
  EXPECT_EQ(ec_head_write(&header, "W", 8, 0, 0), 0);  // no key
  ec_set(header.doc_key, "ORD2");
  ec_set(header.our_vat_state, "GB");
  EXPECT_EQ(ec_head_write(&header, "R", 8, 0, 0), 0);  // not stored: nothing written
  EXPECT_EQ(company.count("op/opheade.m"), 0);
  EXPECT_EQ(ec_head_write(&header, "W", 9, 0, 0), -1);
  ec_set(header.client_vat_reg, "FR22");
  EXPECT_EQ(ec_head_write(&header, "R", 9, 0, 0), -1);
  opheade_rec read{};
  EXPECT_EQ(ec_head_read("ORD2", &read, 9, 0, 0), -1);
  EXPECT_STREQ(read.client_vat_reg, "FR22");
  EXPECT_EQ(ec_head_read("ORD3", &read, 9, 0, 0), 0);
  EXPECT_STREQ(read.doc_key, "");  // a missing row is cleared

  opdete_rec line{};
  EXPECT_EQ(ec_detail_write(&line, "W", 12, 0, 0), 0);
  ec_set(line.line_key, "INV1     0");
  EXPECT_EQ(ec_detail_write(&line, "R", 12, 0, 0), 0);
  EXPECT_EQ(ec_detail_write(&line, "W", 12, 0, 0), -1);
  EXPECT_EQ(company.count("sl/slinvde.m"), 1);
  EXPECT_EQ(ec_extension_delete("INV1     0", 12, 0, 0, ""), -1);
  EXPECT_EQ(company.count("sl/slinvde.m"), 0);
  EXPECT_EQ(ec_extension_delete("INV1     0", 10, 0, 0, ""), 0);
  EXPECT_EQ(ec_extension_delete("INV1     0", 15, 0, 0, ""), 0);
}

// A change of an EC row that cannot be made - a key stored meanwhile, a row
// another user holds - is never passed over: the document in hand is
// marked failed, so that it is rolled back rather than stored without its
// EC row.
TEST(EcRows, AChangeThatCannotBeMadeFailsTheDocument) {
  EcCompany company("", "ec-row-failures");
  ASSERT_EQ(ec_trade_active(), -1);
  opheade_rec header{};
  ec_set(header.doc_key, "ORD2");
  ASSERT_EQ(ec_head_write(&header, "W", 8, 0, 0), -1);
  // The reason the document failed for, empty when it may commit.
  const auto failure_of = [](const std::function<int()>& change) {
    EXPECT_GE(dbi_beginx(), 0);
    EXPECT_EQ(change(), 0);
    const std::string why = dbi_failedx() ? dbi_failedx() : "";
    dbi_abortx();
    return why;
  };
  EXPECT_NE(failure_of([&] { return ec_head_write(&header, "W", 8, 0, 0); }).find("EC row of opheade.m"),
            std::string::npos);
  ec_set(header.client_vat_reg, "FR22");
  fixture::while_row_held_elsewhere(company.file("op/opheade.m"), "ORD2      ", [&] {
    EXPECT_NE(failure_of([&] { return ec_head_write(&header, "R", 8, 0, 0); }).find("EC row of opheade.m"),
              std::string::npos);
    EXPECT_NE(failure_of([&] { return ec_extension_delete("ORD2", 8, 0, 0, ""); }).find("EC row of opheade.m"),
              std::string::npos);
  });
  EXPECT_EQ(company.count("op/opheade.m"), 1);
  EXPECT_STREQ(company.row<opheade_rec>("op/opheade.m", "ORD2      ").client_vat_reg, "");
  // A row not stored is no failure: nothing is rewritten.
  ec_set(header.doc_key, "ORD3");
  EXPECT_EQ(failure_of([&] { return ec_head_write(&header, "R", 8, 0, 0); }), "");
  // Nor is a row not there when read; a row that cannot be read is.
  opheade_rec read{};
  EXPECT_EQ(failure_of([&] { return ec_head_read("ORD3", &read, 8, 0, 0); }), "");
  FileCloseAll();
  EXPECT_EQ(fixture::damage_rows(company.file("op/opheade.m")), 1);
  EXPECT_NE(failure_of([&] { return ec_head_read("ORD2", &read, 8, 0, 0); }).find("opheade.m"), std::string::npos);
  EXPECT_STREQ(read.doc_key, "");
}

// A damaged EC table while EC trade is in use fails the document too, for
// a new row and a rewrite alike: the change answers "not written", and the
// table's open has marked the transaction failed.
TEST(EcRows, ATableThatCannotBeOpenedFailsTheDocument) {
  EcCompany company("", "ec-row-unopened");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_TRUE(fixture::damage_table(company.file("op/opheade.m")));
  opheade_rec header{};
  ec_set(header.doc_key, "ORD4");
  for (const char* mode : {"W", "R"}) {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(ec_head_write(&header, mode, 8, 0, 0), 0) << mode;
    const std::string why = dbi_failedx() ? dbi_failedx() : "";
    dbi_abortx();
    EXPECT_NE(why.find("opheade.m"), std::string::npos) << mode << ": " << why;
  }
}

TEST(EcRows, ItemsWarehousesAndPurchaseOrderLines) {
  EcCompany company(R"(
table stocke.m
row
  item "01WIDGET"
  commodity_code "84719000"
  weight 1.25
  su_scalar 2.0
table stkwhe.m
row
  warehouse "01"
  our_ssd_state "UK"
  our_vat_state "GB"
  vat_state_set "1"
row
  warehouse "02"
  our_ssd_state "FR"
  our_vat_state "XX"
)",
                    "ec-items");
  ASSERT_EQ(ec_trade_active(), -1);
  stocke_rec item{};
  char weight[32], units[32];
  EXPECT_EQ(ec_item_read("01WIDGET", &item, weight, units, 4), -1);
  EXPECT_STREQ(weight, "1.250");
  EXPECT_STREQ(units, "2.00");
  EXPECT_EQ(ec_item_read("01NOTHING", &item, weight, units, 4), 0);
  EXPECT_STREQ(weight, "");
  EXPECT_STREQ(item.commodity_code, "");

  stocke_rec service{};
  ec_set(service.item, "SERV1");
  ec_set(service.our_ssd_state, "DE");
  EXPECT_EQ(ec_item_write(&service, 3, "R"), 0);  // not stored
  EXPECT_EQ(ec_item_write(&service, 3, "W"), -1);
  char state[4];
  ec_item_state(state, "SERV1", 3);
  EXPECT_STREQ(state, "DE");
  ec_item_state(state, "01WIDGET", 4);
  EXPECT_STREQ(state, "UK");  // a product's is its warehouse's

  // The cache answers the same key again without reading.
  ec_item_cache_start(4);
  EXPECT_EQ(ec_item_cached_read("01NOTHING"), 0);
  EXPECT_STREQ(ec_item_cached_row().item, "01NOTHING");
  EXPECT_EQ(ec_item_cached_read("01WIDGET"), -1);
  EXPECT_DOUBLE_EQ(ec_item_cached_row().weight, 1.25);

  LinkedList warehouses{};
  ec_wh_list_create(&warehouses);
  EXPECT_STREQ((ec_wh_vat_state(state, "01", -1, &warehouses), state), "GB");
  EXPECT_STREQ((ec_wh_vat_state(state, "02", -1, &warehouses), state), "FR");  // VAT state never set
  EXPECT_STREQ((ec_wh_vat_state(state, "03", -1, &warehouses), state), "");
  EXPECT_EQ(warehouses.record_count, 3);
  list_free(&warehouses);

  // A product's line takes the item's weights; a purchase service without
  // an EC row the caller's weight; another line type drops the row.
  ec_po_line_weight_write("PO1          1", "01", "WIDGET", "P", 9.0);
  ec_po_line_weight_write("PO1          2", "", "SERVX", "S", 4.5);
  podete_rec line{};
  EXPECT_EQ(ec_po_line_read("PO1          1", weight, units, &line), -1);
  EXPECT_STREQ(weight, "1.250        ");
  EXPECT_EQ(ec_po_line_read("PO1          2", weight, units, &line), -1);
  EXPECT_DOUBLE_EQ(line.weight, 4.5);
  EXPECT_DOUBLE_EQ(line.supp_units, 0);
  ec_po_line_weight_write("PO1          2", "", "", "C", 0);
  EXPECT_EQ(ec_po_line_read("PO1          2", weight, units, &line), 0);
  EXPECT_STREQ(weight, "");
}

// A supplier's row is read in a company of the company directory only.
TEST(EcRows, SuppliersAreReadInTheirCompany) {
  EcCompany company(R"(
table plsuppe.m
row
  account "S1"
  vat_reg "FR22"
  party_state "FR"
)",
                    "ec-supplier");
  ASSERT_EQ(ec_trade_active(), -1);
  slcuste_rec row{};
  EXPECT_EQ(ec_cust_supp_read("S1", &row, 1, ""), -1);
  EXPECT_STREQ(row.vat_reg, "FR22");
  EXPECT_EQ(ec_cust_supp_read("S1", &row, 1, "AA"), -1);
  EXPECT_EQ(ec_extension_delete("S1", 1, 0, 0, "../x"), 0);
  EXPECT_TRUE(company.has_row<slcuste_rec>("pl/plsuppe.m", "S1      "));
  EXPECT_EXIT(ec_cust_supp_read("S1", &row, 1, "../x"), testing::ExitedWithCode(1), "cannot be used");
}

}  // namespace
