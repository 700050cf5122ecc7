// Settlement terms on their screens (a category's terms, typed amounts and
// dates, the category browse) and in the document rows that keep them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/settlement/settlement.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

// Runs the settlement screens without a user: each test writes its keys to a script, sets the
// function key that the code under test will see, calls the screen function, and then checks the
// returned terms and, where needed, the captured screen text. Two categories are on file, A1 with
// two steps (2 at 10 days, 1 at 30 days) and B2 with one (2.5 at 14 days). The layout tests
// further down need neither screen nor company and work on plain row buffers.
class SettlementScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    co_ = std::make_unique<currency_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_GE(dictionary::create_table("cesett", (co_->dir() + "/ce/cesett.m").c_str()), 0);
    category("A1", {10, 30}, {2, 1});
    category("B2", {14}, {2.5});
  }
  // The row starts zeroed, so steps not given stay at zero days and rate. Days and rates are
  // matched by position, and neither list may be longer than the row's arrays, since nothing
  // checks the index.
  void category(const char* code, std::initializer_list<int> days, std::initializer_list<double> rates) {
    cesett_rec row{};
    std::snprintf(row.category, sizeof row.category, "%s", code);
    int i = 0;
    for (int d : days) row.days[i++] = d;
    i = 0;
    for (double r : rates) row.rates[i++] = r;
    co_->write("cesett", &row, sizeof row);
  }
  // Starts the keys; the capture's path.
  std::string script(const char* keys) {
    // The temporary stream is closed at the end of this statement, so the keys are on disk before
    // screen_start is given the file. A later call replaces the previous script.
    std::ofstream(co_->dir() + "/script.keys") << keys;
    std::string error;
    EXPECT_TRUE(screen_start({co_->dir() + "/script.keys", co_->dir() + "/capture.txt"}, error)) << error;
    return co_->dir() + "/capture.txt";
  }
  static std::string captured(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  // A document of 1000 dated 01/03/20, the base of the expected figures: 2 percent gives an amount
  // of 20, and 30 days gives 31/03/20.
  sett_disc_work terms(const char* limit = "") {
    sett_disc_work w{};
    std::strcpy(w.document_date, "01/03/20");
    std::strcpy(w.limit_date, limit);
    w.value = 1000;
    w.decimals = 2;
    w.category_handle = FileHandle(kCesettFile, 1);
    return w;
  }
  std::unique_ptr<currency_fixture::Company> co_;
};

TEST_F(SettlementScreens, OrderTermsShowTheScreenOnlyAfterF3) {
  script("<F9>\n<ENTER>\n");  // accept; then acknowledge the missing category
  sett_disc_work w = terms();
  *Getfnkey() = 0;
  // With no function key pending, the category's terms are filled in without using any scripted
  // key, so <F9> is still there for the call made after F3.
  EXPECT_EQ(settlement_discount("OP", &w, "A1"), -1);  // no screen
  EXPECT_STREQ(w.category, "A1");
  EXPECT_EQ(w.days[1], 30);
  EXPECT_DOUBLE_EQ(w.amounts[0], 20);
  *Getfnkey() = 3;
  EXPECT_EQ(settlement_discount("OP", &w, "A1"), 1);
  EXPECT_STREQ(w.rate_texts[0], "2.00");
  EXPECT_STREQ(w.days_texts[1], "30");
  EXPECT_STREQ(w.dates[1], "31/03/20");
  // Starts again from clean terms, as the calls above have filled w from A1.
  w = terms();
  EXPECT_EQ(settlement_discount("SO", &w, "ZZ"), 0);  // no such category
}

TEST_F(SettlementScreens, ARisingRateIsRefusedOnTheScreenAndF1Abandons) {
  // The two <ENTER> keys keep the first step's 2 and 10. The 3 typed as second rate is above that
  // 2, so <F9> is refused, <ENTER> acknowledges the message and <F1> leaves.
  const std::string capture = script("<ENTER>\n<ENTER>\n3\n<F9>\n<ENTER>\n<F1>\n");
  sett_disc_work w = terms();
  *Getfnkey() = 10;
  EXPECT_EQ(settlement_discount("SL", &w, "A1"), 0);
  // The pending key, set to 10 before the call, must be used up.
  EXPECT_EQ(*Getfnkey(), 0);
  EXPECT_NE(captured(capture).find("Invalid rate"), std::string::npos) << captured(capture);
}

TEST_F(SettlementScreens, TypedAmountsAndDatesGiveTheDays) {
  const struct {
    const char* keys;
    int days2;
    double amount2;
    const char* shown;
  } cases[] = {
      {"20\n11/03/20\n10\n31/03/20\n<F9>\n", 30, 10, ""},
      // A larger second amount is refused; F1 leaves the terms as they were.
      {"20\n11/03/20\n30\n31/03/20\n<F9>\n<ENTER>\n<F1>\n", 0, 0, "Each discount must be smaller"},
  };
  for (const auto& c : cases) {
    const std::string capture = script(c.keys);
    sett_disc_work w = terms("30/04/20");
    *Getfnkey() = 10;
    // Both cases return -1, the abandoned one too, so the result alone does not tell whether the
    // terms were accepted. The days and amounts checked below do.
    EXPECT_EQ(settlement_discount("PL", &w, ""), -1);
    EXPECT_STREQ(w.category, "");
    // The days are worked out from the typed date: 31/03/20 is 30 days after the document date
    // 01/03/20.
    EXPECT_EQ(w.days[1], c.days2) << c.keys;
    EXPECT_DOUBLE_EQ(w.amounts[1], c.amount2) << c.keys;
    // For typed amounts the rate slot holds the amount itself, 10, and not the 1 percent it makes
    // of 1000.
    EXPECT_DOUBLE_EQ(w.rates[1], c.amount2) << c.keys;
    EXPECT_NE(captured(capture).find(c.shown), std::string::npos) << captured(capture);
  }
}

TEST_F(SettlementScreens, CategoryBrowseShowsTheTermsAndCopiesTheCode) {
  // One script serves both browse calls: <DOWN> and <F9> pick the second category in the first,
  // and <F1> leaves the second, which must keep the code already there.
  const std::string capture = script("<DOWN>\n<F9>\n<F1>\n");
  char code[3] = "";
  EXPECT_EQ(sett_disc_browse(code, FileHandle(kCesettFile, 1)), 1);
  EXPECT_STREQ(code, "B2");
  // Each step is shown as rate, then days, so A1 reads 2 at 10 and 1 at 30.
  EXPECT_NE(captured(capture).find("2 10, 1 30"), std::string::npos) << captured(capture);
  EXPECT_EQ(sett_disc_browse(code, FileHandle(kCesettFile, 1)), 0);
  EXPECT_STREQ(code, "B2");
}

// A category table that cannot be read is never taken for a missing
// category (which would leave the document with empty terms).
TEST_F(SettlementScreens, AnUnreadableCategoryEndsTheRun) {
  // Both category rows must be damaged, so that reading A1 cannot succeed.
  ASSERT_EQ(fixture::damage_rows(co_->dir() + "/ce/cesett.m"), 2);
  cesett_rec row{};
  EXPECT_DEATH(sett_disc_read("A1", FileHandle(kCesettFile, 1), &row), "cesett.m cannot be read");
  script("<ENTER>\n");
  sett_disc_work w = terms();
  *Getfnkey() = 0;
  EXPECT_DEATH(
      {
        w.category_handle = FileHandle(kCesettFile, 1);  // a forked run opens its own
        settlement_discount("SO", &w, "A1");
      },
      "cesett.m cannot be read");
}

// The terms of each document layout make the round trip through a row.
TEST(SettlementRows, TermsRoundTripThroughEachLayout) {
  using Loader = void (*)(const void*, sett_disc_work*, const char*, int, int, int, double);
  using Storer = void (*)(void*, const sett_disc_work*);
  // The rates flag tells which half of the terms a layout keeps: rates and days when true, amounts
  // and dates when false. The date columns are byte offsets into the row.
  const struct {
    const char* name;
    Loader load;
    Storer store;
    bool rates;
    int category, document_date, limit_date;
  } layouts[] = {
      {"order", sett_disc_from_order, sett_disc_to_order, true, 930, 344, 272},
      {"a", sett_disc_from_row_a, sett_disc_to_row_a, false, 1278, 42, 52},
      {"b", sett_disc_from_row_b, sett_disc_to_row_b, false, 1261, 42, 52},
      {"c", sett_disc_from_row_c, sett_disc_to_row_c, false, 266, 32, 42},
      {"d", sett_disc_from_row_d, sett_disc_to_row_d, true, 630, 70, 106},
  };
  for (const auto& l : layouts) {
    sett_disc_work w{};
    std::strcpy(w.category, "A1");
    // Every step gets different values (rates 4, 3, 2, 1; amounts 40, 30, 20, 10), so a step
    // stored in the wrong slot shows up.
    for (int i = 0; i < 4; ++i) {
      w.rates[i] = 4 - i;
      w.amounts[i] = 40 - 10 * i;
      w.days[i] = 10 * (i + 1);
      std::snprintf(w.dates[i], sizeof w.dates[i], "%02d/03/20", 10 * i + 1);
    }
    std::vector<char> row(1400, '\0');
    // The two dates are put into the row directly, since they belong to the document and the
    // loader is expected to pick them up. The zeroed row ends each 8-character date.
    std::memcpy(row.data() + l.document_date, "01/03/20", 8);
    std::memcpy(row.data() + l.limit_date, "30/04/20", 8);
    l.store(row.data(), &w);
    // Loading into an empty record makes sure that what is compared comes from the row or the
    // arguments, not from w.
    sett_disc_work back{};
    l.load(row.data(), &back, "ACC1", 7, 8, 2, 500);
    EXPECT_STREQ(back.category, "A1") << l.name;
    EXPECT_STREQ(back.document_date, "01/03/20") << l.name;
    EXPECT_STREQ(back.limit_date, "30/04/20") << l.name;
    EXPECT_STREQ(back.account, "ACC1") << l.name;
    EXPECT_EQ(back.category_handle, 8) << l.name;
    EXPECT_DOUBLE_EQ(back.value, 500) << l.name;
    for (int i = 0; i < 4; ++i) {
      if (l.rates) {
        EXPECT_DOUBLE_EQ(back.rates[i], w.rates[i]) << l.name << i;
        EXPECT_EQ(back.days[i], w.days[i]) << l.name << i;
      } else {
        EXPECT_DOUBLE_EQ(back.amounts[i], w.amounts[i]) << l.name << i;
        EXPECT_STREQ(back.dates[i], w.dates[i]) << l.name << i;
      }
    }
  }
}

// The same record passes through three loaders in turn, so the order matters: what one leaves
// behind is what the next must clear or keep.
TEST(SettlementRows, LoadersClearAsTheirLayoutSays) {
  std::vector<char> row(1400, '\0');
  std::strcpy(Getsysdate(), "05/05/20");
  sett_disc_work w{};
  std::strcpy(w.category, "ZZ");
  w.days[3] = 99;
  sett_disc_from_row_d(row.data(), &w, "", 0, 0, 2, 0);  // category only
  EXPECT_STREQ(w.category, "");
  EXPECT_EQ(w.days[3], 0);  // read from the row
  EXPECT_STREQ(w.document_date, "05/05/20");  // no date in the row: the system date
  // This mark is in a field the row does not supply. It must survive layout c, and then be gone
  // after layout a.
  w.amount_texts[0][0] = 'x';
  sett_disc_from_row_c(row.data(), &w, "", 0, 0, 2, 0);  // nothing cleared
  EXPECT_EQ(w.amount_texts[0][0], 'x');
  // Layout c takes the blank date as it is, where layout d put in the system date.
  EXPECT_STREQ(w.document_date, "");
  sett_disc_from_row_a(row.data(), &w, "", 0, 0, 2, 0);  // whole record
  EXPECT_EQ(w.amount_texts[0][0], '\0');
}

}  // namespace
