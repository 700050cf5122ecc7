// Settlement-discount terms: recalculation against a limit date and the
// checks of typed terms.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/screen/screen_session.h"
#include "src/pricing/settlement/settlement.h"
#include "src/pricing/tests/currency_fixture.h"

namespace {

// Steps not given stay at 0 days and rate 0, because the row starts zeroed. Neither list may be
// longer than the row's arrays.
cesett_rec category(std::initializer_list<int> days, std::initializer_list<double> rates) {
  cesett_rec row{};
  std::strcpy(row.category, "A1");
  int i = 0;
  for (int d : days) row.days[i++] = d;
  i = 0;
  for (double r : rates) row.rates[i++] = r;
  return row;
}

// A value of 1000 keeps amounts easy to check: rate 3 gives 30, rate 0.5 gives 5. All else starts
// zeroed, typed texts included.
sett_disc_work work(const char* date, const char* limit) {
  sett_disc_work w{};
  std::strcpy(w.document_date, date);
  std::strcpy(w.limit_date, limit);
  w.value = 1000;
  w.decimals = 2;
  return w;
}

// The limit is 45 days after the document date (30 to 31/03, then 15). The 60-day step would end
// on 30/04/20, so it is shortened to 45, and the 90-day step after it is emptied.
TEST(Settlement, LedgerStepsAreCutAtTheLimitDate) {
  const cesett_rec row = category({10, 30, 60, 90}, {3, 2, 1, 0.5});
  sett_disc_work w = work("01/03/20", "15/04/20");
  sett_disc_ledger_terms(&w, &row, "A1", "SL");
  EXPECT_EQ(w.days[0], 10);
  EXPECT_STREQ(w.dates[0], "11/03/20");
  EXPECT_DOUBLE_EQ(w.amounts[0], 30);
  EXPECT_EQ(w.days[1], 30);
  EXPECT_EQ(w.days[2], 45);  // shortened to the limit date
  EXPECT_STREQ(w.dates[2], "15/04/20");
  EXPECT_EQ(w.days[3], 0);  // emptied
  EXPECT_STREQ(w.dates[3], "");
  EXPECT_DOUBLE_EQ(w.amounts[3], 0);
}

TEST(Settlement, BlankLimitDateCutsNothing) {
  const cesett_rec row = category({10, 30, 60, 90}, {3, 2, 1, 0.5});
  for (const char* ledger : {"SL", "PL", "PO"}) {
    // A fresh work area for each ledger, since the call writes its steps into it.
    sett_disc_work w = work("01/03/20", "");
    sett_disc_ledger_terms(&w, &row, "A1", ledger);
    EXPECT_EQ(w.days[3], 90) << ledger;
    EXPECT_DOUBLE_EQ(w.amounts[3], 5) << ledger;
  }
  sett_disc_work w = work("01/03/20", "");
  sett_disc_order_terms(&w, &row, "A1");
  EXPECT_EQ(w.days[3], 90);
  EXPECT_DOUBLE_EQ(w.amounts[3], 5);
  // Order terms treat the limit differently from ledger terms: the 60-day step is dropped, not
  // shortened to 45. The 30-day step ends on 31/03/20 and stays.
  w = work("01/03/20", "15/04/20");
  sett_disc_order_terms(&w, &row, "A1");
  EXPECT_EQ(w.days[1], 30);
  EXPECT_EQ(w.days[2], 0);  // after the limit: emptied
  EXPECT_EQ(w.days[3], 0);
}

class SettlementCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    co_ = std::make_unique<currency_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The temporary stream closes at the end of this statement, so the keys are on disk before
    // screen_start gets their path.
    std::ofstream(co_->dir() + "/script.keys") << "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n";
    std::string error;
    // A fatal failure here keeps the test body from running without a screen.
    ASSERT_TRUE(screen_start({co_->dir() + "/script.keys", co_->dir() + "/capture.txt"}, error)) << error;
  }
  // Terms typed on the screen of a category.
  static sett_disc_work typed(std::initializer_list<const char*> days, std::initializer_list<const char*> rates) {
    // Only the text fields are filled; the numeric days and rates stay 0.
    sett_disc_work w = work("01/03/20", "");
    std::strcpy(w.category, "A1");
    int i = 0;
    for (const char* d : days) std::strcpy(w.days_texts[i++], d);
    i = 0;
    for (const char* r : rates) std::strcpy(w.rate_texts[i++], r);
    return w;
  }
  std::unique_ptr<currency_fixture::Company> co_;
};

// The check answers -1 for good terms and 0 for refused ones, naming the field. Occurrences count
// from 1: rates 1 then 2 blame the first step, days 20 then 10 the second.
TEST_F(SettlementCheck, RatesMustFallAndDaysRise) {
  sett_disc_field field;
  sett_disc_work w = typed({"10", "20", "30"}, {"2", "1", "0.5"});
  EXPECT_EQ(sett_disc_check("SL", &w, &field), -1);
  // The check also works out the dates: 30 days from 01/03/20.
  EXPECT_STREQ(w.dates[2], "31/03/20");
  w = typed({"10", "20"}, {"1", "2"});
  EXPECT_EQ(sett_disc_check("SL", &w, &field), 0);
  EXPECT_STREQ(field.name, "rate");
  EXPECT_EQ(field.occurrence, 1);
  w = typed({"20", "10"}, {"2", "1"});
  EXPECT_EQ(sett_disc_check("SL", &w, &field), 0);
  EXPECT_STREQ(field.name, "days");
  EXPECT_EQ(field.occurrence, 2);
  w = typed({"0"}, {"2"});
  EXPECT_EQ(sett_disc_check("SL", &w, &field), 0);
  EXPECT_STREQ(field.name, "days");
}

// Typed amounts and dates without a category: a blank limit date sets no
// limit, a set one refuses a later date.
TEST_F(SettlementCheck, TypedAmountsAgainstTheLimitDate) {
  // Declared outside the loop so that the refusal of the last pass, the one with a limit, can be
  // examined afterwards.
  sett_disc_field field;
  for (const char* limit : {"", "31/03/20"}) {
    SCOPED_TRACE(limit);
    sett_disc_work w = work("01/03/20", limit);
    EXPECT_EQ(sett_disc_check("PL", &w, &field), -1);  // terms with no steps
    std::strcpy(w.dates[0], "11/03/20");
    w.days[0] = 10;
    w.amounts[0] = w.rates[0] = 20;
    EXPECT_EQ(sett_disc_check("PL", &w, &field), -1);
    // Days and date are changed together to agree: 45 days from 01/03/20 is 15/04/20, past the
    // limit of 31/03/20.
    w.days[0] = 45;
    std::strcpy(w.dates[0], "15/04/20");
    EXPECT_EQ(sett_disc_check("PL", &w, &field), *limit ? 0 : -1);
  }
  EXPECT_STREQ(field.name, "date");
  EXPECT_EQ(field.occurrence, 1);
}

}  // namespace
