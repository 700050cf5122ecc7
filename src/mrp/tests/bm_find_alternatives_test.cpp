// The alternatives finder: the alternatives a stock row names and theirs,
// each once, never the item itself, nine at most; F9 takes the highlighted
// one, F1 leaves the item as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bm_find_alternatives.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string stock_row(const char* product, const std::string& alternatives) {
  std::string row = std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n  386 \"Item " + product +
                    "\"\n";
  int offset = 92;
  std::istringstream names(alternatives);
  for (std::string name; names >> name; offset += 24) row += "  " + std::to_string(offset) + " \"01" + name + "\"\n";
  return row;
}

// X names A and B, which name each other and X; Y names Y1 to Y5, and Y1
// names Z1 to Z7.
std::string company_text() {
  return "system ST_INSTAL \"YES\"\ntable stock.m\n" + stock_row("X", "A B") + stock_row("A", "B X") +
         stock_row("B", "A X") + stock_row("Y", "Y1 Y2 Y3 Y4 Y5") + stock_row("Y1", "Z1 Z2 Z3 Z4 Z5 Z6 Z7") +
         stock_row("Y2", "") + stock_row("Y3", "") + stock_row("Y4", "") + stock_row("Y5", "") +
         stock_row("Z1", "") + stock_row("Z2", "") + stock_row("Z3", "") + stock_row("Z4", "") +
         stock_row("Z5", "");
}

int table_handle(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  return handle;
}

int stock_handle() { return table_handle(stock_file); }

std::string capture_of(const fixture::RunCompany& company) {
  std::stringstream text;
  text << std::ifstream(company.file("capture.txt")).rdbuf();
  return text.str();
}

TEST(BmFindAlternatives, EachAlternativeOnceNeverTheItem) {
  const fixture::RunCompany company(company_text(), "bm-alternatives-once", {}, "<DOWN><F9>\n");
  char item[23] = "01X                   ";
  const int stock = stock_handle();
  EXPECT_EQ(bm_find_alternatives("trial_kit_enquiry", item, nullptr, stock, -1), 9);
  EXPECT_EQ(std::string(item), "01B                   ");
  const std::string capture = capture_of(company);
  EXPECT_NE(capture.find(">01A                     Item A\n 01B                     Item B\n\n"), std::string::npos)
      << capture;
  EXPECT_EQ(capture.find("01X                     Item X"), std::string::npos) << capture;
  dbi_close(stock, 0);
}

TEST(BmFindAlternatives, NineAtMostAndF1KeepsTheItem) {
  const fixture::RunCompany company(company_text(), "bm-alternatives-nine", {}, "<F1>\n");
  char item[23] = "01Y                   ";
  const int stock = stock_handle();
  EXPECT_EQ(bm_find_alternatives("trial_kit_enquiry", item, nullptr, stock, -1), 1);
  EXPECT_EQ(std::string(item), "01Y                   ");
  const std::string capture = capture_of(company);
  for (const char* listed : {"01Y5 ", "01Z1 ", "01Z4 "})
    EXPECT_NE(capture.find(listed), std::string::npos) << listed << capture;
  EXPECT_EQ(capture.find("01Z5 "), std::string::npos) << capture;
  dbi_close(stock, 0);
}

// A stock row of the search that cannot be read, the item's or an
// alternative's, is told: the list is not shown short, and nothing is chosen.
TEST(BmFindAlternatives, AnUnreadableStockRowIsToldNotPassedOver) {
  for (const char* damaged : {"X", "A"}) {
    SCOPED_TRACE(damaged);
    const fixture::RunCompany company(company_text(), std::string("bm-alternatives-unreadable-") + damaged, {},
                                      "<ENTER>\n<F9>\n<F1>\n");
    char key[23];
    std::snprintf(key, sizeof key, "01%-20.20s", damaged);
    ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m"), std::string("WHERE k1 = CAST('") + key + "' AS BLOB)"), 1);
    char item[23] = "01X                   ";
    const int stock = stock_handle();
    EXPECT_EQ(bm_find_alternatives("trial_kit_enquiry", item, nullptr, stock, -1), 1);
    EXPECT_EQ(std::string(item), "01X                   ");
    const std::string capture = capture_of(company);
    EXPECT_NE(capture.find("The rows could not be read"), std::string::npos) << capture;
    EXPECT_EQ(capture.find("There are no alternatives"), std::string::npos) << capture;
    dbi_close(stock, 0);
  }
}

// The line key of the kit KIT: slot, alternative indicator, day number.
std::string kit_line_key(const char* slot, char alternative, int day) {
  char key[40];
  std::snprintf(key, sizeof key, "01%-20.20s%-3.3s%c%-6.6d", "KIT", slot, alternative, day);
  return key;
}

std::string kit_line(const char* slot, char alternative, int day, const char* component) {
  return "row\n  assembly_key \"" + kit_line_key(slot, alternative, day) + "\"\n  component \"01" + component +
         "\"\n  component_type \"P\"\n  description \"Line " + component + "\"\n";
}

// Slot 001 of KIT: the main line X and ten alternative lines L1 to L10
// after it; slot 002 the main line Q.
std::string kit_company_text() {
  std::string text = "system ST_INSTAL \"YES\"\nsystem BMFILESDD \"bm/\"\ntable stock.m\n" + stock_row("X", "");
  for (int n = 1; n <= 10; ++n) text += stock_row(("L" + std::to_string(n)).c_str(), "");
  text += stock_row("Q", "") + "table bmassd.m\n" + kit_line("001", '0', 0, "X");
  for (int n = 1; n <= 9; ++n)
    text += kit_line("001", static_cast<char>('0' + n), 0, ("L" + std::to_string(n)).c_str());
  return text + kit_line("001", '9', 1, "L10") + kit_line("002", '0', 0, "Q");
}

// The alternative lines of the position, nine at most, are chosen with the
// caller's own accept key: F2 in the assembly enquiry, F9 elsewhere.
TEST(BmFindAlternatives, AlternativeLinesTakenWithTheCallersKey) {
  struct Case {
    const char* program;
    const char* keys;
    int result;
    const char* chosen;
    char alternative;
    const char* legend;
  };
  // The line alternatives start at row 10, below the nine stock rows.
  std::string down_to_row_10;
  for (int row = 1; row < 10; ++row) down_to_row_10 += "<DOWN>";
  for (const Case& c : {Case{"assembly_enquiry", "<DOWN><F2>\n", 2, "L2", '2', "F2 Accept"},
                        Case{"trial_kit_enquiry", "<F9>\n", 9, "L1", '1', "F9 Kit the alternative"}}) {
    SCOPED_TRACE(c.program);
    const fixture::RunCompany company(kit_company_text(), "bm-alternatives-lines", {}, down_to_row_10 + c.keys);
    char item[23] = "01X                   ";
    char line_key[34];
    std::snprintf(line_key, sizeof line_key, "%-33.33s", kit_line_key("001", '0', 0).c_str());
    const int stock = stock_handle();
    const int lines = table_handle(bmassd_file);
    EXPECT_EQ(bm_find_alternatives(c.program, item, line_key, stock, lines), c.result);
    EXPECT_EQ(std::string(item), std::string("01") + c.chosen + std::string(20 - std::strlen(c.chosen), ' '));
    EXPECT_EQ(std::string(line_key), kit_line_key("001", c.alternative, 0) + " ");
    const std::string capture = capture_of(company);
    EXPECT_NE(capture.find(c.legend), std::string::npos) << capture;
    EXPECT_NE(capture.find("01L9 "), std::string::npos) << capture;
    EXPECT_EQ(capture.find("01L10 "), std::string::npos) << capture;
    EXPECT_EQ(capture.find("01Q "), std::string::npos) << capture;
    dbi_close(lines, 0);
    dbi_close(stock, 0);
  }
}

}  // namespace
