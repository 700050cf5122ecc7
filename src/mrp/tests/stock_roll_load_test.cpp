// The stock roll's settings and its work file: the settings read from the
// system keys, the entries the sales- and purchase-order loaders write for
// one product and the order their keys give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/charges/close_all_tables.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/mrp/requisitions/requisition_lookups.h"
#include "src/mrp/roll/mr_settings.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_mrp.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/mrp/roll/stock_roll_online.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string roll_settings_company(const std::string& extra) {
  return R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system MR_INSTAL "YES"
system MRFILESDD "mr/"
)" + extra;
}

mr_settings roll_settings_of(const std::string& extra, const std::string& tag, int context = -1) {
  const fixture::RunCompany company(roll_settings_company(extra), tag);
  mr_settings_forget();
  const mr_settings settings = *mr_get_settings(context);
  mr_settings_forget();
  return settings;
}

TEST(StockRollSettings, FencesTaggingRequisitionsAndFormat) {
  struct Case {
    const char* keys;
    int group_demand, group_plan;
    char tagging;
    const char* requisition_status;
    const char* roll_format;
  };
  const Case cases[] = {
      {"system MRGRPFENCE \"5 20\"\n", 5, 20, 'O', "     ", "%-10.10s%-4.4s"},
      {"system MRGRPFENCE \"5 0\"\nsystem MRTAGGING \"YES\"\n", 5, 0, 'Y', "     ", "%-10.10s%-4.4s"},
      {"system MRGRPFENCE \"\"\nsystem MRTAGGING \"NO\"\n", 0, 0, 'N', "     ", "%-10.10s%-4.4s"},
      {"system POREQS \"NO\"\nsystem MRREQSTAT \"AB\"\n", 0, 0, 'O', "     ", "%-10.10s%-4.4s"},
      {"system POREQS \"YES\"\nsystem MRREQSTAT \"AB\"\n", 0, 0, 'O', "AB   ", "%-10.10s%-4.4s"},
      {"system MRROLLFMT \"%-8.8s/%%%3s\"\n", 0, 0, 'O', "     ", "%-8.8s/%%%3s"},
      {"system MRROLLFMT \"%s%s%s\"\n", 0, 0, 'O', "     ", "%-10.10s%-4.4s"},
      {"system MRROLLFMT \"%d%s\"\n", 0, 0, 'O', "     ", "%-10.10s%-4.4s"},
      {"system MRROLLFMT \"%s%n\"\n", 0, 0, 'O', "     ", "%-10.10s%-4.4s"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const mr_settings s = roll_settings_of(c.keys, "roll_settings_" + std::to_string(n++));
    EXPECT_EQ(s.group_demand_fence, c.group_demand) << c.keys;
    EXPECT_EQ(s.group_plan_fence, c.group_plan) << c.keys;
    EXPECT_EQ(s.tagging, c.tagging) << c.keys;
    EXPECT_STREQ(s.requisition_status, c.requisition_status) << c.keys;
    EXPECT_STREQ(s.roll_format, c.roll_format) << c.keys;
    EXPECT_STREQ(s.quantity_format, "%.2f");
    EXPECT_EQ(s.mr_installed, 1);
  }
}

TEST(StockRollSettings, WithoutMrpTaggingIsOAndTheFirstContextStays) {
  const fixture::RunCompany company("system ST_INSTAL \"YES\"\nsystem MRTAGGING \"YES\"\nsystem MRMULTIWH \"YES\"\n",
                                    "roll_settings_nomrp");
  mr_settings_forget();
  const mr_settings first = *mr_get_settings(1);
  EXPECT_EQ(first.tagging, 'O');
  EXPECT_EQ(first.multi_warehouse, 0);
  EXPECT_EQ(mr_get_settings(0)->context, 1);
  mr_settings_forget();
}

TEST(StockRollSettings, ANewRunOpensTheRequisitionLookUpsAgain) {
  // The run before closed every table; a kept handle of its look-ups would
  // read a closed (or another) table.
  const fixture::RunCompany company(roll_settings_company("table stock.m\nrow\n  warehouse \"01\"\n  product \"P1\"\n"),
                                    "roll_settings_lookups");
  char row[po_stock_row_size];
  ASSERT_EQ(po_stock_read("01", "P1", row), 1);
  close_all_tables();
  mr_settings_forget();
  mr_get_settings(-1);
  EXPECT_EQ(po_stock_read("01", "P1", row), 1);
  mr_settings_forget();
}

// Product 01/P1 on day D = 10/02/25 (today 31/01/25): a purchase line of 50
// and sales lines of 30 (open), 40 (despatched) and a credit note of 5;
// product 01/P2 has nothing.
constexpr const char* roll_orders_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system OP_INSTAL "YES"
system PO_INSTAL "YES"
system POFILESDD "po/"
system MR_INSTAL "YES"
system MRFILESDD "mr/"
system MRGRPFENCE "0 20"
table stock.m
row
  warehouse "01"
  product "P1"
  qty_in_stock 100.0
row
  warehouse "01"
  product "P2"
table ophead.m
row
  order_no "SO1"
  customer "C1"
  status "5"
  date_required "10/02/25"
row
  order_no "SO2"
  customer "C1"
  status "5"
  date_required "10/02/25"
row
  order_no "CN3"
  customer "C1"
  status "5"
  date_required "10/02/25"
row
  order_no "SO4"
  customer "C2"
  status "5"
  date_required "10/03/25"
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 30.0
  qty_allocated 30.0
row
  order_no "SO2"
  lineno "   1"
  warehouse "01"
  product "P1"
  line_status "D"
  qty_ordered 40.0
  qty_allocated 40.0
  qty_despatched 40.0
row
  order_no "CN3"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 5.0
  qty_allocated 5.0
row
  order_no "SO4"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 7.0
  qty_allocated 7.0
table pohead.m
row
  order_no "PO1"
table podet.m
row
  order_no "PO1"
  line_no "   1"
  warehouse "01"
  product "P1"
  124 "10/02/25"
  221 50.0
)";

std::vector<mr_roll_entry> roll_entries(int work_handle) {
  std::vector<mr_roll_entry> entries;
  mr_roll_entry entry;
  char key[121] = {};
  for (int mode = 4; dbi_read(work_handle, mode, key, 1, 0, &entry, sizeof entry) >= 0; mode = 2)
    entries.push_back(entry);
  return entries;
}

// The roll of 01/P1 loaded with the settings read afresh and the default
// options; the settings are reset again (the roll dropped).
std::vector<mr_roll_entry> roll_entries_of_p1() {
  mr_settings_forget();
  mr_get_settings(0);
  mr_roll_handles& files = mr_roll_files();
  if (!mr_roll_open_files(&files.stock, &files.work)) {
    ADD_FAILURE() << "the roll files cannot be opened";
    return {};
  }
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_load(files.work, "01", "P1", mr_roll_options{}, stock);
  std::vector<mr_roll_entry> entries = roll_entries(files.work);
  mr_settings_reset();
  return entries;
}

TEST(StockRollLoad, SupplyBeforeDemandOnOneDayAndOrdersLeftOut) {
  const fixture::RunCompany company(roll_orders_company, "roll_load_orders", {}, "");
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  mr_settings_forget();
  mr_get_settings(-1);
  mr_roll_handles& files = mr_roll_files();
  ASSERT_TRUE(mr_roll_open_files(&files.stock, &files.work));
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_options options;
  mr_roll_load(files.work, "01", "P1", options, stock);
  const std::vector<mr_roll_entry> entries = roll_entries(files.work);
  ASSERT_EQ(entries.size(), 3u);
  // PO first although the sales loader ran first: class 3 before class 6.
  EXPECT_EQ(std::string(entries[0].key), "01P1                  04569730003");
  EXPECT_EQ(entries[0].source, 'B');
  EXPECT_DOUBLE_EQ(entries[0].quantity, 50);
  EXPECT_EQ(std::string(entries[1].key), "01P1                  04569760001");
  EXPECT_EQ(entries[1].source, 'S');
  EXPECT_EQ(std::string(entries[1].reference), "SO1        ");
  EXPECT_DOUBLE_EQ(entries[1].quantity, 30);
  // Beyond the plan fence of 20 days: quantity 0, gross and use kept.
  EXPECT_EQ(entries[2].reference[2], '4');
  EXPECT_DOUBLE_EQ(entries[2].quantity, 0);
  EXPECT_DOUBLE_EQ(entries[2].gross_quantity, 7);
  EXPECT_DOUBLE_EQ(entries[2].use_quantity, 7);

  // A second load finds the product loaded; a product without orders is
  // loaded again each time and gets nothing.
  mr_roll_load(files.work, "01", "P1", options, stock);
  std::snprintf(stock.product, sizeof stock.product, "P2");
  mr_roll_load(files.work, "01", "P2", options, stock);
  EXPECT_EQ(roll_entries(files.work).size(), 3u);
  const std::string work_path = files.work_path;
  mr_settings_reset();
  EXPECT_EQ(files.work, -1);
  EXPECT_EQ(dbi_open(work_path.c_str(), 0, 0, 0), -2);  // dropped
  unsetenv("CYCLOR_NOW");
}

// Under multi-warehouse MRP the entries of every warehouse share one roll:
// blank warehouse, one sequence count.
TEST(StockRollLoad, MultiWarehouseEntriesShareOneRoll) {
  std::string text = std::string(roll_orders_company) + "system MRMULTIWH \"YES\"\n";
  text.replace(text.find("table pohead.m"), 0,
               "row\n  order_no \"SO5\"\n  lineno \"   1\"\n  warehouse \"02\"\n  product \"P1\"\n"
               "  qty_ordered 4.0\n  qty_allocated 4.0\n");
  text.replace(text.find("table opdet.m"), 0,
               "row\n  order_no \"SO5\"\n  customer \"C3\"\n  status \"5\"\n  date_required \"11/02/25\"\n");
  const fixture::RunCompany company(text, "roll_load_multi");
  std::string keys;
  for (const mr_roll_entry& e : roll_entries_of_p1()) keys += std::string(e.key, 2) + std::string(e.key + 28, 5) + " ";
  EXPECT_EQ(keys, "  30004   60001   60003   60002 ") << keys;
}

// With requisitions counted ("MRREQSTAT" "AB"), a requisition of status "A"
// flagged for MRP is a supply; one whose status byte is empty (a row never
// given a status) has no status of the list and is left out.
TEST(StockRollLoad, RequisitionsOnlyOfTheListedStatuses) {
  std::string text = std::string(roll_orders_company) + R"(
system POREQS "YES"
system MRREQSTAT "AB"
table poreq.m
row
  requisition_number "PQ1"
  status "A"
  591 "Y"
row
  requisition_number "PQ2"
  591 "Y"
table poreqd.m
row
  requisition_number "PQ1"
  line_number "   1"
  15 "P"
  warehouse "01"
  product "P1"
  quantity 8.0
  253 45697
row
  requisition_number "PQ2"
  line_number "   1"
  15 "P"
  warehouse "01"
  product "P1"
  quantity 9.0
  253 45697
)";
  const fixture::RunCompany company(text, "roll_load_requisitions");
  std::string requisitions;
  for (const mr_roll_entry& e : roll_entries_of_p1())
    if (e.source == 'V') requisitions += field_text(e.reference, 11) + " ";
  EXPECT_EQ(requisitions, "PQ1 ");
}

// With projects in use, a sales line whose project row names a project is
// left out unless the options include project-linked orders. The switch is
// held for the process's life: each case runs in a fresh process.
std::string roll_project_references(int included) {
  const std::string text = std::string(roll_orders_company) +
                           "system PR_INSTAL \"YES\"\ntable opdetpr.m\nrow\n  0 \"SO1          1\"\n  15 \"PRJ1\"\n";
  const fixture::RunCompany company(text, "roll_load_projects_" + std::to_string(included), {"DA0558"});
  mr_settings_forget();
  mr_get_settings(0);
  mr_roll_handles& files = mr_roll_files();
  if (!mr_roll_open_files(&files.stock, &files.work)) return "not opened";
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_options options;
  options.include_projects = included;
  mr_roll_load(files.work, "01", "P1", options, stock);
  std::string references;
  for (const mr_roll_entry& e : roll_entries(files.work)) references += field_text(e.reference, 11) + " ";
  mr_settings_reset();
  return references;
}

TEST(StockRollLoad, ProjectLinkedOrdersOnlyWhenIncluded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(roll_project_references(0) == "PO1 SO4 " ? 0 : 1), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(_exit(roll_project_references(1) == "PO1 SO1 SO4 " ? 0 : 1), testing::ExitedWithCode(0), "");
}

// Project rows that cannot be read - the table's rows gone from under an
// open handle, or the table damaged before it is opened - are not taken
// for rows naming no project: the sales lines are left out and the
// incomplete roll told once.
std::string roll_unreadable_project_references(bool rows_gone) {
  const std::string text = std::string(roll_orders_company) +
                           "system PR_INSTAL \"YES\"\ntable opdetpr.m\nrow\n  0 \"SO1          1\"\n  15 \"PRJ1\"\n";
  const fixture::RunCompany company(text, std::string("roll_load_projects_unreadable_") + (rows_gone ? "rows" : "table"),
                                    {"DA0558"}, "<ENTER>\n<ENTER>\n");
  setapp("st", "mr_stock_roll", 10);
  mr_settings_forget();
  mr_get_settings(0);
  mr_roll_handles& files = mr_roll_files();
  if (!mr_roll_open_files(&files.stock, &files.work)) return "not opened";
  const std::string projects = std::string(FilePrefix(opdetpr_file)) + "opdetpr.m";
  int held = -1;
  if (rows_gone) {
    held = dbi_open(projects.c_str(), 0, 0, 0);
    EXPECT_TRUE(fixture::damage_table(projects));
  } else if (!fixture::damage_table(projects)) {
    return "not damaged";
  }
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_options options;
  options.include_projects = 0;
  mr_roll_load(files.work, "01", "P1", options, stock);
  std::string references;
  for (const mr_roll_entry& e : roll_entries(files.work)) references += field_text(e.reference, 11) + " ";
  mr_settings_reset();
  if (held >= 0) dbi_close(held, 0);
  const std::string capture = company.capture();
  const std::size_t told = capture.find("cannot all be read");
  if (told == std::string::npos) return references + "untold";
  if (capture.find("cannot all be read", told + 1) != std::string::npos) return references + "told twice";
  return references;
}

TEST(StockRollLoad, UnreadableProjectRowsLeaveTheirOrdersOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool rows_gone : {true, false}) {
    SCOPED_TRACE(rows_gone ? "rows gone" : "table damaged");
    EXPECT_EXIT(
        {
          const std::string references = roll_unreadable_project_references(rows_gone);
          std::fprintf(stderr, "%s\n", references.c_str());
          _exit(references == "PO1 " ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Works orders WO1 and WO2 of assembly A1 (their headers written as the
// works-order creation writes them, below) with a component line of P1
// each, due after every other order of P1. The lines' warehouse, defined
// one character wide, is written a byte at a time.
constexpr const char* roll_component_orders = R"(
system BM_INSTAL "YES"
system BMFILESDD "bm/"
table bmwoh.m
table bmwod.m
row
  order_number "WO1"
  line_number "   1"
  line_type "P"
  18 "0"
  19 "1"
  product "P1"
  date "20/03/25"
  quantity_required 5.0
row
  order_number "WO2"
  line_number "   1"
  line_type "P"
  18 "0"
  19 "1"
  product "P1"
  date "21/03/25"
  quantity_required 6.0
)";

void roll_write_works_header(const fixture::RunCompany& company, const char* number) {
  bmwoh_rec header;
  bmwoh_init(&header);
  std::memcpy(header.order_number, number, std::strlen(number));
  std::memcpy(header.warehouse, "01", 2);
  std::memcpy(header.product, "A1", 2);
  header.status[0] = 'I';
  header.trial_kit[0] = 'N';
  ASSERT_TRUE(fixture::write_row(company.file("bm/bmwoh.m"), &header, sizeof header));
}

// An order header that cannot be read is told as such, not as a missing
// header. A sales or works-order header ends the walk over the product's
// lines there, told once (the roll is not complete); the other loaders go
// on.
TEST(StockRollLoad, AnUnreadableOrderHeaderIsToldNotTakenForMissing) {
  const struct {
    const char* table;
    const char* key;  // of the row damaged, as stored
    const char* loaded;
  } cases[] = {{"op/ophead.m", "CAST('SO1       ' AS BLOB)", "PO1 WO1 WO2 "},
               {"po/pohead.m", "CAST('PO1       ' AS BLOB)", "SO1 SO4 WO1 WO2 "},
               {"bm/bmwoh.m", "X'574F31202020202020200000'", "PO1 SO1 SO4 "}};  // "WO1", blanks to 10, two zeros
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const fixture::RunCompany company(std::string(roll_orders_company) + roll_component_orders,
                                      "roll_load_header_unreadable", {}, "<ENTER>\n<ENTER>\n");
    roll_write_works_header(company, "WO1       ");
    roll_write_works_header(company, "WO2       ");
    ASSERT_EQ(fixture::damage_rows(company.file(c.table), std::string("WHERE k1 = ") + c.key), 1);
    setapp("st", "mr_stock_roll", 10);
    mr_settings_forget();
    mr_get_settings(0);
    mr_roll_handles& files = mr_roll_files();
    ASSERT_TRUE(mr_roll_open_files(&files.stock, &files.work));
    stock_rec stock{};
    std::snprintf(stock.warehouse, 3, "01");
    std::snprintf(stock.product, sizeof stock.product, "P1");
    mr_roll_options options;
    mr_roll_load(files.work, "01", "P1", options, stock);
    std::string references;
    for (const mr_roll_entry& e : roll_entries(files.work)) references += field_text(e.reference, 11) + " ";
    mr_settings_reset();
    EXPECT_EQ(references, c.loaded);
    const std::string capture = company.capture();
    const std::size_t told = capture.find("cannot all be read");
    EXPECT_NE(told, std::string::npos) << capture;
    EXPECT_EQ(capture.find("cannot all be read", told + 1), std::string::npos) << capture;
    EXPECT_EQ(capture.find("has no header"), std::string::npos) << capture;
  }
}

TEST(StockRollLoad, KeyFormatAndTheLastSequence) {
  char key[34];
  stock_roll_key(key, "01", "P1", 45697, '6', 12);
  EXPECT_EQ(std::string(key), "01P1                  04569760012");
  mr_roll_load_state state;
  std::memset(&state.settings, 0, sizeof state.settings);
  state.sequence = stock_roll_last_sequence;
  state.full_reported = true;  // the pop-up was shown once
  mr_roll_entry entry = mr_roll_new_entry(state, "01", "P1", 45697, '6', 'S');
  EXPECT_FALSE(mr_roll_write_entry(-1, state, entry));
  EXPECT_EQ(state.sequence, stock_roll_last_sequence);
  EXPECT_EQ(entry.flag, 'N');
}

TEST(StockRollLoad, EntriesThatCannotBeWrittenAreToldAndUseNothingUp) {
  const fixture::RunCompany company(roll_orders_company, "roll_write_fails", {}, "<ENTER>\n<ENTER>\n");
  setapp("st", "mr_stock_roll", 10);
  mr_settings_forget();
  mr_get_settings(-1);
  mr_roll_handles& files = mr_roll_files();
  ASSERT_TRUE(mr_roll_open_files(&files.stock, &files.work));
  mr_roll_load_state state;
  state.settings = *mr_get_settings(0);
  mr_roll_entry entry = mr_roll_new_entry(state, "01", "P1", 45697, '6', 'S');
  EXPECT_TRUE(mr_roll_write_entry(files.work, state, entry));
  state.sequence = 0;  // the same key again: the earlier entry stays, quietly
  EXPECT_TRUE(mr_roll_write_entry(files.work, state, entry));
  EXPECT_FALSE(state.write_failure_reported);
  EXPECT_FALSE(mr_roll_write_entry(files.reading, state, entry));  // a handle that cannot write
  EXPECT_TRUE(state.write_failure_reported);
  EXPECT_NE(company.capture().find("Product P1: an entry cannot be written"), std::string::npos)
      << company.capture();
  // Use-up through a handle that cannot rewrite the order: nothing is used up.
  entry.use_quantity = 30;
  EXPECT_TRUE(mr_roll_write_entry(files.work, state, entry));
  EXPECT_DOUBLE_EQ(mr_roll_use_up(files.reading, 'S', "01", "P1", "", 45697, 7, 100), 0);
  EXPECT_DOUBLE_EQ(mr_roll_use_up(files.work, 'S', "01", "P1", "", 45697, 7, 100), 30);
  mr_settings_reset();
}

TEST(StockRollLoad, AWalkOverOrdersThatFailsIsTold) {
  const fixture::RunCompany company(roll_settings_company(""), "roll_walk_fails", {}, "<ENTER>\n");
  setapp("st", "mr_stock_roll", 10);
  struct { char text[64]; } row{};
  int rows = 0;
  roll_each_row(9999, 2, std::string("P1"), 0, row, [&] { ++rows; });  // a handle that is not open
  EXPECT_EQ(rows, 0);
  EXPECT_NE(company.capture().find("cannot all be read"), std::string::npos) << company.capture();
}

// The roll's walk over its entries (screen pages and print) tells a read
// that fails rather than ending the roll there as if it were complete.
TEST(StockRollLoad, AWalkOverTheRollThatFailsIsTold) {
  const fixture::RunCompany company(roll_settings_company(""), "roll_entries_walk_fails", {}, "<ENTER>\n");
  setapp("st", "mr_stock_roll", 10);
  mr_roll_entry entry;
  mr_roll_options options;
  EXPECT_EQ(mr_roll_next_entry(9999, entry, options), 0);  // a handle that is not open
  EXPECT_NE(company.capture().find("cannot all be read"), std::string::npos) << company.capture();
}

// An erase that fails is told; one that works leaves no entry. The project
// switch is held for the process's life, so this runs in a fresh process.
int roll_erase_told() {
  const std::string text = std::string(roll_orders_company) + "system PR_INSTAL \"YES\"\n";
  const fixture::RunCompany company(text, "roll_erase_fails", {"DA0558"}, "<ENTER>\n<ENTER>\n");
  setapp("st", "mr_stock_roll", 10);
  mr_settings_forget();
  mr_get_settings(-1);
  mr_roll_handles& files = mr_roll_files();
  if (!mr_roll_open_files(&files.stock, &files.work)) return 2;
  mr_roll_load_state state;
  state.settings = *mr_get_settings(0);
  mr_roll_entry entry = mr_roll_new_entry(state, "01", "P1", 45697, '6', 'S');
  if (!mr_roll_write_entry(files.work, state, entry)) return 3;
  mr_roll_options options;
  options.projects_changed = -1;
  const std::string told = "Product P1: the entries of the earlier project choice cannot be removed";
  mr_roll_erase_product(9999, "01", "P1", options);  // a handle that cannot read
  if (company.capture().find(told) == std::string::npos) return 6;
  mr_roll_erase_product(files.reading, "01", "P1", options);  // a handle that cannot erase
  if (company.capture().find(told, company.capture().find(told) + 1) == std::string::npos) return 4;
  mr_roll_erase_product(files.work, "01", "P1", options);
  return roll_entries(files.work).empty() ? 0 : 5;
}

TEST(StockRollLoad, EntriesThatCannotBeErasedAreTold) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(roll_erase_told()), testing::ExitedWithCode(0), "");
}

}  // namespace
