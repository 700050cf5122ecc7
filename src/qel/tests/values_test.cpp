// Report values: heaps and marks, holders and nulls, casts and text forms,
// zero and truth tests, rounding, today and now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"
#include "src/qel/state.h"
#include "src/qel/tests/qel_company.h"

namespace {

using qel::basic;
using qel::val;

// The type is made first, as wide as the text, so that the holder made from it has room for the
// copy. For "abc" the width is 3; for "" it is 0.
val text_value(const char* text) {
  val v;
  v.type = qel::new_string_type(static_cast<int>(std::strlen(text)));
  v.payload = *qel::rval_new(v.type);
  std::strcpy(v.payload.text, text);
  return v;
}

// Integers, dates, times and durations share the integer payload, so the type alone decides what n
// means: a day number for a date, seconds for a time or duration.
val int_value(qel::type_node* type, std::int32_t n) {
  val v;
  v.type = type;
  v.payload.integer = n;
  return v;
}

// Null is tested before the payload is read, so a failed cast shows as "<null>" and cannot be
// mistaken for a zero. The length is the width of the target string, and longer text is cut to it.
std::string as_text(const val& v, int length = 40) {
  const val s = qel::val_cast(v, qel::new_string_type(length));
  return qel::val_isnull(s) ? "<null>" : s.payload.text;
}

TEST(QelHeap, BigRequestsGrowTheBlocksAndMarksRelease) {
  qel::value_heap* heap = qel::heap_new(20);
  // The block size asked for is rounded up to a multiple of 8: 20 becomes 24.
  EXPECT_EQ(heap->block_size, 24u);
  void* first = qel::heap_alloc(heap, 3);
  // The 3 bytes taken before must not leave the next request at an odd address, because doubles
  // and pointers are stored here too.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(qel::heap_alloc(heap, 1)) % 8, 0u);
  EXPECT_NE(first, nullptr);
  qel::heap_mark_rec* mark = qel::heap_mark(heap);
  qel::heap_link* marked_block = heap->cur_link;
  qel::heap_alloc(heap, 100);  // larger than a block: blocks become 112
  EXPECT_EQ(heap->block_size, 112u);
  // A block of 112 cannot hold two requests of 100, so this one needs a further block, which the
  // release must drop again.
  qel::heap_alloc(heap, 100);
  EXPECT_NE(heap->cur_link, marked_block);
  qel::heap_mark(heap);
  qel::heap_release(heap, mark);  // pops the later mark, then this one
  EXPECT_EQ(heap->marks, nullptr);
  EXPECT_EQ(heap->cur_link, marked_block);
  EXPECT_EQ(marked_block->next, nullptr);
  EXPECT_EQ(qel::heap_alloc(heap, 8), static_cast<void*>(mark));  // from the mark's own place
  qel::heap_free(heap);
}

TEST(QelValues, HoldersStartNullAndCopy) {
  qel::type_node* empty = qel::new_string_type(0);
  qel::rval* one = qel::rval_new(empty);
  EXPECT_TRUE(qel::rval_isnull(one, empty));
  qel::rval* source = qel::rval_new(empty);
  std::strcpy(source->text, "x");
  qel::rval_copy(one, source, empty);  // a 0-length string holds one character
  EXPECT_STREQ(one->text, "x");
  for (qel::type_node* type : {basic().integer, basic().date, basic().time, basic().duration, basic().real}) {
    qel::rval* holder = qel::rval_new_fixed(type);
    EXPECT_TRUE(qel::rval_isnull(holder, type));
    // Holders from rval_new_fixed are released one by one with free, unlike those of rval_new
    // above.
    std::free(holder);
  }
  qel::rval held{};
  held.integer = 2147483647;
  EXPECT_TRUE(qel::rval_isnull(&held, basic().integer));  // the largest integer is the null
  EXPECT_TRUE(qel::val_isnull(qel::val_void()));
  double storage = 0;
  // Writes the null straight into raw storage by type code, with no holder; for a unit that is the
  // double 1e37.
  qel::value_tonull(&storage, qel::T_UNIT);
  EXPECT_EQ(storage, 1e37);
}

TEST(QelValues, TextsCastToNumbersOrNull) {
  struct Case {
    const char* text;
    const char* as_float;
    const char* as_int;
  } cases[] = {{"abc", "<null>", "<null>"}, {"0", "0.000000", "0"},        {"", "<null>", "<null>"},
               {"12.7", "12.700000", "12"},  {"99999999999", "99999999999.000000", "<null>"},
               {"-3", "-3.000000", "-3"}};
  // Text that is no number gives null, not 0, while "0" stays a true zero. 99999999999 fits a
  // double but not a 32-bit integer, so only its integer cast is null.
  for (const Case& c : cases) {
    EXPECT_EQ(as_text(qel::val_cast(text_value(c.text), basic().real)), c.as_float) << c.text;
    EXPECT_EQ(as_text(qel::val_cast(text_value(c.text), basic().integer)), c.as_int) << c.text;
  }
  // Parts out of range make the whole value null and are not carried over: 31 February does not
  // become a day in March, nor 25h a day and an hour.
  EXPECT_EQ(as_text(qel::val_cast(text_value("31/02/2007"), basic().date)), "<null>");
  EXPECT_EQ(as_text(qel::val_cast(text_value("15/3/07"), basic().date)), "15/03/2007");
  EXPECT_EQ(as_text(qel::val_cast(text_value("23:05"), basic().time)), "23:05:00");
  EXPECT_EQ(as_text(qel::val_cast(text_value("24:00"), basic().time)), "<null>");
  EXPECT_EQ(as_text(qel::val_cast(text_value("-1d 2h 3m 4s"), basic().duration)), "-01d 02h 03m 04s");
  EXPECT_EQ(as_text(qel::val_cast(text_value("-1d 25h"), basic().duration)), "<null>");
  EXPECT_EQ(as_text(qel::val_cast(text_value("abc"), basic().duration)), "<null>");
}

TEST(QelValues, TextFormsOfNumbersDatesAndDurations) {
  // 93784 is 86400 + 2 * 3600 + 3 * 60 + 4; the sign is written once, before the days.
  EXPECT_EQ(as_text(int_value(basic().duration, -93784), 20), "-01d 02h 03m 04s");
  EXPECT_EQ(as_text(int_value(basic().date, static_cast<std::int32_t>(day_from_dmy(5, 3, 2007)))), "05/03/2007");
  EXPECT_EQ(as_text(int_value(basic().integer, -42)), "-42");
  EXPECT_EQ(as_text(int_value(basic().integer, 123456), 3), "123");  // cut to the target
  EXPECT_EQ(as_text(int_value(basic().time, 3725)), "01:02:05");
  val real;
  real.type = basic().real;
  real.payload.real = 2.75;
  EXPECT_EQ(as_text(real), "2.750000");
  EXPECT_EQ(qel::val_cast(real, basic().integer).payload.integer, 2);  // the floor
  // A negative half tells the floor from cutting off the fraction: -2.5 gives -3, where cutting
  // would give -2.
  real.payload.real = -2.5;
  EXPECT_EQ(qel::val_toint(real), -3);
}

TEST(QelValues, OverflowWarnsOnlyWithTheSwitchAndTesting) {
  const val long_text = text_value("abcdefghijklmnopqrst");
  qel::state().warn_overflow = 1;
  // The variable may be set in the environment the tests were started from, so it is removed
  // before silence is expected.
  unsetenv("TESTING");
  testing::internal::CaptureStderr();
  as_text(long_text, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setenv("TESTING", "1", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(as_text(long_text, 10), "abcdefghij");
  // Five seconds still print with days, hours and minutes, which is wider than 12. This form has
  // the "(possible)" message, the plain text above the other.
  as_text(int_value(basic().duration, 5), 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: string overflow\nwarning: (possible) string overflow\n");
  // The switch is state of the whole process, so it is put back for the tests that follow.
  qel::state().warn_overflow = 0;
  testing::internal::CaptureStderr();
  as_text(long_text, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  unsetenv("TESTING");
}

TEST(QelValues, ZeroAndTruth) {
  EXPECT_FALSE(qel::val_truth(text_value("0")));
  EXPECT_FALSE(qel::val_truth(text_value("abc")));
  EXPECT_TRUE(qel::val_truth(text_value("2")));
  EXPECT_FALSE(qel::val_truth(qel::val_void()));
  // The null integer counts as zero, and so as false, like text that is no number.
  EXPECT_TRUE(qel::val_iszero(int_value(basic().integer, 2147483647)));
  EXPECT_TRUE(qel::val_truth(int_value(basic().duration, -1)));
}

TEST(QelValuesDeathTest, TruthOfADateIsARuntimeError) {
  // The date is not zero, so it is refused for its type and not its value. The pattern is anchored
  // at both ends: nothing else may be written to standard error.
  EXPECT_EXIT(qel::val_truth(int_value(basic().date, 3)), testing::ExitedWithCode(1),
              "^runtime error: a `date' value cannot be used where a truth value is required\n$");
}

TEST(QelValues, RoundingAndSnap) {
  struct Case {
    double x, step;
    int mode;
    double expected;
  } cases[] = {{2.5, 1, 2, 3},   {-2.5, 1, 2, -3}, {2.5, 1, 3, 2},  {1.000001, 1, 0, 1},
               {0.3, 1, 0, 1},   {0.3, 1, 1, 0},   {1.234, 0.01, 2, 1.23}, {-1.235, 0.01, 0, -1.24}};
  for (const Case& c : cases) EXPECT_NEAR(qel::val_round(c.x, c.step, c.mode), c.expected, 1e-9) << c.x;
  EXPECT_EQ(qel::integer_snap(2.99999), 3);
  EXPECT_EQ(qel::integer_snap(2.5), 2.5);
  EXPECT_EQ(qel::integer_snap(-2.99999), -2.99999);  // the tolerance is negative below 0
  EXPECT_EQ(qel::integer_snap(5e12), 5e12);
}

TEST(QelValues, TodayAndNowFollowTheEffectiveTime) {
  setenv("CYCLOR_NOW", "2026-05-15 13:14:15", 1);
  fixture::RunCompany company("", "qel_today");
  EXPECT_EQ(qel::val_today().payload.integer, day_from_dmy(15, 5, 2026));
  // Now is in seconds since midnight: 13:14:15 is 47655.
  EXPECT_EQ(qel::val_now().payload.integer, 13 * 3600 + 14 * 60 + 15);
  EXPECT_EQ(qel::val_today().type, basic().date);
  unsetenv("CYCLOR_NOW");
}

TEST(QelValues, MoneyCastsTakeTheBaseCurrency) {
  qel_test::QelCompany company("", "qel_money_cast");
  val usd;
  usd.type = basic().money;
  usd.payload = *qel::rval_new(usd.type);
  usd.payload.money->amount = 12.5;
  usd.payload.money->currency = qel::code_intern("USD");
  const val cast = qel::val_cast(usd, basic().money);
  // The cast relabels without converting: USD 12.5 becomes GBP 12.5, and the rate type, not set
  // above, becomes SPOT.
  EXPECT_EQ(cast.payload.money->amount, 12.5);
  EXPECT_STREQ(cast.payload.money->currency, "GBP");
  EXPECT_STREQ(cast.payload.money->currency_type, "SPOT");
  EXPECT_TRUE(qel::val_isnull(qel::val_cast(text_value("abc"), basic().money)));
  EXPECT_TRUE(qel::val_isnull(qel::val_cast(text_value(""), basic().unit)));
  EXPECT_EQ(qel::val_cast(text_value("0"), basic().unit).payload.unit->amount, 0.0);
  EXPECT_EQ(as_text(cast), "12.50");
}

}  // namespace
