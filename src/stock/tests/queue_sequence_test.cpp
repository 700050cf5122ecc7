// New queue sequences: the numeric form under FIFO and LIFO, the date-time
// code, its counter within one second, and stepping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/datafile/outside_calls.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/stored_tables.h"

namespace {

using stock_fixture::StockCompany;

constexpr char kProduct1[] = "01PROD1               ";
constexpr char kProduct2[] = "01PROD2               ";

std::string codes(const char* seq) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += std::to_string(static_cast<unsigned char>(seq[i])) + (i < 5 ? " " : "");
  return text;
}

TEST(QueueSequence, NumericFifoCountsUp) {
  StockCompany company("seq_fifo");
  company.build();
  stock_settings.queue_method = 'F';
  ASSERT_FALSE(QueueSeqIsDateTime());  // an empty table away from the master database
  EXPECT_STREQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), "000000");
  company.add_queue_row("01PROD1               000000", 1);
  EXPECT_STREQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), "000001");
  EXPECT_STREQ(NextQueueSequence(-1, kProduct2, nullptr, nullptr), "000000");  // another product
}

TEST(QueueSequence, NumericLifoCountsDown) {
  StockCompany company("seq_lifo");
  company.build({{"STLIFOFIFO", "LIFO"}});
  stock_settings.queue_method = 'L';
  EXPECT_STREQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), "999999");
  company.add_queue_row("01PROD1               999999", 1);
  company.add_queue_row("01PROD2               999999", 1);
  EXPECT_STREQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), "999998");
  company.add_queue_row("01PROD1               000000", 1);
  EXPECT_EQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), nullptr);  // the lowest is taken
}

TEST(QueueSequence, FullFifoQueueHasNoSequence) {
  StockCompany company("seq_fifo_full");
  company.build();
  stock_settings.queue_method = 'F';
  company.add_queue_row("01PROD1               000005", 1);
  company.add_queue_row("01PROD1               999999", 1);
  EXPECT_EQ(NextQueueSequence(-1, kProduct1, nullptr, nullptr), nullptr);  // lower numbers are free
  char seq[7] = "000001";
  EXPECT_STREQ(NextFreeQueueSequence(-1, kProduct2, seq), "000000");
}

TEST(QueueSequence, DateTimeKeysMakeTheTableDateTime) {
  StockCompany company("seq_mode");
  company.build();
  company.add_queue_row("01PROD1               !!!!!!", 1);
  EXPECT_TRUE(QueueSeqIsDateTime());
  company.add_queue_row("00PROD1               000001", 1);  // first in key order, numeric
  EXPECT_TRUE(QueueSeqIsDateTime());                           // the answer is kept for the run
  ResetQueueSeqMode();
  EXPECT_TRUE(QueueSeqIsDateTime());  // the second key read is a date-time one
}

TEST(QueueSequence, EncodesValueAndCounter) {
  char out[7];
  EXPECT_EQ(EncodeQueueSequence(out, "enc-a", 1, 1), 0);
  EXPECT_EQ(codes(out), "33 33 33 33 34 33");
  EXPECT_EQ(EncodeQueueSequence(out, "enc-b", 93, 1), 0);
  EXPECT_EQ(EncodeQueueSequence(out, "enc-b", 93, 1), 0);
  EXPECT_EQ(codes(out), "33 33 33 34 33 34");
  EXPECT_EQ(EncodeQueueSequence(out, "enc-c", 1, 0), 0);
  EXPECT_EQ(codes(out), "126 126 126 126 125 126");
  EXPECT_EQ(EncodeQueueSequence(out, "enc-d", 93, 0), 0);
  EXPECT_EQ(EncodeQueueSequence(out, "enc-d", 93, 0), 0);
  EXPECT_EQ(codes(out), "126 126 126 125 126 125");
  EXPECT_EQ(EncodeQueueSequence(out, "enc-e", kQueueSeqValueLimit - 1, 1), 0);
  EXPECT_EQ(codes(out), "125 125 125 125 125 33");
  EXPECT_EQ(EncodeQueueSequence(out, "enc-e", kQueueSeqValueLimit, 1), -2);
}

TEST(QueueSequence, NinetyThreeSequencesFillASecond) {
  char out[7];
  for (int i = 0; i < 93; ++i) ASSERT_EQ(EncodeQueueSequence(out, kProduct1, 500000, 1), 0) << i;
  EXPECT_EQ(out[5], '!' + 92);
  EXPECT_EQ(EncodeQueueSequence(out, kProduct1, 500000, 1), -1);  // the 94th
  // Another product starts its counter again, and so does the first one after it.
  EXPECT_EQ(EncodeQueueSequence(out, kProduct2, 500000, 1), 0);
  EXPECT_EQ(out[5], '!');
  EXPECT_EQ(EncodeQueueSequence(out, kProduct1, 500000, 1), 0);
  EXPECT_EQ(out[5], '!');
}

TEST(QueueSequence, TheNinetyFourthWaitsForTheNextSecond) {
  // The clock stands still unless the sleeper moves it on: a test company
  // lets CYCLOR_NOW act.
  StockCompany company("seq_wait");
  company.build();
  static int sleeps = 0;
  setenv("CYCLOR_NOW", "2026-03-01 10:00:00", 1);
  unsetenv("SLEEP");
  datafile_outside_calls().sleep_seconds = [](int) {
    ++sleeps;
    setenv("CYCLOR_NOW", "2026-03-01 10:00:01", 1);
  };
  const long day = datchk("01/03/26");
  char out[7];
  char first[7];
  for (int i = 0; i < 93; ++i) ASSERT_EQ(DateTimeQueueSequence(out, "wait-product", day, 1, nullptr), 0);
  std::memcpy(first, out, 7);
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(DateTimeQueueSequence(out, "wait-product", day, 1, nullptr), 0);
  EXPECT_EQ(sleeps, 1);
  EXPECT_GT(std::string(out), std::string(first));  // a later second sorts after
  EXPECT_EQ(out[5], '!');
  unsetenv("CYCLOR_NOW");
}

TEST(QueueSequence, DateTimeSequencesOfOneMomentSkipExistingKeys) {
  StockCompany company("seq_datetime");
  company.build();
  company.add_queue_row("01PROD0               !!!!!!", 1);
  stock_settings.queue_method = 'F';
  setenv("CYCLOR_NOW", "2026-03-02 08:00:00", 1);
  const char* seq = NextQueueSequence(-1, kProduct1, nullptr, nullptr);
  ASSERT_NE(seq, nullptr);
  const std::string first = seq;
  company.add_queue_row((std::string(kProduct1) + first).c_str(), 1);
  const std::string second = NextQueueSequence(-1, kProduct1, nullptr, nullptr);
  EXPECT_EQ(first.substr(0, 5), second.substr(0, 5));
  EXPECT_GT(second, first);
  char free_seq[7];
  std::memcpy(free_seq, first.c_str(), 7);
  EXPECT_EQ(std::string(NextFreeQueueSequence(-1, kProduct1, free_seq)), second);
  unsetenv("CYCLOR_NOW");
}

// Date-time sequences run ascending under FIFO only: a blank method, like
// LIFO, gives the descending alphabet (numeric ones count up under both).
TEST(QueueSequence, DateTimeDirectionOfABlankMethod) {
  StockCompany company("seq_blank_method");
  company.build();
  company.add_queue_row("01PROD0               !!!!!!", 1);
  setenv("CYCLOR_NOW", "2026-03-02 08:00:00", 1);
  std::string made[3];
  int n = 0;
  for (const char method : {'F', 'L', '\0'}) {
    stock_settings.queue_method = method;
    const char* seq = NextQueueSequence(-1, kProduct1, nullptr, nullptr);
    ASSERT_NE(seq, nullptr);
    made[n++] = std::string(seq, 6);
    char free_seq[7];
    std::memcpy(free_seq, seq, 7);
    company.add_queue_row((std::string(kProduct1) + free_seq).c_str(), 1);
    const std::string next = NextFreeQueueSequence(-1, kProduct1, free_seq);
    EXPECT_EQ(next > made[n - 1], method == 'F') << codes(next.c_str());
  }
  // The moment's five digits: the descending alphabet mirrors the ascending.
  EXPECT_EQ(made[2].substr(0, 5), made[1].substr(0, 5));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(made[0][i] + made[1][i], '!' + '~') << i;
  unsetenv("CYCLOR_NOW");
}

TEST(QueueSequence, Steps) {
  char up[7] = {33, 33, 33, 33, 33, 126, 0};
  EXPECT_EQ(StepQueueSequence(up, 1), 0);
  EXPECT_EQ(codes(up), "33 33 33 33 34 33");
  char down[7] = "!!!!!!";
  EXPECT_EQ(StepQueueSequence(down, 0), -2);
  EXPECT_EQ(codes(down), "126 126 126 126 126 126");
  char lifo[7] = "~~~~~~";
  EXPECT_EQ(StepQueueSequence(lifo, 0), 0);
  EXPECT_EQ(codes(lifo), "126 126 126 126 126 125");
}

}  // namespace

// A queue table that cannot be read gives no sequence, and tells nothing of
// its form: the form is told once the rows can be read (a failed read once
// fixed numeric sequences for the run over date-time ones).
TEST(QueueSequence, AnUnreadableQueueTableDecidesNoForm) {
  StockCompany company("seq_unreadable");
  company.build();
  stock_settings.queue_method = 'F';
  company.add_queue_row("01PROD1               !!!!!!", 1);
  const std::string path = company.stock_path("stque.m");
  ResetQueueSeqMode();
  EXPECT_TRUE(fixture::damage_table(path));
  EXPECT_EQ(NextQueueSequence(-1, kProduct2, nullptr, nullptr), nullptr);
  EXPECT_FALSE(QueueSeqIsDateTime());
  ASSERT_TRUE(fixture::mend_table(path));
  EXPECT_TRUE(QueueSeqIsDateTime());
}
