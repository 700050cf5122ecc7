// The shared small routines: allocation, range tests, captions, fixed-width
// fields, sequence numbers and sleeping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "src/datafile/captions.h"
#include "src/datafile/fixed_fields.h"
#include "src/datafile/ranges.h"
#include "src/datafile/sequence_numbers.h"
#include "src/datafile/sleeping.h"
#include "src/datafile/xalloc.h"

namespace fs = std::filesystem;

// A first argument of 0 asks for a plain block of the given bytes, whose contents are undefined.
// Any other value here is a count of items, and the block comes cleared: 10 items of 4 bytes are
// 40 zero bytes.
TEST(Xalloc, GivesPlainOrClearedBlocks) {
  auto* plain = static_cast<char*>(xalloc(0, 40, "test"));
  ASSERT_NE(plain, nullptr);
  std::memset(plain, 'x', 40);
  std::free(plain);
  auto* cleared = static_cast<unsigned char*>(xalloc(10, 4, "test"));
  ASSERT_NE(cleared, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(cleared[i], 0) << i;
  std::free(cleared);
  // A request for no bytes still gives a block to free, so a null result is not to be expected for
  // an empty list.
  void* empty = xalloc(0, 0, "test");
  EXPECT_NE(empty, nullptr);
  std::free(empty);
}

TEST(XallocDeathTest, EndsTheRunNamingTheCaller) {
  setapp("op", "order_load", 0);
  EXPECT_EXIT(xalloc(0, SIZE_MAX, "load_lines"), ::testing::ExitedWithCode(1),
              "Out of memory in load_lines");
  // The count times the size does not fit in size_t. It must count as a failed allocation, not
  // give a block of the wrapped size.
  EXPECT_EXIT(xalloc(INT_MAX, SIZE_MAX / 2, "stock_list"), ::testing::ExitedWithCode(1),
              "Out of memory in stock_list");
}

// Both ends belong to the range, and a blank upper end leaves it open. Trailing blanks do not
// matter, so "B  " lies in B..D, but "DA" sorts after "D" and is outside.
TEST(Ranges, TextRangeWithAnOpenEnd) {
  struct Case { const char* from; const char* to; const char* text; int expected; };
  const Case cases[] = {
      {"B", "", "B", 1},   {"B", "", "Z", 1},     {"B", "", "A", 0},  {"B", "D", "C", 1},
      {"B", "D", "D", 1},  {"B", "D", "DA", 0},   {"B", "  ", "Z", 1}, {"", "", "", 1},
      {"B", "D", "B  ", 1}, {"B", "D", "\xe9", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(in_text_range(c.from, c.to, c.text), c.expected)
        << c.from << ".." << c.to << " " << c.text;
}

// An upper end of 0 means no upper limit. The lower end still holds, so -1 is outside 0..0.
TEST(Ranges, IntRangeWithAnOpenEnd) {
  struct Case { long low, high, number; int expected; };
  const Case cases[] = {{5, 0, 7, 1}, {5, 6, 7, 0}, {5, 7, 7, 1}, {5, 0, 4, 0}, {0, 0, -1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(in_int_range(c.low, c.high, c.number), c.expected)
        << c.low << ".." << c.high << " " << c.number;
}

// Gives each test its own resource folder with two captions for the application "zz", and puts the
// ordinary messages back afterwards.
class CaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep test runs at the same time out of each other's
    // folder.
    root_ = fs::temp_directory_path() /
            ("captions" + std::to_string(::getpid()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "messages" / "zz");
    std::ofstream(root_ / "messages" / "zz" / "captions.msg")
        << "c_customer = Customer\nc_customer_account_n = Account\n";
    setenv("CYCLOR_RESOURCES", root_.c_str(), 1);
    // The messages are read again only once the file is written and the variable points to it;
    // earlier they would not contain the captions.
    messages_reload();
    setapp("zz", "captions", 0);
  }
  void TearDown() override {
    unsetenv("CYCLOR_RESOURCES");
    // Without this second reload, after the variable is gone, later tests in the process would
    // still see the captions of the removed folder.
    messages_reload();
    fs::remove_all(root_);
  }
  fs::path root_;
};

// "customer_account_number" has 23 characters; its first 18 are "customer_account_n", which with
// "c_" in front is the key in the file. A caption that is not found comes back as "%%" and its
// key, and not_double_percent answers 0 for just that form.
TEST_F(CaptionsTest, CodeCaptionUsesTheNameCutTo18) {
  EXPECT_STREQ(code_msg("customer"), "Customer");
  EXPECT_STREQ(code_msg("customer_account_number"), "Account");
  EXPECT_STREQ(code_msg("warehouse"), "%%c_warehouse");
  EXPECT_EQ(not_double_percent(code_msg("warehouse")), 0);
  EXPECT_EQ(not_double_percent(code_msg("customer")), 1);
  EXPECT_EQ(not_double_percent("%"), 1);
}

TEST(FieldLabelName, CutsTheNameAndKeepsTwentyResults) {
  EXPECT_STREQ(field_label_name("customer"), "customer_:");
  EXPECT_STREQ(field_label_name("customer_account_number"), "customer_account_n_:");
  const char* results[20];
  // The string made by to_string is gone at the end of the statement, so each result must hold its
  // own copy of the name.
  for (int i = 0; i < 20; ++i) results[i] = field_label_name(std::to_string(i).c_str());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(results[i], std::to_string(i) + "_:");
  // This compares pointers: the twenty-first call takes the place of the first, so a caller must
  // copy a label it wants to keep longer.
  EXPECT_EQ(field_label_name("again"), results[0]);
}

// The position moves on by the full width even when the line is too short. The line has 14
// characters: the third read starts at 12, gets the 2 that are left and moves to 17, and the
// fourth starts beyond the end and must give an empty field.
TEST(FixedFields, ReadsFieldsInTurn) {
  const char* line = "ORD1  CUST42 7";
  char field[16];
  int position = 0;
  next_substr(field, line, &position, 6);
  EXPECT_STREQ(field, "ORD1  ");
  next_substr(field, line, &position, 6);
  EXPECT_STREQ(field, "CUST42");
  next_substr(field, line, &position, 5);
  EXPECT_STREQ(field, " 7");
  EXPECT_EQ(position, 17);
  next_substr(field, line, &position, 4);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(position, 21);
}

TEST(FixedFields, WritesFieldsPaddedOrCut) {
  // The line is not cleared, so the terminator that the comparison needs comes from
  // next_put_substr itself.
  char line[32];
  int position = 0;
  next_put_substr(line, "ORD1", &position, 6);
  next_put_substr(line, "CUSTOMER42", &position, 6);
  next_put_substr(line, "", &position, 2);
  EXPECT_STREQ(line, "ORD1  CUSTOM  ");
  EXPECT_EQ(position, 14);
}

// Decimals are rounded, not dropped: 7.6 gives 8. The width is a minimum, so 1234567 in width 4
// keeps its seven digits.
TEST(SequenceNumbers, RightJustifiedWithoutDecimals) {
  EXPECT_STREQ(EncodeSequenceNumber(42, 6), "    42");
  EXPECT_STREQ(EncodeSequenceNumber(7.6, 3), "  8");
  EXPECT_STREQ(EncodeSequenceNumber(1234567, 4), "1234567");
  EXPECT_STREQ(max_sequence_number(6), "999999");
  EXPECT_STREQ(max_sequence_number(1), "9");
  // Twenty nines are more than a 64-bit integer can hold, so the highest number has to be made as
  // text.
  EXPECT_STREQ(max_sequence_number(20), "99999999999999999999");
  EXPECT_EQ(max_six_digits(), 999999);
}

// 20 is the widest field allowed. max_sequence_number has the same limit and ends with the message
// of EncodeSequenceNumber.
TEST(SequenceNumbersDeathTest, WidthAbove20EndsTheRun) {
  EXPECT_STREQ(EncodeSequenceNumber(1, 20), "                   1");
  EXPECT_EXIT(EncodeSequenceNumber(1, 21), ::testing::ExitedWithCode(1),
              "EncodeSequenceNumber length too long");
  EXPECT_EXIT(max_sequence_number(21), ::testing::ExitedWithCode(1),
              "EncodeSequenceNumber length too long");
}

TEST(Sleeping, NothingToWaitReturnsAtOnce) {
  EXPECT_EQ(sleep_seconds(0), 0);
  EXPECT_EQ(sleep_ms(-5), 0);
}
