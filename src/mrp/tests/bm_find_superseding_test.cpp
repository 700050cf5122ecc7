// The superseding-item finder: each link in force is offered, F9 moves on,
// any other key stays; a link not yet in force or to an item with no stock
// row asks nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/mrp/bm_find_superseding.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

std::string superseding_stock_row(const char* product, const char* superseded_by, const char* date) {
  std::string row = std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n";
  if (*superseded_by) row += std::string("  58 \"01") + superseded_by + "\"\n";
  if (*date) row += std::string("  82 \"") + date + "\"\n";
  return row;
}

// X to Y from New Year, Y to Z undated; W to V only from June; M to an item
// that has no stock row.
std::string superseding_company() {
  return "system ST_INSTAL \"YES\"\ntable stock.m\n" + superseding_stock_row("X", "Y", "01/01/25") +
         superseding_stock_row("Y", "Z", "") + superseding_stock_row("Z", "", "") +
         superseding_stock_row("W", "V", "01/06/25") + superseding_stock_row("V", "", "") +
         superseding_stock_row("M", "NONE", "");
}

struct SupersedingCase {
  const char* item;
  const char* keys;
  const char* ends_as;
  int questions;  // how many links were offered
};

std::string superseding_capture(const fixture::RunCompany& company) {
  std::stringstream text;
  text << std::ifstream(company.file("capture.txt")).rdbuf();
  return text.str();
}

int superseding_count(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(BmFindSuperseding, FollowsTheLinksInForceWhileAccepted) {
  const SupersedingCase cases[] = {
      {"X", "<F9>\n<F9>\n", "01Z", 2},  // both links accepted
      {"X", "<F9>\n<F1>\n", "01Y", 2},  // declined at Y to Z
      {"X", "<F1>\n", "01X", 1},        // declined at once
      {"W", "", "01W", 0},              // dated after today: no question
      {"Z", "", "01Z", 0},              // superseded by nothing
  };
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  int run = 0;
  for (const SupersedingCase& c : cases) {
    const fixture::RunCompany company(superseding_company(), "bm-superseding-" + std::to_string(run++), {},
                                      c.keys);
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    ScopedApp app("bm", "trial_kit_enquiry");
    const std::string path = std::string(FilePrefix(stock_file)) + FileName(stock_file);
    int stock = -1;
    ASSERT_GE(AOpen(path.c_str(), nullptr, 0, &stock, 0, 0), 0);
    char item[23];
    std::snprintf(item, sizeof item, "01%-20.20s", c.item);
    bm_find_superseding(item, stock);
    EXPECT_EQ(std::string(item), std::string(c.ends_as) + std::string(22 - std::string(c.ends_as).size(), ' '))
        << c.item << " " << c.keys;
    EXPECT_EQ(*Getfnkey(), fkey::accept);
    const std::string capture = superseding_capture(company);
    EXPECT_EQ(superseding_count(capture, "is superseded by"), c.questions) << capture;
    dbi_close(stock, 0);
  }
  unsetenv("CYCLOR_NOW");
}

TEST(BmFindSuperseding, SupersedingItemWithoutStockRowIsToldAndKept) {
  const fixture::RunCompany company(superseding_company(), "bm-superseding-missing", {}, "<ENTER>\n");
  ScopedApp app("bm", "trial_kit_enquiry");
  const std::string path = std::string(FilePrefix(stock_file)) + FileName(stock_file);
  int stock = -1;
  ASSERT_GE(AOpen(path.c_str(), nullptr, 0, &stock, 0, 0), 0);
  char item[23] = "01M                   ";
  bm_find_superseding(item, stock);
  EXPECT_EQ(std::string(item), "01M                   ");
  const std::string capture = superseding_capture(company);
  EXPECT_NE(capture.find("The superseding item 01NONE has no stock row"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("is superseded by"), std::string::npos) << capture;
  dbi_close(stock, 0);
}

// With dated supersessions installed, a second supersession of X (to Q)
// takes the place of its own link to Y while it has started and not ended,
// and the first link counts only until its own end date (F9 takes the
// first link offered, F1 declines the next).
TEST(BmFindSuperseding, ADatedSecondSupersessionTakesThePlaceOfTheFirst) {
  const struct {
    const char* second;
    const char* second_from;
    const char* second_until;
    const char* first_until;
    const char* ends_as;
  } cases[] = {
      {"01Q", "15/01/25", "", "", "01Q"},          // started, open-ended: to Q
      {"01Q", "15/01/25", "20/01/25", "", "01Y"},  // ended: the first link again
      {"01Q", "01/03/25", "", "", "01Y"},          // not started yet
      {"", "", "", "20/01/25", "01X"},             // the first link ended
  };
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(run);
    const fixture::RunCompany company(superseding_company() + superseding_stock_row("Q", "", "") + "table stocksu.m\n",
                                      "bm-superseding-dated-" + std::to_string(run++), {"DA0650"}, "<F9>\n<F1>\n");
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    ScopedApp app("bm", "trial_kit_enquiry");
    const std::string path = std::string(FilePrefix(stock_file)) + FileName(stock_file);
    int stock = -1;
    ASSERT_GE(AOpen(path.c_str(), nullptr, 0, &stock, 0, 0), 0);
    int update = -1;
    ASSERT_GE(AOpen(path.c_str(), nullptr, 2, &update, 0, 0), 0);
    char key[121] = "01X                   ";
    stock_rec row{};
    stock_xstruct ext{};
    FXSelect(stock_file, -1);
    ASSERT_EQ(FileReadx(stock_file, -1, update, "D", 1, key, 1, &row, &ext, 0, sizeof row, sizeof ext), 1);
    std::snprintf(ext.stsup2, sizeof ext.stsup2, "%s", c.second);
    std::snprintf(ext.stsup2dt, sizeof ext.stsup2dt, "%s", c.second_from);
    std::snprintf(ext.stesup2dt, sizeof ext.stesup2dt, "%s", c.second_until);
    std::snprintf(ext.stesupdt, sizeof ext.stesupdt, "%s", c.first_until);
    FXSelect(stock_file, -1);
    ASSERT_EQ(FileRewritex(stock_file, -1, update, &row, &ext, key, sizeof row, sizeof ext), 1) << *Geterrcode();
    dbi_close(update, 0);
    char item[23] = "01X                   ";
    bm_find_superseding(item, stock);
    EXPECT_EQ(std::string(item), std::string(c.ends_as) + std::string(22 - std::string(c.ends_as).size(), ' '));
    dbi_close(stock, 0);
  }
  unsetenv("CYCLOR_NOW");
}

}  // namespace
