// The search for the next free number of a series kept in one record.
#include <gtest/gtest.h>

#include "src/datafile/settings/series_records.h"

namespace {

TEST(SeriesRecords, ASeriesWithEveryNumberInUseEnds) {
  int asked = 0;
  EXPECT_EQ(next_free_series_number(3, [&](long) { return ++asked > 0; }, 5), 0);
  EXPECT_EQ(asked, 5) << "each number tried once";
  EXPECT_EQ(next_free_series_number(5, [](long n) { return n == 1; }, 5), 2);
}

TEST(SeriesRecords, AValueBeginsWithItsNumber) {
  EXPECT_EQ(series_number("000042    "), 42);
  EXPECT_EQ(series_number("NW01"), 0);
  EXPECT_EQ(series_number("12345678"), order_series_max) << "a larger number counts as the highest";
}

}  // namespace
