// The print of a picking list: headings, lines, the breaks by warehouse,
// bin, product and order with their totals and pages, the row figures, the
// grouped batch lines and the spool files of pick zones.
#include "src/despatch/picking/print/pick_print_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "src/common/units/unit_tables.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/despatch/picking/print/pick_print_lines.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"
#include "tools/stored_tables.h"

namespace {

using namespace picking_fixture;

// Columns of the detail and total lines of the form file.
constexpr size_t bin_column = 6, component_column = 20, quantity_column = 78, trans_column = 98;
constexpr size_t status_column = 118, weight_column = 184, volume_column = 197;

// Weights and volumes in use (DA0450, whose answer a process holds once):
// five and two decimals.
void weights_on(pick_run& run) {
  // The two formats are filled in here along with the switch: a weight of 10 then prints as
  // 10.00000 and a volume of 24 as 24.00.
  run.da0450_on = 1;
  pick_quantity_format(run.weight_format, 5);
  pick_quantity_format(run.volume_format, 2);
}

// Pick zones in use (DA0772 with "STPICKZONE"), and the zone in the work
// rows (DA0771) or not.
void zones_on(bool rows_carry_zone) {
  // Both switches sit in picking_statics(), not in the run, so they outlast a pick_run and reach a
  // later test until the statics are assigned afresh.
  picking_statics().zones_on = 1;
  picking_statics().da0771_on = rows_carry_zone ? 1 : 0;
}

std::string print(pick_run& run, char layout = 'd') {
  run.print_list = layout;
  run.action = 'c';
  run.gosub.call("print_list", [&] { print_list(run); });
  // print_list must have closed its sorted work table and forgotten the name by the time it
  // returns, whether or not the list was sorted; a handle left open fails the test that caused it.
  EXPECT_EQ(run.print.sort_handle, -1);
  EXPECT_TRUE(run.print.sort_table_name.empty());
  // spool_no names the last file written. When zones split the list this is the last zone's text,
  // and an earlier file has to be read by its own number.
  return spool_text(run.print.spool_no);
}

// The two rows differ in both bin and product, so each forms a group of one and its total repeats
// the line's quantity.
TEST(PickPrint, DetailLinesAndATotalForEachProduct) {
  const PickingRunCompany company(orders_f(), "pick_print_detail");
  pick_run run;
  start_list(run);
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B2", "P2", 1, "0000100", 2, 4)});
  const std::string text = print(run);
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Line", "Total", "Line", "Total"}))
      << text;
  const auto header = lines_of(text, "Picking");
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0], "Picking list 000042") << "no reprint text on a create";
  const auto lines = lines_of(text, "Line");
  const auto totals = lines_of(text, "Total");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(field_at(lines[0], component_column, 20), "P1");
  EXPECT_EQ(field_at(lines[0], bin_column, 10), "B1");
  EXPECT_EQ(field_at(lines[0], quantity_column, 12), "6.00");
  EXPECT_EQ(field_at(lines[0], status_column, 20), "Original") << "the note is set on every detail line";
  EXPECT_EQ(field_at(lines[1], component_column, 20), "P2");
  EXPECT_EQ(field_at(totals[0], component_column, 20), "P1");
  EXPECT_EQ(field_at(totals[0], quantity_column, 12), "6.00");
  EXPECT_EQ(field_at(totals[1], quantity_column, 12), "4.00");
  EXPECT_EQ(run.rows_spooled_text, "2");
}

TEST(PickPrint, AReprintSaysSoAndASummaryPrintsTotalsOnly) {
  const PickingRunCompany company(orders_f(), "pick_print_summary");
  pick_run run;
  start_list(run);
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B1", "P1", 1, "0000100", 2, 2),
                   print_row("  ", "B2", "P2", 2, "0000100", 3, 4)});
  run.print_list = 's';
  // Set by hand here because print() fixes the action to 'c', and it is the R that puts REPRINT in
  // the heading.
  run.action = 'R';
  run.gosub.call("print_list", [&] { print_list(run); });
  const std::string text = spool_text(run.print.spool_no);
  // The summary leaves out the Customer block as well as the lines. The P1 rows of 6 and 2 share
  // one Sum of 8.00, and P2 has the other.
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Sum", "Sum"})) << text;
  EXPECT_NE(text.find("Picking list summary  000042  REPRINT"), std::string::npos) << text;
  const auto sums = lines_of(text, "Sum");
  EXPECT_EQ(field_at(sums[0], component_column, 20), "P1");
  EXPECT_EQ(field_at(sums[0], quantity_column, 12), "8.00");
}

// A list whose rows are all services left out: the heading and, with
// weights, a tail of zeros.
std::string print_services_left_out(pick_run& run, bool weights) {
  start_list(run);
  if (weights) weights_on(run);
  oppick_rec service = print_row("  ", "", "SV1", 0, "0000100", 1, 1);
  // A service mark of -1 and an empty stock warehouse make the row a service; the 'n' in
  // run.services then keeps it off the print.
  service.service_mark = -1.0;
  service.stock_wh[0] = '\0';
  write_rows(run, {service});
  run.services = 'n';
  return print(run);
}

TEST(PickPrint, AListOfServicesLeftOutPrintsTheHeaderAlone) {
  const PickingRunCompany company(orders_f(), "pick_print_empty");
  pick_run run;
  const std::string text = print_services_left_out(run, false);
  // The list does have a row, but one that is left out opens no product group, so neither a Line
  // nor a Total follows the heading.
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer"})) << text;
}

TEST(PickPrint, AnEmptyListWithWeightsPrintsATailOfZeros) {
  const PickingRunCompany company(orders_f(), "pick_print_empty_weights");
  pick_run run;
  const std::string text = print_services_left_out(run, true);
  // The Totals tail depends on the weights switch and not on a row having printed: its sums are
  // still zero and go out in the two formats.
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Totals"})) << text;
  const auto tail = lines_of(text, "Totals");
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(field_at(tail[0], 8, 12), "0.00000");
  EXPECT_EQ(field_at(tail[0], 21, 12), "0.00");
}

TEST(PickPrint, WarehousesStartPagesOnlyWhenSeparated) {
  for (const int separate : {-1, 0}) {
    const PickingRunCompany company(orders_f(), "pick_print_warehouses");
    pick_run run;
    start_list(run);
    run.separate_wh_flag = separate;
    std::vector<oppick_rec> rows;
    const char* warehouses[] = {"W1", "W2", "W3"};
    for (int i = 0; i < 3; ++i) {
      // Bin and product are the same in the three warehouses, so it is the change of warehouse
      // alone that breaks the product groups.
      rows.push_back(print_row(warehouses[i], "B1", "P1", i, "0000100", i + 1, 1));
      std::snprintf(rows.back().stock_wh, sizeof rows.back().stock_wh, "%s", warehouses[i]);
    }
    write_rows(run, rows);
    const std::string text = print(run);
    std::vector<std::string> expected{"Picking", "Customer", "Line", "Total"};
    for (int i = 1; i < 3; ++i) {
      // The value -1 stands for yes. The first warehouse prints under the opening heading, so
      // three warehouses give two page breaks; with 0 the totals still break but the heading is
      // not repeated.
      if (separate) expected.insert(expected.end(), {"page", "Picking", "Customer"});
      expected.insert(expected.end(), {"Line", "Total"});
    }
    EXPECT_EQ(block_tags(text), expected) << separate << "\n" << text;
  }
}

TEST(PickPrint, TheSameProductInTheNextBinGetsATotalPerBin) {
  const PickingRunCompany company(orders_f(), "pick_print_bins");
  pick_run run;
  start_list(run);
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B2", "P1", 1, "0000100", 2, 4)});
  const std::string text = print(run);
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Line", "Total", "Line", "Total"}))
      << text;
  const auto lines = lines_of(text, "Line");
  EXPECT_EQ(field_at(lines[1], bin_column, 10), "B2");
  // The product is printed once for a run of rows that share it, so the first line of the next bin
  // is blank there although a total came between.
  EXPECT_EQ(field_at(lines[1], component_column, 20), "");
  const auto totals = lines_of(text, "Total");
  // The total breaks on the bin as well as on the product: 6.00 and 4.00, not one total of 10.00.
  EXPECT_EQ(field_at(totals[0], quantity_column, 12), "6.00");
  EXPECT_EQ(field_at(totals[1], quantity_column, 12), "4.00");
}

// The weight and volume totals of a product group start afresh at a new bin
// as its quantities do, also when the product goes on from the last bin.
TEST(PickPrint, TheNextBinsTotalOfTheSameProductWeighsItsOwnRows) {
  // This stock row makes one unit weigh 2.5 and take up a volume of 6. Six units give 15.00000 and
  // 36.00, four give 10.00000 and 24.00; sums that ran on from the first bin would show 25.00000
  // and 60.00 in the second total.
  const std::string stock = "table stock.m\nrow\n  0 \"W1P1\"\n  666 2.5\n  1226 1.0\n  1234 2.0\n  1242 3.0\n";
  const PickingRunCompany company(orders_f() + stock, "pick_print_bin_weights");
  pick_run run;
  start_list(run);
  weights_on(run);
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B2", "P1", 1, "0000100", 2, 4)});
  const std::string text = print(run);
  const auto totals = lines_of(text, "Total");
  ASSERT_EQ(totals.size(), 2u) << text;
  EXPECT_EQ(field_at(totals[0], weight_column, 12), "15.00000");
  EXPECT_EQ(field_at(totals[0], volume_column, 12), "36.00");
  EXPECT_EQ(field_at(totals[1], weight_column, 12), "10.00000") << text;
  EXPECT_EQ(field_at(totals[1], volume_column, 12), "24.00");
}

TEST(PickPrint, RowFiguresByStatusDecimalsAndBackOrders) {
  const PickingRunCompany company(orders_f(), "pick_print_figures");
  pick_run run;
  start_list(run);
  run.back_orders_on = true;
  run.multi_unit = 1;  // the order-unit quantity is printed
  oppick_rec deleted = print_row("  ", "B1", "P1", 0, "0000100", 1, 2);
  // A row with status X prints its quantity with the sign turned, 2 as -2.00, and stays out of the
  // total.
  deleted.pick_status[0] = 'X';
  oppick_rec three = print_row("  ", "B1", "P1", 1, "0000100", 2, 1.5);
  three.qty_dp[0] = '3';
  oppick_rec back = print_row("  ", "B1", "P1", 2, "0000100", 3, 0);
  // The row has no quantity on the list itself, so its line shows the 5 in the back-order field
  // and leaves the ordinary quantity blank.
  back.back_order_qty = 5;
  back.pick_status[0] = 'B';
  back.qty_dp[0] = '3';
  write_rows(run, {deleted, three, back});
  const std::string text = print(run);
  const auto lines = lines_of(text, "Line");
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(field_at(lines[0], quantity_column, 12), "-2.00");
  EXPECT_EQ(field_at(lines[0], trans_column, 12), "-2.00");
  EXPECT_EQ(field_at(lines[0], status_column, 20), "Line deleted");
  EXPECT_EQ(field_at(lines[1], quantity_column, 12), "1.500");
  EXPECT_EQ(field_at(lines[2], quantity_column, 12), "") << "a back-order pick prints its own fields";
  EXPECT_EQ(field_at(lines[2], 139, 10), "Back order");
  EXPECT_EQ(field_at(lines[2], 150, 12), "5.000");
  EXPECT_EQ(field_at(lines[2], status_column, 20), "Back order");
  const auto totals = lines_of(text, "Total");
  ASSERT_EQ(totals.size(), 1u);
  // The list total takes in the back order, 1.5 + 5 = 6.5, whereas the order-unit total on the
  // next line does not and stays at 1.50.
  EXPECT_EQ(field_at(totals[0], quantity_column, 12), "6.500") << "X left out, the last row's decimals";
  EXPECT_EQ(field_at(totals[0], trans_column, 12), "1.50");
}

TEST(PickPrint, WeightsAndVolumesOfStockAndServiceRows) {
  const std::string stock = "table stock.m\nrow\n  0 \"W1P1\"\n  666 2.5\n  1226 1.0\n  1234 2.0\n  1242 3.0\n"
                            "table opserv.m\nrow\n  0 \"SV1\"\n  162 0.5\n";
  const PickingRunCompany company(orders_f() + stock, "pick_print_weights");
  pick_run run;
  start_list(run);
  weights_on(run);
  oppick_rec service = print_row("  ", "", "SV1", 1, "0000100", 2, 4);
  service.service_mark = -1.0;
  service.stock_wh[0] = '\0';
  oppick_rec second_service = service;
  pick_row_key(second_service, "000042", "  ", "", "SV1", 2);
  second_service.list_qty = 2;
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 4), service, second_service});
  run.services = 'y';
  const std::string text = print(run);
  const auto lines = lines_of(text, "Line");
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(field_at(lines[0], weight_column, 12), "2.00000") << "the service's own weight";
  EXPECT_EQ(field_at(lines[0], volume_column, 12), "");
  EXPECT_EQ(field_at(lines[1], weight_column, 12), "1.00000") << "a later row of the group reads it too";
  EXPECT_EQ(field_at(lines[2], weight_column, 12), "10.00000");
  EXPECT_EQ(field_at(lines[2], volume_column, 12), "24.00");
  const auto totals = lines_of(text, "Total");
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(field_at(totals[0], volume_column, 12), "") << "a service group prints no volume";
  EXPECT_EQ(field_at(totals[1], volume_column, 12), "24.00");
  const auto tail = lines_of(text, "Totals");
  ASSERT_EQ(tail.size(), 1u);
  // The services weigh 4 and 2 times 0.5, the stock row 4 times 2.5: 2 + 1 + 10 = 13. The volume
  // comes from the stock row alone.
  EXPECT_EQ(field_at(tail[0], 8, 12), "13.00000");
  EXPECT_EQ(field_at(tail[0], 21, 12), "24.00");
}

TEST(PickPrint, OrdersPrintSeparatelyByCustomerAndDayRequired) {
  // The rows are written in order-number sequence, the reverse of the one expected: customer A100
  // comes before B200, so the row written first prints last.
  std::string orders = "table ophead.m\n" + header_text("0000200", "5", "", "000042", "B200") +
                       header_text("0000210", "5", "", "000042", "A100") +
                       header_text("0000220", "5", "", "000042", "A100") +
                       "table opdet.m\nrow\n  order_no \"0000210\"\n  lineno \"   9\"\n  16 \"C\"\n  18 \"dx\"\n"
                       "  92 \"Ring the bell\"\n";
  // A100's orders: 0000210 wanted 01/02/15, 0000220 on 15/01/15.
  orders.replace(orders.find("  0 \"0000210\""), 0, "  252 \"01/02/15\"\n");
  orders.replace(orders.find("  0 \"0000220\""), 0, "  252 \"15/01/15\"\n");
  const PickingRunCompany company(orders, "pick_print_orders");
  pick_run run;
  start_list(run);
  weights_on(run);
  run.sep_by_order = 'y';
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000200", 1, 1), print_row("  ", "B1", "P1", 1, "0000210", 1, 2),
                   print_row("  ", "B2", "P2", 2, "0000220", 1, 3)});
  const std::string text = print(run);
  const std::vector<std::string> one_order{"Order", "Line", "Total"};
  std::vector<std::string> expected{"Picking", "Customer"};
  expected.insert(expected.end(), one_order.begin(), one_order.end());
  expected.insert(expected.end(), {"page", "Picking", "Customer"});
  expected.insert(expected.end(), one_order.begin(), one_order.end());
  expected.insert(expected.end(), {"Note", "page", "Picking", "Customer"});
  expected.insert(expected.end(), one_order.begin(), one_order.end());
  // One tail closes the whole list after the last order; an order has no tail of its own here.
  expected.push_back("Totals");
  EXPECT_EQ(block_tags(text), expected) << text;
  const auto orders_printed = lines_of(text, "Order");
  ASSERT_EQ(orders_printed.size(), 3u);
  // Within A100 the day required decides, compared as a date: 15 January comes before 1 February,
  // whereas the text "01/02/15" would sort before "15/01/15" and put 0000210 first.
  EXPECT_EQ(field_at(orders_printed[0], 7, 10), "0000220");
  EXPECT_EQ(field_at(orders_printed[1], 7, 10), "0000210");
  EXPECT_EQ(field_at(orders_printed[2], 7, 10), "0000200");
  EXPECT_EQ(field_at(lines_of(text, "Note")[0], 6, 40), "Ring the bell");
  // The loop looks for a sorted work table left on disk, going by its name: op at the start and .t
  // at the end.
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.rfind("op", 0) == 0 && name.size() > 2 && name.substr(name.size() - 2) == ".t") << name;
  }
}

// A sorted work table that cannot be made (its directory is a file) loses
// no row: the list prints in key order, each order with its own block.
TEST(PickPrint, AWorkTableThatCannotBeMadePrintsEveryRowInKeyOrder) {
  const std::string orders = "system WORKDD \"blocked\"\ntable ophead.m\n" +
                             header_text("0000200", "5", "", "000042", "B200") +
                             header_text("0000210", "5", "", "000042", "A100");
  const PickingRunCompany company(orders, "pick_print_no_work_table");
  { std::ofstream(company.path() + "/blocked") << "not a directory\n"; }
  pick_run run;
  start_list(run);
  weights_on(run);
  run.sep_by_order = 'y';
  // By key B1 comes before B2, so 0000200 leads; sorted by customer, A100's 0000210 would. The
  // order of the two blocks therefore tells which way the print went.
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000200", 1, 1), print_row("  ", "B2", "P2", 1, "0000210", 1, 2)});
  const std::string text = print(run);
  const auto orders_printed = lines_of(text, "Order");
  ASSERT_EQ(orders_printed.size(), 2u) << text;
  EXPECT_EQ(field_at(orders_printed[0], 7, 10), "0000200") << "key order, not customer order";
  EXPECT_EQ(field_at(orders_printed[1], 7, 10), "0000210");
  EXPECT_EQ(lines_of(text, "Line").size(), 2u) << text;
}

// A row of the list that cannot be read (its record damaged) leaves the
// printed list short: the operator is told, sorted by order or not.
TEST(PickPrint, AnUnreadableRowIsTold) {
  for (const char separate : {'y', 'n'}) {
    const std::string orders = "table ophead.m\n" + header_text("0000200", "5", "", "000042", "B200") +
                               header_text("0000210", "5", "", "000042", "A100");
    PickingRunCompany company(orders, "pick_print_unreadable");
    // The print puts up a message that waits for a key, and this answers it.
    company.script("<ENTER>\n");
    pick_run run;
    start_list(run);
    run.sep_by_order = separate;
    run.da0450_on = 1;
    write_rows(run, {print_row("  ", "B1", "P1", 0, "0000200", 1, 1), print_row("  ", "B2", "P2", 1, "0000210", 1, 2),
                     print_row("  ", "B3", "P3", 2, "0000210", 2, 3)});
    // The second row by sequence is damaged, so the first can still be read and the failure comes
    // in mid-list. The count is tested because a condition that matched no row would leave nothing
    // to detect.
    ASSERT_TRUE(fixture::damage_rows(company.file("op/oppick.m"), "WHERE seq = (SELECT min(seq) + 1 FROM rows)") >= 1);
    print(run);
    EXPECT_NE(company.capture().find("Picking list 000042 cannot be read"), std::string::npos)
        << separate << company.capture();
  }
}

// A service table that fails is not taken for a service without weight:
// the print says the list could not be read.
TEST(PickPrint, AnUnreadableServiceIsTold) {
  PickingRunCompany company(orders_f(), "pick_print_service_unreadable");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  weights_on(run);
  oppick_rec service = print_row("  ", "", "SV1", 0, "0000100", 2, 4);
  service.service_mark = -1.0;
  service.stock_wh[0] = '\0';
  write_rows(run, {service});
  run.services = 'y';
  // Closing the handle under the run makes a read of the service table fail. Weights are on and
  // services are printed, so the print has to read the table for SV1.
  ASSERT_GE(dbi_close(run.opserv_handle, 0), 0);
  print(run);
  EXPECT_NE(company.capture().find("Picking list 000042 cannot be read"), std::string::npos) << company.capture();
}

TEST(PickPrint, APendingOrderPageSurvivesAWarehouseChange) {
  const std::string orders = "table ophead.m\n" + header_text("0000200", "5", "", "000042", "A100") +
                             header_text("0000210", "5", "", "000042", "B200");
  const PickingRunCompany company(orders, "pick_print_order_wh");
  pick_run run;
  start_list(run);
  weights_on(run);
  run.sep_by_order = 'y';
  // The warehouse asks for no page of its own, yet the second row changes warehouse and order at
  // once. The page must still come from the order, with heading and customer printed again, so
  // handling the warehouse must not use up the pending order break.
  run.separate_wh_flag = 0;
  oppick_rec second = print_row("W2", "B1", "P1", 1, "0000210", 1, 2);
  std::snprintf(second.stock_wh, sizeof second.stock_wh, "W2");
  write_rows(run, {print_row("W1", "B1", "P1", 0, "0000200", 1, 1), second});
  const std::string text = print(run);
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Order", "Line", "Total", "page",
                                                        "Picking", "Customer", "Order", "Line", "Total", "Totals"}))
      << text;
}

TEST(PickPrint, ZonesPrintToSpoolFilesOfTheirOwnPaper) {
  const std::string bins =
      "system STPICKZONE \"YES\"\ntable stkbinx1.m\nrow\n  0 \"W1B1\"\n  56 \"ZA\"\n"
      "row\n  0 \"W1B2\"\n  56 \"ZB\"\n";
  const PickingRunCompany company(orders_f() + bins, "pick_print_zones");
  pick_run run;
  start_list(run);
  zones_on(true);
  weights_on(run);
  picking_statics().zone[0] = 'z';
  run.sep_by_order = 'y';
  // Both rows belong to one order, so it is the move from bin B1 in zone ZA to bin B2 in zone ZB
  // that splits the print, not the separation by order.
  write_rows(run, {print_row("W1", "B1", "P1", 0, "0000100", 1, 6), print_row("W1", "B2", "P2", 1, "0000100", 2, 4)});
  ASSERT_TRUE(pick_zone_printing());
  const std::string second = print(run);
  const int last = run.print.spool_no;
  // The two zones take consecutive spool numbers, so the earlier file is one below the last.
  const std::string first = spool_text(last - 1);
  EXPECT_EQ(spool_paper(last - 1), "ZA    ");
  EXPECT_EQ(spool_paper(last), "ZB    ");
  EXPECT_EQ(block_tags(first), (std::vector<std::string>{"Picking", "Customer", "Order", "Line", "Total", "Totals"}))
      << first;
  // The second file repeats the heading and the order but not the customer, and it closes with
  // totals of its own.
  EXPECT_EQ(block_tags(second), (std::vector<std::string>{"Picking", "Order", "Line", "Total", "Totals"}))
      << second;
  picking_statics() = {};
}

TEST(PickPrint, AZonePrintWithNoRowNamesNoPaper) {
  const PickingRunCompany company(orders_f() + "system STPICKZONE \"YES\"\n", "pick_print_zone_empty");
  pick_run run;
  start_list(run);
  zones_on(true);
  ASSERT_TRUE(pick_zone_printing());
  // The paper is named from a row's zone; with no row written there is nothing to name it from and
  // it stays empty.
  print(run);
  EXPECT_EQ(spool_paper(run.print.spool_no), "");
  picking_statics() = {};
}

TEST(PickPrint, ZonesWithoutZoneRowsPrintUnsplit) {
  const PickingRunCompany company(orders_f() + "system STPICKZONE \"YES\"\n", "pick_print_zone_off");
  pick_run run;
  start_list(run);
  zones_on(false);
  // STPICKZONE says YES, but zone printing also needs the zone in the work rows; without it the
  // list goes out unsplit and names no paper.
  EXPECT_FALSE(pick_zone_printing());
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6)});
  const std::string text = print(run);
  EXPECT_EQ(lines_of(text, "Line").size(), 1u);
  EXPECT_EQ(spool_paper(run.print.spool_no), "");
}

TEST(PickPrint, RowsOfOneOrderLineInOneBinPrintAsOneBatchLine) {
  const PickingRunCompany company(orders_f(), "pick_print_grouped");
  pick_run run;
  start_list(run);
  run.show_batches = 'y';
  run.batch_info_mode = 'N';
  run.multi_unit = 1;
  oppick_rec changed = print_row("  ", "B1", "P1", 3, "0000100", 1, 1);
  changed.pick_status[0] = 'C';
  oppick_rec deleted = print_row("  ", "B2", "P2", 5, "0000100", 2, 7);
  deleted.pick_status[0] = 'X';
  // The first three rows share order line, bin and status and merge into 2 + 3 + 4 = 9. The
  // changed and the deleted row match their neighbours but for the status, which is enough to give
  // each a line of its own.
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 2), print_row("  ", "B1", "P1", 1, "0000100", 1, 3),
                   print_row("  ", "B1", "P1", 2, "0000100", 1, 4), changed,
                   print_row("  ", "B2", "P2", 4, "0000100", 2, 4), deleted});
  const std::string text = print(run);
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Batch", "Batch", "Subtotal", "Batch",
                                                        "Batch", "Subtotal"}))
      << text;
  const auto lines = lines_of(text, "Batch");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(field_at(lines[0], quantity_column, 12), "9.00");
  EXPECT_EQ(field_at(lines[0], 195, 12), "9.00");
  EXPECT_EQ(field_at(lines[0], 164, 30), "Original");
  EXPECT_EQ(field_at(lines[0], 122, 20), "") << "a grouped line shows no batch";
  EXPECT_EQ(field_at(lines[1], quantity_column, 12), "1.00");
  EXPECT_EQ(field_at(lines[1], 164, 30), "Quantity changed");
  EXPECT_EQ(field_at(lines[3], quantity_column, 12), "-7.00");
  const auto totals = lines_of(text, "Subtotal");
  // The changed line counts towards the total, 9 + 1 = 10, while the deleted 7 is neither added to
  // the 4 below nor taken off it.
  EXPECT_EQ(field_at(totals[0], quantity_column, 12), "10.00");
  EXPECT_EQ(field_at(totals[0], trans_column, 12), "10.00");
  EXPECT_EQ(field_at(totals[1], quantity_column, 12), "4.00") << "a deleted group stays out of the total";
}

TEST(PickPrint, QuantitiesConvertedIntoTheDespatchUnit) {
  const std::string units =
      "table stunitd.m\ntable stunitc.m\n"
      "system PR_INSTAL \"NO\"\nsystem LEGALPAPER \"NO\"\nsystem RB_INSTAL \"NO\"\nsystem WP_INSTAL \"NO\"\n";
  // The unit kind decides: with B the 24 each are converted, with X they print unconverted,
  // although the unit tables and the rest of the stock row are the same.
  for (const char* code : {"B", "X"}) {
    PickingRunCompany company(orders_f() + units, "pick_print_convert");
    // Spare answers: should the conversion put up a message, the print can still go on to its end
    // and the capture shows what was said.
    company.script("<ENTER>\n<ENTER>\n");
    pick_run run;
    start_list(run);
    run.multi_unit = 1;
    // Dozens of twelve each, despatched in whole dozens.
    const int unit_handle = dbi_open(company.file("st/stunitd.m").c_str(), 1, 0, 0);
    for (const char* unit : {"EACH", "DOZ"}) {
      unit_rec row{};
      std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", unit);
      row.no_of_decs[0] = '0';
      ASSERT_GE(dbi_write(unit_handle, &row, sizeof row, 0), 0);
    }
    unit_conv_rec conversion{};
    // The key is the despatch unit and then the stock unit, blank-padded to six characters apiece,
    // with a closing blank.
    std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "DOZ", "EACH");
    conversion.method[0] = '*';
    conversion.factor = 12;
    conversion.to_from_break = 12;
    ASSERT_GE(dbi_write(dbi_open(company.file("st/stunitc.m").c_str(), 1, 0, 0), &conversion, sizeof conversion, 0), 0);
    stock_rec stock{};
    std::memcpy(stock.warehouse, "W1", 2);
    std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "P1");
    std::snprintf(stock.unit, sizeof stock.unit, "EACH  ");
    std::snprintf(stock.qty_decimals, sizeof stock.qty_decimals, "0");
    std::snprintf(stock.despatch_unit, sizeof stock.despatch_unit, "DOZ   ");
    std::snprintf(stock.unit_kind, sizeof stock.unit_kind, "%s", code);
    ASSERT_GE(dbi_write(run.stock_handle, &stock, sizeof stock, 0), 0);
    write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 24)});
    const std::string text = print(run);
    const auto lines = lines_of(text, "Line");
    const auto totals = lines_of(text, "Total");
    ASSERT_EQ(lines.size(), 1u) << text;
    ASSERT_EQ(totals.size(), 1u) << text;
    const bool converts = std::string(code) == "B";
    EXPECT_EQ(company.capture(), "") << "the conversion runs without messages";
    // 24 divided by the factor of 12 is 2 dozen. The line shows it without decimals, the total
    // with two.
    EXPECT_EQ(field_at(lines[0], trans_column, 12), converts ? "2" : "24.00") << code;
    EXPECT_EQ(field_at(lines[0], 111, 6), converts ? "DOZ" : "EA") << code;
    EXPECT_EQ(field_at(totals[0], trans_column, 12), converts ? "2.00" : "24.00") << code;
  }
}

}  // namespace
