// Order-level charges shared over an order's lines: shares by calculation
// code, services, charges without a basis, hierarchy-limited charges and
// cumulative thresholds, split discounts, the lines a threshold covers and
// the hierarchy order value net of earlier charges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/calculation_state.h"
#include "src/charges/charge_rows.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/tests/charge_order_company.h"
#include "src/charges/tests/repository_rows.h"
#include "src/charges/tests/token_records.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/charges/section_charges.h"
#include "tools/stored_tables.h"

using repository_rows::Charge;

namespace {

struct Scheme {
  const char* code;
  const char* calculation;
  const char* services = "N";
  const char* after_discount = "";
  const char* split = "n";      // the charge code's split-discount flag
  const char* threshold = "";   // the charge code's threshold kind
};

// The schemes with their charge codes ("<scheme>0001"), the order's stored
// order-level charges, and further tables.
std::string charges_fixture(const std::vector<Scheme>& schemes, const std::vector<Charge>& stored,
                            const std::string& more = "") {
  std::string headers = "table cgchgsch.m\n", codes = "table cgchcode.m\n", rows = "table cgrepos.m\n";
  for (const Scheme& s : schemes) {
    headers += std::string("row\nscheme_code \"") + s.code + "\"\ncalculation_code \"" + s.calculation +
               "\"\ninclude_services \"" + s.services + "\"\nafter_disc_scheme \"" + s.after_discount + "\"\n";
    codes += "row\ncharge_code \"" + repository_rows::charge_code(s.code) + "\"\nsplit_discount \"" + s.split +
             "\"\nthreshold_kind \"" + s.threshold + "\"\n";
  }
  for (const Charge& c : stored) rows += repository_rows::text(c);
  return "system LOCALDEC \"2\"\n" + charge_order::order_text() + headers + codes + rows + more;
}

std::string scheme_line(const char* scheme, int line) {
  char text[160];
  std::snprintf(text, sizeof text, "row\nscheme_code \"%s\"\norder_no \"ORD1\"\nline_no \"%4d\"\nsequence \"00001\"\n",
                scheme, line);
  return text;
}

opdet_rec read_line(int number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", "ORD1", number);
  opdet_rec line{};
  EXPECT_TRUE(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) << number;
  return line;
}

// The lists a document builds for the order before it apportions line by line.
struct Apportioning {
  explicit Apportioning(const char* unit = "") {
    LinkedList* classes = CGCreateClassList();
    CGAddClass(classes, "DISC");
    CGRepLoadList(stored, 'Y', classes, "OPORD", "ORD1");
    CGFreeClassList(classes);
    CGOrderLineTotals("ORD1", order_charges, &order_total, &goods_total);
    int stop = 0;
    cgrepos_rec row;
    for (const char* mode = "F"; list_read(stored, mode, 0, nullptr, &row); mode = "N")
      CGOrderChargeRecord(&stop, "", unit, "", "ORD1", &row, records);
  }
  ~Apportioning() {
    CGFreeRepList(stored);
    cg_free_list(records);
    cg_free_list(order_charges);
  }
  double share(opdet_rec* line, int mode = 0, int flag = 1) {
    return CGApportionOrderCharges(stored, records, order_charges, "5", line, mode, flag, order_total, goods_total);
  }
  double share_of(int number, int mode = 0, int flag = 1) {
    opdet_rec line = read_line(number);
    return share(&line, mode, flag);
  }
  // The share of the scheme stored for the line.
  double line_share(int number, const char* scheme) {
    char key[19];
    std::snprintf(key, sizeof key, "%-10.10s%4d%-4.4s", "ORD1", number, scheme);
    cg_order_charge_rec charge;
    return list_read(order_charges, "D", 0, key, &charge) ? charge.share : -1;
  }
  LinkedList* stored = CGCreateRepList();
  LinkedList* records = CGCreateApportionmentList();
  LinkedList* order_charges = CGCreateOrderChargeList();
  double order_total = 0, goods_total = 0;
};

int table_rows(int file) {
  char key[121] = "";
  std::vector<char> row(1000);
  int count = 0;
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, row.data(), 0); mode = "N") ++count;
  return count;
}

// A charge on line 1 (value 50, gross 60) of scheme S, stored with the base
// value 200 and the charge 10, after an earlier charge that gives the line 1.00.
const Charge earlier{'Y', "DISC", "ORD1", 1, "E", "O", 10, 500};
const Charge charge_s{'Y', "DISC", "ORD1", 2, "S", "O", 10, 200};

}  // namespace

TEST(OrderApportionment, ShareByCalculationCode) {
  const struct {
    const char* calculation;
    bool with_earlier;
    double share;
  } cases[] = {{"N", false, 2.5}, {"N", true, 2.5}, {"G", true, 3}, {"C", true, 2.45}, {"K", true, 2.95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.calculation) + (c.with_earlier ? " after E" : ""));
    std::vector<Charge> stored{charge_s};
    if (c.with_earlier) stored.insert(stored.begin(), earlier);
    charge_order::Company company(charges_fixture({{"E", "N"}, {"S", c.calculation}}, stored), "apportion_codes");
    Apportioning order;
    EXPECT_EQ(order.order_total, 110);
    EXPECT_EQ(order.goods_total, 90);
    opdet_rec line = read_line(1);
    const opdet_rec before = line;
    EXPECT_NEAR(order.share(&line), (c.with_earlier ? 1 : 0) + c.share, 1e-9);
    EXPECT_NEAR(order.line_share(1, "S"), c.share, 1e-9);
    // Mode 0 changes no line and stores nothing.
    EXPECT_EQ(std::memcmp(&line, &before, sizeof line), 0);
    EXPECT_EQ(table_rows(cgrepos_file), static_cast<int>(stored.size()));
  }
}

TEST(OrderApportionment, FlagLeavesOutChargesThatAreNotSplit) {
  charge_order::Company company(charges_fixture({{"E", "N", "N", "", "Y"}, {"S", "N"}}, {earlier, charge_s}),
                                "apportion_flag");
  Apportioning order;
  EXPECT_NEAR(order.share_of(1, 0, 1), 3.5, 1e-9);
  Apportioning again;
  EXPECT_NEAR(again.share_of(1, 0, 0), 1, 1e-9);  // only E is a split discount
}

TEST(OrderApportionment, ServicesAndChargesWithoutABasis) {
  const Charge amount{'Y', "DISC", "ORD1", 1, "S", "O", 10, 0, "AMT"};
  const struct {
    const char* services;
    Charge charge;
    int line;
    double share;
  } cases[] = {
      {"N", charge_s, 2, 0},              // a service line does not share
      {"Y", charge_s, 2, 1},              // 10 x 20 / 200
      {"N", amount, 1, 10.0 * 50 / 90},   // the goods total is the basis
      {"Y", amount, 1, 10.0 * 50 / 110},  // the order total is the basis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.services) + " line " + std::to_string(c.line));
    charge_order::Company company(charges_fixture({{"S", "N", c.services}}, {c.charge}), "apportion_services");
    Apportioning order;
    EXPECT_NEAR(order.share_of(c.line), c.share, 1e-9);
  }
}

TEST(OrderApportionment, NoDivisorGivesNoShare) {
  const Charge negative{'Y', "DISC", "ORD1", 1, "S", "O", 10, -5};
  const Charge amount{'Y', "DISC", "ORD1", 1, "S", "O", 10, 0, "AMT"};
  for (const Charge& charge : {negative, amount}) {
    charge_order::Company company(charges_fixture({{"S", "N"}}, {charge}), "apportion_no_divisor");
    Apportioning order;
    order.order_total = order.goods_total = 0;  // an order whose lines are worth nothing
    const double share = order.share_of(1);
    EXPECT_FALSE(std::isnan(share));
    EXPECT_EQ(share, 0);
    EXPECT_EQ(order.line_share(1, "S"), 0);
  }
}

// The tables of scheme H: line 1 covered, the detail's threshold kind, its
// rate line with the band 10 to 100, and the criteria text of the rate line.
std::string threshold_tables(const char* detail_kind, const char* criteria) {
  std::string tables = "table opheadsc.m\n" + scheme_line("H", 1) +
                       "table cgchgdet.m\nrow\ncharge_code \"H   0001\"\ndetail_sequence \"0001\"\nfree_multiple \"" +
                       detail_kind +
                       "\"\ntable cgratdet.m\nrow\nrate_code \"H   0001\"\nrate_sequence \"0001\"\nband_low \"10\"\n"
                       "band_high \"100\"\ntable cgcrit.m\n";
  if (criteria[0])
    tables += std::string("row\nkind \"R\"\ncriteria_id \"H   0001    0001\"\nline \"0001\"\ntext ") + criteria + "\n";
  return tables;
}

TEST(OrderApportionment, HierarchyLimitedChargesAndCumulativeThresholds) {
  const Charge threshold{'Y', "DISC", "ORD1", 1, "H", "O", 10, 200, "", "H   0001"};
  const struct {
    const char* detail_kind;
    const char* criteria;
    int line;
    double share;
  } cases[] = {
      {"N", "", 1, 2.5},  // hierarchy-limited, not cumulative
      {"N", "", 4, 0},    // a line the scheme does not cover
      // 24 EA of PH1 in the band 10 to 100: the divisor is 200 x 24 / 14.
      {"C", R"("CGHIERSUMQTY_ENTITYKEY_\"EA\"_\"PH1\">=10.00")", 1, 10.0 * 50 * 14 / (200 * 24)},
      // A quoted unit too long for a threshold is refused: no quantity, no share.
      {"C", R"("CGHIERSUMQTY_ENTITYKEY_\"ABCDEFGHIJKL\"_\"PH1\">=10.00")", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.detail_kind) + " " + c.criteria + " line " + std::to_string(c.line));
    charge_order::Company company(charges_fixture({{"H", "N"}}, {threshold}, threshold_tables(c.detail_kind, c.criteria)),
                                  "apportion_hierarchy");
    Apportioning order("ENQUIRY");
    EXPECT_NEAR(order.share_of(c.line), c.share, 1e-9);
    EXPECT_EQ(table_rows(opheadsc_file), 1);  // an enquiry records no lines
  }
}

TEST(OrderApportionment, SplitDiscountTakenOffTheLinesPrices) {
  charge_order::Company company(charges_fixture({{"S", "N", "N", "", "Y"}}, {charge_s}), "apportion_split");
  Apportioning order;
  opdet_rec line = read_line(1);
  EXPECT_NEAR(order.share(&line, -1), 2.5, 1e-9);
  EXPECT_NEAR(line.net_price, 30 - 2.5 / 2, 1e-9);
  EXPECT_NEAR(line.unit_net_price, 30 - 2.5 / 2, 1e-9);
  // The line's part of the charge is stored as a line-level row.
  int first = 1;
  cgrepos_rec stored;
  ASSERT_EQ(CGRepReadNext(1, 'Y', "DISC", "OPORD", "ORD1         1", &stored, &first), 1);
  EXPECT_STREQ(stored.lineord, "L");
  EXPECT_EQ(double{stored.trancurrval}, 2.5);  // packed fields are compared by value
  EXPECT_EQ(std::string(stored.repos_key3, 49), CGEntitySchemeKey("OPORD", "ORD1         1", "S"));
  EXPECT_EQ(order.share_of(1, 99), 0);
}

// The line's prices lowered by a split discount whose line-level row cannot
// be stored (the line's numbers are used up to 9999), or a line a threshold
// covers whose scheme row cannot be written (the table is damaged): the
// document in hand fails rather than be stored without them.
TEST(OrderApportionment, ChargeRowsThatCannotBeStoredFailTheDocument) {
  {
    const Charge last_line_row{'Y', "DISC", "ORD1         1", 9999, "S", "L", 1};
    charge_order::Company company(charges_fixture({{"S", "N", "N", "", "Y"}}, {charge_s, last_line_row}),
                                  "apportion_split_unstored");
    Apportioning order;
    opdet_rec line = read_line(1);
    ASSERT_EQ(dbi_beginx(), 0);
    order.share(&line, -1);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
    order.share_of(1, 99);
  }
  const std::string tables =
      "table opheadsc.m\ntable cgchgdet.m\nrow\ncharge_code \"T1  0001\"\ndetail_sequence \"0001\"\n"
      "table cgratdet.m\nrow\nrate_code \"T1  0001\"\nrate_sequence \"0001\"\n"
      "table cgcrit.m\nrow\nkind \"R\"\ncriteria_id \"T1  0001    0001\"\nline \"0001\"\n"
      "text \"CGHIERSUMQTY_ENTITYKEY_\\\"EA\\\"_\\\"PH1\\\">=10.00\"\n";
  charge_order::Company company(charges_fixture({{"T1", "N", "N", "", "n", "C"}}, {}, tables),
                                "apportion_lines_unstored");
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(opheadsc_file)) + FileName(opheadsc_file)));
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "T1");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
  cgrepos_rec row = repository_rows::row({'Y', "DISC", "ORD1", 1, "T1", "O", 5});
  std::snprintf(row.rcode, sizeof row.rcode, "T1  0001");
  std::snprintf(row.rcodedet, sizeof row.rcodedet, "0001");
  ASSERT_EQ(dbi_beginx(), 0);
  CGRecordThresholdLines(&row);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  cgglob.ChargeScheme[0] = cgglob.EntityKey[0] = '\0';
}

TEST(OrderApportionment, LineCopyOfAnOrderCharge) {
  charge_order::Company company("system LOCALDEC \"2\"\n", "apportion_line_copy");
  Charge charge = charge_s;
  charge.value = 10.004;
  cgrepos_rec row = repository_rows::row(charge);
  row.chg_value = 10.004;
  row.basecurrval = 8;
  const cgrepos_rec* copy = CGOrderChargeLineRow(0.25, &row, "ORD1         3");
  EXPECT_EQ(std::string(copy->repos_key1), CGRepKey('Y', "DISC", "OPORD", "ORD1         3", ""));
  EXPECT_STREQ(copy->lineord, "L");
  EXPECT_EQ(double{copy->chg_value}, 2.5);
  EXPECT_EQ(double{copy->basecurrval}, 2);
  EXPECT_EQ(double{copy->trancurrval}, 2.5);
  EXPECT_EQ(std::string(copy->repos_key2), std::string(row.repos_key2));
}

TEST(OrderApportionment, ThresholdLinesRecordedForTheSchemeBeingCalculated) {
  const std::string tables =
      "table opheadsc.m\ntable cgchgdet.m\nrow\ncharge_code \"T1  0001\"\ndetail_sequence \"0001\"\n"
      "table cgratdet.m\nrow\nrate_code \"T1  0001\"\nrate_sequence \"0001\"\n"
      "table cgcrit.m\nrow\nkind \"R\"\ncriteria_id \"T1  0001    0001\"\nline \"0001\"\n"
      "text \"CGHIERSUMQTY_ENTITYKEY_\\\"EA\\\"_\\\"PH1\\\">=10.00\"\n";
  charge_order::Company company(charges_fixture({{"T1", "N", "N", "", "n", "C"}}, {}, tables), "apportion_record");
  // Outside a calculation the quantity is counted and nothing recorded.
  EXPECT_EQ(CGHierQtyLines("EA", "PH1", "ORD1"), 24);
  EXPECT_EQ(table_rows(opheadsc_file), 0);
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "T1");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
  cgrepos_rec row = repository_rows::row({'Y', "DISC", "ORD1", 1, "T1", "O", 5});
  std::snprintf(row.rcode, sizeof row.rcode, "T1  0001");
  std::snprintf(row.rcodedet, sizeof row.rcodedet, "0001");
  CGRecordThresholdLines(&row);
  CGRecordThresholdLines(&row);  // rows once written stay as they are
  char key[121] = "";
  opheadsc_rec recorded{};
  ASSERT_EQ(FileRead(opheadsc_file, 1, "F", 1, key, 0, &recorded, 0), 1);
  EXPECT_EQ(std::string(recorded.scheme_code, 23), "T1  ORD1         100001");
  EXPECT_EQ(double{recorded.line_value}, 50);
  EXPECT_EQ(table_rows(opheadsc_file), 1);
}

TEST(OrderApportionment, HierarchyOrderValueNetOfEarlierCharges) {
  charge_order::Company company(charges_fixture({{"S1", "N"}, {"S2", "C"}}, {}, "table opheadsc.m\n"),
                                "apportion_hier_value");
  LinkedList* repository = CGCreateRepList();
  cgrepos_rec earlier_row = repository_rows::row({'Y', "DISC", "ORD1", 1, "S1", "O", 10, 200});
  list_write(repository, &earlier_row);
  cgglob.RepositoryList = repository;
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "S2");
  // Line 1 (50, in PH1) less its 2.50 of S1; line 5 has no conversion into EA.
  LinkedList* parameters = cg_create_parameter_list();
  for (const char* text : {"ORD1", "EA", "PH1"}) {
    TokenValue value = token_records::text(text);
    cg_add_parameter(parameters, 0, value);
    CGFreeTokenValue(&value);
  }
  const TokenValue value = CGCallFunction("CGHierSumOrdVal", parameters);
  cg_free_parameter_list(parameters);
  EXPECT_EQ(value.type, tvtype::number);
  EXPECT_DOUBLE_EQ(tv_number(value), 47.5);
  cgglob.RepositoryList = nullptr;
  CGFreeRepList(repository);
}

// The set-up of the order's earlier charges for its hierarchy value answers
// whether it could read what it needs: a table that fails is no order
// without a header, lines or charge records.
TEST(OrderApportionment, TheSetUpOfTheOrdersChargesFailsWithATable) {
  for (const int file : {ophead_file, opdet_file, cgchgsch_file, cgchcode_file}) {
    SCOPED_TRACE(FileName(file));
    charge_order::Company company(charges_fixture({{"S1", "N"}, {"S2", "C"}}, {}, "table opheadsc.m\n"),
                                  "apportion_set_up_failed");
    LinkedList* repository = CGCreateRepList();
    cgrepos_rec earlier_row = repository_rows::row({'Y', "DISC", "ORD1", 1, "S1", "O", 10, 200});
    list_write(repository, &earlier_row);
    cgglob.RepositoryList = repository;
    std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "S2");
    LinkedList* records = CGCreateApportionmentList();
    LinkedList* order_charges = CGCreateOrderChargeList();
    char status[2] = " ";
    double order_total = 0, goods_total = 0;
    EXPECT_TRUE(CGOrderChargeSetUp(records, order_charges, "", "", "ORD1", status, &order_total, &goods_total));
    EXPECT_GT(order_total, 0);
    EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(file)) + FileName(file)));
    EXPECT_FALSE(CGOrderChargeSetUp(records, order_charges, "", "", "ORD1", status, &order_total, &goods_total));
    cg_free_list(records);
    cg_free_list(order_charges);
    cgglob.RepositoryList = nullptr;
    CGFreeRepList(repository);
  }
}

TEST(OrderApportionment, SchemeCalculationCodesAndOrderRows) {
  charge_order::Company company(
      charges_fixture({{"N1", "N"}, {"G1", "G"}, {"C1", "C"}, {"A1", "N", "N", "N1"}}, {}), "apportion_schemes");
  const struct {
    const char* scheme;
    int flag;
    const char* code;
  } cases[] = {{"N1", 0, "N"}, {"G1", 0, "G"}, {"C1", -1, "C"}, {"A1", -1, "N"}, {"XX", -1, ""}};
  for (const auto& c : cases) {
    int flag = 7;
    char code[5], after[5];
    CGSchemeCalcCode(&flag, code, after, c.scheme);
    EXPECT_EQ(flag, c.flag) << c.scheme;
    EXPECT_STREQ(code, c.code) << c.scheme;
  }
  EXPECT_EQ(CGIsOrderChargeRow(CGEntitySchemeKey("OPORD", "ORD1", "S1"), "ORD1"), 1);
  EXPECT_EQ(CGIsOrderChargeRow(CGEntitySchemeKey("OPORD", "ORD1         1", "S1"), "ORD1"), 0);
  EXPECT_EQ(CGIsOrderChargeRow(CGEntitySchemeKey("OPINV", "ORD1", "S1"), "ORD1"), 0);
}
