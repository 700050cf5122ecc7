// The alternatives finder: the alternatives a stock row names and theirs,
// each once, never the item itself, nine at most; F9 takes the highlighted
// one, F1 leaves the item as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/bm_find_alternatives.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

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

int stock_handle() {
  const std::string path = std::string(FilePrefix(stock_file)) + FileName(stock_file);
  int handle = -1;
  AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  return handle;
}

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

}  // namespace
