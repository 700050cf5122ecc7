// Order entry's feature branches run end to end: partial release, charge
// engine discounts, transport planning, header texts, EC details, the
// back-to-back flag and an order with one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/release/transport/transport_tables.h"
#include "tools/header_extension.h"
#include "src/tax/ec/ec_rows.h"

using namespace order_entry_company;

namespace {

constexpr int slcustp_table = 181;
constexpr int opheadp_table = 179;
constexpr int order_entry_features_opdetp_table = 180;

// The VAT matrix's default code, which a new line takes.
const char* const vat_matrix = R"(
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
)";

// The company with partial release on and C1 releasing in part.
std::string partial_release_company() {
  std::string text = company_text(std::string(no_orders) + vat_matrix +
                                  "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n" +
                                  "table slcustp.m\ntable opheadp.m\ntable opdetp.m\n");
  const std::string off = "system OPPARTREL \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPPARTREL \"YES\"\n");
  return text;
}

void set_customer_partial_release(const char* customer, const char* flag) {
  slcust_rec row{};
  slcust_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  FXSelect(slcust_file_no, slcustp_table);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.partial_release, sizeof extension.partial_release, "%s", flag);
  FXSelect(slcust_file_no, slcustp_table);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &row, &extension, key, 0, sizeof extension));
  FileUnlock(slcust_file_no, 2);
  FileCloseAll();
}

std::string header_partial_release(const char* number) {
  ophead_rec row{};
  ophead_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, opheadp_table);
  if (!FileReadx(ophead_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return "missing";
  return extension.partial_release;
}

std::string order_entry_features_line_partial_release(const char* number, int lineno) {
  opdet_rec row{};
  opdet_xstruct extension{};
  std::string key_text = opdet_key(number, lineno);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  FXSelect(opdet_file, order_entry_features_opdetp_table);
  if (!FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return "missing";
  return extension.partial_release;
}

std::string downs(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "<DOWN>";
  return keys;
}

}  // namespace

// Order 000060 of C1 with one line, both released in part.
const std::string partial_release_order = R"(
table ophead.m
)" + entered_order_row("000060") + R"(table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "C"
)";

void write_partial_release_rows() {
  char header_row[14] = {};
  std::memcpy(header_row, "000060    ", 10);
  header_row[12] = 'Y';
  ASSERT_EQ(FileWrite(opheadp_table, 2, header_row, 0), 1);
  char line_row[18] = {};
  std::memcpy(line_row, "000060       1", 14);
  line_row[16] = 'Y';
  ASSERT_EQ(FileWrite(order_entry_features_opdetp_table, 2, line_row, 0), 1);
  FileCloseAll();
}

// A new order takes the customer's partial-release flag; an amendment
// refuses a flag other than Y or N, and taking the flag back to N after F9
// on the question puts N on every line.
TEST(OrderEntryFeatures, PartialReleaseFromCustomerAndBackOnTheLines) {
  std::string text = partial_release_company();
  const std::string empty_orders = no_orders;
  text.replace(text.find(empty_orders), empty_orders.size(), partial_release_order);
  const fixture::RunCompany company(text, "oe-features-part-release");
  set_customer_partial_release("C1", "Y");
  write_partial_release_rows();
  const fixture::ProgramRun created = order_entry(company, header_keys + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(created.status, 0) << created.output << created.capture;
  EXPECT_EQ(header_partial_release("000043"), "Y") << created.capture;

  const std::string amend =
      "000060<F9>\n<F9>\n<F9>\n" + downs(15) + "X<F9>\n<ENTER>\n<CLEAR>N<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun amended = fixture::run_suite(company.path(), "op:order_entry \"\"", amend, now);
  ASSERT_EQ(amended.status, 0) << amended.output << amended.capture;
  EXPECT_NE(amended.capture.find("The partial release flag must be Y or N"), std::string::npos) << amended.capture;
  EXPECT_NE(amended.capture.find("no longer be released in part"), std::string::npos) << amended.capture;
  EXPECT_EQ(header_partial_release("000060"), "N");
  EXPECT_EQ(order_entry_features_line_partial_release("000060", 1), "N");
}

// With the charge engine's discounts the order discount window follows the
// lines; F9 there (after the manual discount window, F4, or not) leaves the
// order with no discount (closed by F9 at completion: it has no lines).
TEST(OrderEntryFeatures, ChargeEngineDiscountsAfterTheLines) {
  const std::string charge_tables =
      "table cgsrule.m\ntable cgcrit.m\ntable cgchgsch.m\ntable cgrepos.m\ntable cgchcode.m\ntable opdeth.m\n";
  const struct {
    const char* keys;
    const char* shown;
  } windows[] = {{"<F9>\n", "Order discounts"}, {"<F4>\n<F9>\n<F9>\n", "New price"}};
  for (const auto& w : windows) {
    const std::string window = w.keys;
    SCOPED_TRACE(window);
    const fixture::RunCompany company(company_text(std::string(no_orders) + charge_tables), "oe-features-discounts",
                                      {"DA0514"});
    const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n" + window + "<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find(w.shown), std::string::npos) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.status, "9");
    EXPECT_DOUBLE_EQ(header.order_discount, 0.0);
  }
}

namespace {

std::string header_ext_text(const char* number, int table, char (ophead_xstruct::*field)[2]) {
  ophead_rec row{};
  ophead_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, table);
  if (!FileReadx(ophead_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return "missing";
  return extension.*field;
}

}  // namespace

// Transport planning by line: the planning level on the codes must be 0, 1
// or 2; the accepted order starts with plan status 0.
TEST(OrderEntryFeatures, PlanningLevelOnTheCodes) {
  const std::string tables = "table ophdtp.m\ntable ophdrpc.m\ntable slcsttp.m\ntable opdttp.m\n";
  const fixture::RunCompany company(company_text(std::string(no_orders) + tables), "oe-features-planning",
                                    {"DA0746", "DA0820"});
  const std::string keys = "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F9>\n<F9>\n" + downs(25) +
                           "3<F9>\n<ENTER>\n<CLEAR>1<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Planning level 3 is not 0, 1 or 2"), std::string::npos) << run.capture;
  constexpr int ophdtp_table = 1034;
  EXPECT_EQ(header_ext_text("000043", ophdtp_table, &ophead_xstruct::planning_level), "1") << run.capture;
  EXPECT_EQ(header_ext_text("000043", ophdtp_table, &ophead_xstruct::planning_status), "0") << run.capture;
}

namespace {

// Order 000061 planned by line: its stock line needs planning and has a plan.
const std::string line_planned_order = R"(
table ophdrpc.m
table ophdtp.m
table opdttp.m
table opordtp.m
row
  0 "000061       1"
  28 5
table optrnsd.m
table tpexpb.m
table opldhd.m
table opdmsup.m
table slcsttp.m
table ophead.m
)" + entered_order_row("000061") + R"(table opdet.m
row
  order_no "000061"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 4.0
  226 10.0
  234 10.0
  250 40.0
)";

void line_needs_planning(const char* number, int lineno) {
  const std::string key_text = opdet_key(number, lineno);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  opdet_rec row{};
  opdet_xstruct extension{};
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.planning_required, sizeof extension.planning_required, "Y");
  std::snprintf(extension.planning_status, sizeof extension.planning_status, "0");
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &row, &extension, nullptr, 0, sizeof extension));
  FileUnlock(opdet_file, 2);
}

std::string line_planning_required(const char* number, int lineno) {
  const std::string key_text = opdet_key(number, lineno);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  opdet_rec row{};
  opdet_xstruct extension{};
  FXSelect(opdet_file, 1033);
  if (!FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return "missing";
  return extension.planning_required;
}

std::vector<std::string> plan_keys(const fixture::RunCompany& company) {
  std::vector<std::string> keys;
  for (const opordtp_rec& plan : fixture::rows_of<opordtp_rec>(company.file("op/opordtp.m")))
    keys.emplace_back(plan.key, 14);
  return keys;
}

}  // namespace

// An amendment that takes an order planned by line to planning as a whole:
// the change reaches the lines and plans only with the header that stores
// it. Abandoned after the plan entry, header, line and line plan stay as
// they were; stored, the line's plan gives way to the order's.
TEST(OrderEntryFeatures, APlanningLevelChangeGoesWithTheHeader) {
  constexpr int ophdtp_table = 1034;
  const std::string to_order_level = "000061<F9>\n<F9>\n<F9>\n" + downs(25) + "<CLEAR>0<F9>\n";
  {
    SCOPED_TRACE("abandoned");
    const fixture::RunCompany company(company_text(line_planned_order), "oe-features-level-abandoned",
                                      {"DA0746", "DA0820"});
    fixture::set_planning_level("000061", '1', '0');
    line_needs_planning("000061", 1);
    const fixture::ProgramRun run = order_entry(company, to_order_level + "<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find("Transport plan"), std::string::npos) << run.capture;
    EXPECT_EQ(header_ext_text("000061", ophdtp_table, &ophead_xstruct::planning_level), "1") << run.capture;
    EXPECT_EQ(line_planning_required("000061", 1), "Y") << run.capture;
    EXPECT_EQ(plan_keys(company), std::vector<std::string>{"000061       1"}) << run.capture;
  }
  {
    SCOPED_TRACE("stored");
    const fixture::RunCompany company(company_text(line_planned_order), "oe-features-level-stored",
                                      {"DA0746", "DA0820"});
    fixture::set_planning_level("000061", '1', '0');
    line_needs_planning("000061", 1);
    const fixture::ProgramRun run = order_entry(company, to_order_level + "5<F9>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(header_ext_text("000061", ophdtp_table, &ophead_xstruct::planning_level), "0") << run.capture;
    EXPECT_EQ(header_ext_text("000061", ophdtp_table, &ophead_xstruct::planning_status), "0") << run.capture;
    EXPECT_EQ(line_planning_required("000061", 1), "Y") << run.capture;
    // The plan the operator entered on the header is the order's.
    const std::vector<opordtp_rec> plans = fixture::rows_of<opordtp_rec>(company.file("op/opordtp.m"));
    ASSERT_EQ(plans.size(), 1u) << run.capture;
    EXPECT_EQ(std::string(plans[0].key, 14), "000061        ");
    EXPECT_EQ(plans[0].priority, 5);
  }
}

// A converted quotation hands its header texts to the new order and loses
// them with itself.
TEST(OrderEntryFeatures, ConvertedQuotationTakesItsTexts) {
  const std::string rows = R"(
table ophead.m
row
  order_no "Q1"
  customer "C1"
  747 "Y"
  status "Q"
  date_required "20/01/26"
  434 "n"
  511 "N"
  541 "N"
  545 "Y"
table opdet.m
table ophtxt.m
row
  owner_key "        Q1"
  line_number "  1"
  text "Deliver before noon"
table opxtxt.m
table opihtxt.m
)";
  const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\n" + rows), "oe-features-texts",
                                    {"DA0720"});
  const fixture::ProgramRun run = order_entry(company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  const std::vector<order_text_rec> texts = fixture::rows_of<order_text_rec>(company.file("op/ophtxt.m"));
  ASSERT_EQ(texts.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(texts[0].order_no, 10), "    000043");
  EXPECT_STREQ(texts[0].text, "Deliver before noon");
}

// A new order starts with its customer's standard text as its header text.
TEST(OrderEntryFeatures, NewOrderTakesTheCustomerText) {
  const std::string rows = std::string(no_orders) + R"(
table slctxt.m
row
  customer "C1"
  line_number "  1"
  text "Ring before delivery"
row
  customer "C1"
  line_number "  2"
  text "Gate code 1234"
table ophtxt.m
table opxtxt.m
table opihtxt.m
)";
  const fixture::RunCompany company(company_text(rows), "oe-features-customer-text", {"DA0720"});
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<order_text_rec> texts = fixture::rows_of<order_text_rec>(company.file("op/ophtxt.m"));
  ASSERT_EQ(texts.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(texts[0].order_no, 10), "    000043");
  EXPECT_STREQ(texts[0].text, "Ring before delivery");
  EXPECT_STREQ(texts[1].text, "Gate code 1234");
}

// With EC trade statistics a new order gets its EC details from its
// customer; an order abandoned on the main form leaves none.
TEST(OrderEntryFeatures, EcDetailsOfTheHeader) {
  const std::string rows = std::string(no_orders) +
                           "system SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"\n"
                           "table slcuste.m\nrow\n  account \"C1\"\n  vat_reg \"DE123456789\"\n"
                           "  vat_reg_state \"DE\"\n  party_state \"DE\"\ntable stocke.m\ntable opheade.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-features-ec");
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opheade_rec> ec_rows = fixture::rows_of<opheade_rec>(company.file("op/opheade.m"));
  ASSERT_EQ(ec_rows.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(ec_rows[0].doc_key, 6), "000043");
  EXPECT_STREQ(ec_rows[0].client_vat_reg, "DE123456789");

  const fixture::ProgramRun abandoned = order_entry(
      company, "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(abandoned.status, 0) << abandoned.output << abandoned.capture;
  EXPECT_EQ(fixture::rows_of<opheade_rec>(company.file("op/opheade.m")).size(), 1u) << abandoned.capture;
}

// A new order of C1 with one line of 5 of P1 at 10, released at completion:
// status "5", not held, the line and the stock allocated 5, C1's order
// balance up by 50.
TEST(OrderEntryFeatures, NewOrderWithOneLineReleased) {
  std::string text = priced_company_text(std::string(vat_matrix) +
                                            "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  const fixture::RunCompany company(text, "oe-features-one-line");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F1 Hold   F9 Release"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.status, "5");
  EXPECT_STREQ(header.hold_indicator, "");
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 1u) << run.capture;
  EXPECT_DOUBLE_EQ(lines[0].qty_allocated, 5.0);
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 5.0);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 50.0);
}

// With back-to-back orders on, the main form refuses a works order that is
// also back-to-back, and an order with an allocated line turned
// back-to-back.
TEST(OrderEntryFeatures, BackToBackFlagOnTheMainForm) {
  const std::string rows = R"(
system OPPOBACK "YES"
table optopo.m
table opxref.m
table ophead.m
row
  order_no "000061"
  customer "C1"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "n"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000061"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  210 2.0
)";
  const fixture::RunCompany company(company_text(rows), "oe-features-b2b-flag");
  struct Case {
    const char* name;
    std::string keys;
    const char* shown;
  };
  const Case cases[] = {
      {"works order and back-to-back", "<F6>\nY<F9>\n" + downs(4) + "C1" + downs(4) + "y<F9>\n<ENTER>\n<F1>\n<F1>\n",
       "A works order cannot be a back-to-back order"},
      {"allocated line", "000061<F9>\n" + downs(8) + "y<F9>\n<ENTER>\n<F1>\n<F1>\n",
       "it cannot become back-to-back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = order_entry(company, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find(c.shown), std::string::npos) << run.capture;
  }
  bool found = false;
  EXPECT_STREQ(stored_header("000061", &found).back_to_back, "n");
}
