// The distribution-unit quantities of despatch-note lines (DA0743).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"
#include "src/despatch/tests/note_lines_company.h"
#include "tools/run_company.h"

namespace {

using namespace note_lines_fixture;

// Units EA (0 decimals) and BOX of two (1 decimal); the third distribution
// unit is not on file and prints nothing.
const char* const distribution_units = R"(
system OPCOMUNIT1 "EA"
system OPCOMUNIT2 "BOX"
system OPCOMUNIT3 "CRATE"
system STCHECKDEC "N"
table stunitd.m
table stunitc.m
)";

// EA and BOX on file, a BOX holding two EA.
void store_units(const fixture::RunCompany& company) {
  const int units = dbi_open(company.file("st/stunitd.m").c_str(), 1, 0, 0);
  for (const auto& [code, decimals] : {std::pair{"EA", '0'}, std::pair{"BOX", '1'}}) {
    unit_rec row{};
    std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
    row.no_of_decs[0] = decimals;
    EXPECT_GE(dbi_write(units, &row, sizeof row, 0), 0);
  }
  dbi_close(units, 0);
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "EA", "BOX");
  conversion.method[0] = '/';
  conversion.factor = 2;
  const int conversions = dbi_open(company.file("st/stunitc.m").c_str(), 1, 0, 0);
  EXPECT_GE(dbi_write(conversions, &conversion, sizeof conversion, 0), 0);
  dbi_close(conversions, 0);
}

// The widget's first batch (3 of the 10 ordered) in each unit, and its
// ordered quantity; the service line prints none.
TEST(NoteDistributionUnits, DespatchAndOrderedQuantityInEachUnit) {
  fixture::RunCompany company(company_text(distribution_units), "note_distribution_units", {"DA0743"});
  store_units(company);
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  ASSERT_FALSE(widget.empty()) << note;
  EXPECT_EQ(column(widget, 264, 10), "3") << widget;
  EXPECT_EQ(column(widget, 275, 10), "1.5");
  EXPECT_EQ(column(widget, 286, 10), "10");
  EXPECT_EQ(column(widget, 297, 10), "5.0");
  EXPECT_EQ(column(line_with(note, "Fitting service"), 264, 50), "");
}

// The line's units and the factors of its stock unit, and the tail's
// totals in each distribution unit; without the feature neither.
TEST(NoteDistributionUnits, UnitCodesStockUnitFiguresAndTailTotals) {
  fixture::RunCompany company(company_text(distribution_units), "note_distribution_totals", {"DA0743"});
  store_units(company);
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  ASSERT_FALSE(widget.empty()) << note;
  EXPECT_EQ(column(widget, 315, 6), "EA") << widget;     // stock_unit
  EXPECT_EQ(column(widget, 308, 6), "") << widget;       // no despatch unit
  EXPECT_EQ(column(widget, 336, 6), "BOX") << widget;    // distribution_unit_2
  EXPECT_EQ(column(widget, 377, 6), "10") << widget;    // ordered in the stock unit
  EXPECT_EQ(column(widget, 384, 3), "0.5") << widget;    // a stock unit is half a BOX
  const std::string totals = line_with(note, "Volume:");
  ASSERT_FALSE(totals.empty()) << note;
  EXPECT_EQ(column(totals, 30, 6), "EA") << totals;
  EXPECT_EQ(column(totals, 37, 10), "3") << totals;
  EXPECT_EQ(column(totals, 48, 6), "BOX") << totals;
  EXPECT_EQ(column(totals, 55, 10), "1.5") << totals;
}

// A service whose unit is on file prints its quantities in the units it
// converts to (2 HR of eight EA each) and adds them to the tail's totals;
// one whose unit is not on file prints none and the print goes on (above).
TEST(NoteDistributionUnits, AServiceInAUnitOnFilePrintsItsQuantities) {
  fixture::RunCompany company(company_text(distribution_units), "note_distribution_service", {"DA0743"});
  store_units(company);
  const int units = dbi_open(company.file("st/stunitd.m").c_str(), 1, 0, 0);
  unit_rec hour{};
  std::snprintf(hour.unit_code, sizeof hour.unit_code, "%-6.6s", "HR");
  hour.no_of_decs[0] = '0';
  EXPECT_GE(dbi_write(units, &hour, sizeof hour, 0), 0);
  dbi_close(units, 0);
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "HR", "EA");
  conversion.method[0] = '*';
  conversion.factor = 8;
  const int conversions = dbi_open(company.file("st/stunitc.m").c_str(), 1, 0, 0);
  EXPECT_GE(dbi_write(conversions, &conversion, sizeof conversion, 0), 0);
  dbi_close(conversions, 0);
  const std::string note = printed(company, "000007", 2);  // the service's 2 allocated are despatched
  const std::string service = line_with(note, "Fitting service");
  ASSERT_FALSE(service.empty()) << note;
  EXPECT_EQ(column(service, 264, 10), "16") << service;  // despatched, in EA
  EXPECT_EQ(column(service, 286, 10), "16") << service;  // ordered, in EA
  const std::string totals = line_with(note, "Volume:");
  ASSERT_FALSE(totals.empty()) << note;
  EXPECT_EQ(column(totals, 30, 6), "EA") << totals;
  EXPECT_EQ(column(totals, 37, 10), "20") << totals;  // the widget's 4 EA and the service's 16
}

// Order texts fill the first page up to the widget's line: its block meets
// the full page, moves to the next and still counts once in the tail (3 EA,
// 1.5 BOX).
TEST(NoteDistributionUnits, ALineMovedToTheNextPageCountsOnce) {
  std::string texts = "table ophtxt\n";
  for (int i = 1; i <= 28; ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "row\n  0 \"   0000100%3d\"\n  14 \"di\"\n  18 \"text line %d\"\n", i, i);
    texts += row;
  }
  std::string text = company_text(distribution_units);
  text.replace(text.find("table ophtxt\n"), std::string("table ophtxt\n").size(), texts);
  fixture::RunCompany company(text, "note_distribution_page", {"DA0743", "DA0720"});
  store_units(company);
  const std::string note = printed(company, "", 1);
  const std::size_t page_end = note.find('\f');
  ASSERT_NE(page_end, std::string::npos) << note;
  EXPECT_GT(note.find("Blue widget"), page_end) << note;
  const std::string totals = line_with(note.substr(note.rfind("Weight:")), "Volume:");
  EXPECT_EQ(column(totals, 37, 10), "3") << note;
  EXPECT_EQ(column(totals, 55, 10), "1.5") << note;
}

TEST(NoteDistributionUnits, NothingWithoutTheFeature) {
  fixture::RunCompany company(company_text(distribution_units), "note_distribution_off", {});
  store_units(company);
  const std::string note = printed(company, "", 1);
  EXPECT_EQ(column(line_with(note, "Blue widget"), 264, 200), "") << note;
  EXPECT_EQ(column(line_with(note, "Volume:"), 30, 40), "") << note;
}

constexpr int stockxpg_file = 480;

// The widget's consumer unit is the BOX: 3 despatched are 1.5 boxes of the
// 5 ordered; the price per box is the ordered value over the ordered boxes
// (2.00 x 10 / 5), not over the boxes despatched. (Product groups D to F
// bring the product's extension row that holds its consumer unit.)
TEST(NoteDistributionUnits, ConsumerUnitQuantitiesAndPrices) {
  fixture::RunCompany company(company_text(distribution_units) + "table stockxpg.m\n", "note_consumer_units",
                              {"DA0743", "DA0512"});
  store_units(company);
  char key[121] = "01WIDGET              ";
  stock_rec stock{};
  stock_xstruct extension{};
  FXSelect(stock_file, stockxpg_file);
  ASSERT_TRUE(FileReadx(stock_file, 2, -1, "D", 1, key, 1, &stock, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.consumer_unit, sizeof extension.consumer_unit, "BOX");
  FXSelect(stock_file, stockxpg_file);
  ASSERT_TRUE(FileRewritex(stock_file, 2, -1, &stock, &extension, nullptr, 0, sizeof extension));
  FileUnlock(stock_file, 2);
  const std::string widget = line_with(printed(company, "", 1), "Blue widget");
  ASSERT_FALSE(widget.empty());
  EXPECT_EQ(column(widget, 329, 6), "BOX") << widget;    // consumer_unit
  EXPECT_EQ(column(widget, 343, 8), "1.5") << widget;    // cu_quantity
  EXPECT_EQ(column(widget, 352, 8), "5.0") << widget;    // cu_order_quantity
  EXPECT_EQ(column(widget, 361, 8), "4.00") << widget;   // price_per_cu
  EXPECT_EQ(column(widget, 370, 6), "1.00") << widget;   // a box is one box
}

// Two orders on one picking list: each tail totals its own document (4 EA,
// 2.0 BOX each), the second does not carry the first's.
TEST(NoteDistributionUnits, EachDocumentTotalsItsOwnLines) {
  std::string text = company_text(distribution_units);
  for (std::size_t at = text.find("\"000008\""); at != std::string::npos; at = text.find("\"000008\"", at))
    text.replace(at, 8, "\"000007\"");
  fixture::RunCompany company(text, "note_distribution_per_document", {"DA0743"});
  store_units(company);
  const std::string note = printed(company, "000007", 2);
  ASSERT_EQ(note_fixture::occurrences(note, "Volume:"), 2) << note;
  const std::string second = line_with(note.substr(note.rfind("Weight:")), "Volume:");
  EXPECT_EQ(column(second, 37, 10), "4") << note;
  EXPECT_EQ(column(second, 55, 10), "2.0") << note;
}

}  // namespace
