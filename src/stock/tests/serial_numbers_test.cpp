// Serial numbers: the format, the counter outside and inside transaction
// mode, the run lock, the check of a number already used and the receipt of
// a serial-numbered product, generated or typed.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/run.h"
#include "src/stock/queues/serial_numbers.h"
#include "src/stock/tests/traced_fixture.h"
#include "src/stock/traced/serial_counter.h"
#include "src/stock/traced/serial_run_lock.h"

namespace {

using traced_fixture::Company;
using traced_fixture::serial_of;

// In the format "@" stands for a letter and "#" for a digit, as STSNCHAR says in that order. The
// counter starts one step before a carry, AB009, so the tests below see AB010 come next and not
// just a last digit that grows.
const stock_fixture::Keys kSerialKeys = {
    {"STSNCHAR", "@#"}, {"STSNFORMAT", "@@###"}, {"STSNNEXT", "AB009"}};

TEST(SerialNumbers, FormatFitsLettersDigitsAndBlanksOfTheSameLength) {
  // A result of 0 means the number fits, 2 that it doesn't. A blank passes in a letter's place ("
  // B009") and in a digit's ("AB 09"), any other character of the format must stand as it is
  // ("SN-12" fits, "SX-12" doesn't), and a number too short or too long fails. An empty format
  // takes any number.
  const struct {
    const char* format;
    const char* number;
    int fits;
  } cases[] = {
      {"@@###", "AB009", 0}, {"@@###", " B009", 0},  {"@@###", "AB 09", 0}, {"@@###", "AB09", 2},
      {"@@###", "A1009", 2}, {"@@###", "AB0A9", 2}, {"SN-##", "SN-12", 0}, {"SN-##", "SX-12", 2},
      {"", "anything", 0},   {"@@###", "AB0091", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialMatchesFormat(c.format, "@#", c.number), c.fits) << c.number;
}

// The stored counter is the next number to hand out. AB009 is given and AB010 stored, then AB010
// is given and AB011 stored. Under a reservation the counter means the last number given instead,
// so the two modes start one number apart from the same key.
TEST(SerialNumbers, OutsideTransactionsEachNumberIsTheCounterBeforeItsIncrease) {
  Company company("serial_counter", kSerialKeys);
  char format[21], counter[31], serial[21];
  EXPECT_EQ(NextSerialNumber(format, "@#", counter, serial), 0);
  EXPECT_STREQ(serial, "AB009");
  EXPECT_EQ(NextSerialNumber(format, "@#", counter, serial), 0);
  EXPECT_STREQ(serial, "AB010");
  EXPECT_EQ(company.syskey("STSNNEXT"), "AB011");
}

// With STSNFORMAT and STSNNEXT absent the answer is 1, kept apart from the 2 of a counter that
// doesn't fit its format.
TEST(SerialNumbers, MissingKeysAreTold) {
  Company missing("serial_missing", {{"STSNCHAR", "@#"}});
  char format[21], counter[31], serial[21];
  EXPECT_EQ(NextSerialNumber(format, "@#", counter, serial), 1);
}

TEST(SerialNumbers, ACounterOutsideTheFormatIsToldAndLeftAlone) {
  // The second character of A1234 is a digit where the format wants a letter. The key must still
  // read A1234 afterwards, since a refused counter is neither increased nor rewritten.
  Company unfit("serial_unfit", {{"STSNCHAR", "@#"}, {"STSNFORMAT", "@@###"}, {"STSNNEXT", "A1234"}});
  char format[21], counter[31], serial[21];
  EXPECT_EQ(NextSerialNumber(format, "@#", counter, serial), 2);
  EXPECT_EQ(unfit.syskey("STSNNEXT"), "A1234");
}

TEST(SerialNumbers, ReservedNumbersAreTheCountersSuccessorsAndTheCounterEndsAtTheLast) {
  Company company("serial_reserve", {{"STSNCHAR", "@#"}, {"STSNFORMAT", "@@##"}, {"STSNNEXT", "AZ98"}});
  // Reserving starts after the stored counter, so three numbers from AZ98 are AZ99, BA00 and BA01.
  // The step from AZ99 to BA00 carries out of the digits into the letters.
  ASSERT_TRUE(ReserveSerialList(3, "@#"));
  char serial[21];
  // The flag is true for the first take of a receipt and false for the later ones. The count is
  // the units still needed with this one included, so it falls 3, 2, 1.
  ASSERT_EQ(TakeReservedSerial(true, serial, 3, "@#"), 0);
  EXPECT_STREQ(serial, "AZ99");
  ASSERT_EQ(TakeReservedSerial(false, serial, 2, "@#"), 0);
  EXPECT_STREQ(serial, "BA00");
  ASSERT_EQ(TakeReservedSerial(false, serial, 1, "@#"), 0);
  EXPECT_STREQ(serial, "BA01");
  // The counter holds the last number reserved, not the next free one, and the reservation that
  // follows goes on from it with BA02.
  EXPECT_EQ(company.syskey("STSNNEXT"), "BA01");
  // The list used up, the numbers still needed are reserved anew.
  ASSERT_EQ(TakeReservedSerial(false, serial, 1, "@#"), 0);
  EXPECT_STREQ(serial, "BA02");
  // The list is kept between calls and isn't passed by the caller, so it is freed here lest
  // numbers left over reach a later test.
  FreeSerialList();
}

TEST(SerialNumbers, TheRunLockHoldsThisProcessInFixedColumnsUntilReleased) {
  Company company("serial_run_lock", kSerialKeys);
  // An argument of 1 takes the lock and 0 releases it; both answer 1 when done.
  ASSERT_EQ(SerialRunLock(1), 1);
  const std::string holder = company.syskey("STSNLOCK");
  // Five digits, a blank and the terminator need seven bytes. The remainder keeps the number in
  // its column: 1234567 gives "34567 " and 42 gives "00042 ".
  char expected[8];
  std::snprintf(expected, sizeof expected, "%05d ", uniqueno() % 100000);
  EXPECT_EQ(holder.substr(0, 6), expected);
  // Only the length of the stored value is compared, so the key may come back shorter than the
  // holder's full text.
  EXPECT_EQ(holder, std::string(SerialLockHolder()).substr(0, holder.size()));
  ASSERT_EQ(SerialRunLock(0), 1);
  EXPECT_EQ(company.syskey("STSNLOCK"), "");
}

// A serial-numbered receipt of 2 makes two queue records of 1 each with their own history rows,
// never one record of 2, because each record carries a single number.
TEST(SerialNumbers, GeneratedReceiptWritesOneRecordPerUnitAndAdvancesTheCounter) {
  Company company("serial_receipt_f4", kSerialKeys, "", "S");
  EXPECT_DOUBLE_EQ(company.receive("R", 2), 2);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(serial_of(queue[0]), "AB009");
  EXPECT_EQ(serial_of(queue[1]), "AB010");
  for (const auto& row : queue) EXPECT_DOUBLE_EQ(row.qty_remaining, 1);
  EXPECT_EQ(company.history().size(), 2u);
  EXPECT_EQ(company.syskey("STSNNEXT"), "AB011");
}

TEST(SerialNumbers, InTransactionModeTheReceiptTakesReservedNumbersUnderTheRunLock) {
  Company company("serial_receipt_tx", kSerialKeys, "DA0651\n", "S");
  EXPECT_DOUBLE_EQ(company.receive("R", 2), 2);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 2u);
  // The same starting key gives AB010 here and AB009 in the test above, since reserved numbers
  // begin after the counter. Two units leave it at AB011, the number of the last unit.
  EXPECT_EQ(serial_of(queue[0]), "AB010");
  EXPECT_EQ(serial_of(queue[1]), "AB011");
  EXPECT_EQ(company.syskey("STSNNEXT"), "AB011");
  EXPECT_EQ(company.syskey("STSNLOCK"), "");
}

// The run lock another process keeps past the wait: no unit is received
// under it, and that process's lock is left as it stands.
TEST(SerialNumbers, ARunLockHeldByAnotherProcessRefusesTheUnitAndStaysHeld) {
  // The shared keys are copied so that the foreign lock stays in this test alone.
  stock_fixture::Keys keys = kSerialKeys;
  keys.push_back({"STSNLOCK", "99999 other   tty9"});
  Company company("serial_lock_held", keys, "DA0651\n", "S");
  // A short wait makes the receipt give up soon on a lock that nobody will release.
  ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
  EXPECT_DOUBLE_EQ(company.receive("R", 1), 0);
  // The setting belongs to the whole process and would shorten the wait of later tests. The check
  // before it is an EXPECT, which goes on after a failure, so this line is still reached.
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_TRUE(company.queue().empty());
  EXPECT_EQ(company.syskey("STSNLOCK"), "99999 other   tty9");
}

TEST(SerialNumbers, ANumberInStockIsRefusedForEveryLetterAndAUsedUpOneByLetter) {
  Company company("serial_usable", {{"STSNCHAR", "@#"}, {"POSNREUSE", "NO"}}, "", "S");
  stque_rec held{};
  // The queue key is the stock key padded to 22 characters, then a six-digit sequence, which keeps
  // the two records of this product apart.
  std::snprintf(held.queue_key, sizeof held.queue_key, "%-22.22s000001", "01P1");
  std::snprintf(held.product, sizeof held.product + sizeof held.serial_no, "%-20.20s%-20.20s", "P1", "IN1");
  held.qty_remaining = 1;
  company.company_.write(company.company_.stock_path("stque.m"), &held, sizeof held);
  stque_rec used = held;
  std::snprintf(used.queue_key, sizeof used.queue_key, "%-22.22s000002", "01P1");
  std::snprintf(used.product, sizeof used.product + sizeof used.serial_no, "%-20.20s%-20.20s", "P1", "USED1");
  // Nothing remaining is what makes a number used up; the record itself stays in the queue table.
  used.qty_remaining = 0;
  company.company_.write(company.company_.stock_path("stque.m"), &used, sizeof used);
  const int queue = dbi_open(company.company_.stock_path("stque.m").c_str(), 0, 0, 0);
  for (const char* letter : {"R", "G", "F", "V", "K"})
    EXPECT_EQ(SerialNumberUsable(letter, queue, "P1", "IN1"), -1) << letter;
  // With POSNREUSE "NO" the used-up number is open to letter R and closed to G, while G still
  // takes a number that no record holds.
  EXPECT_EQ(SerialNumberUsable("R", queue, "P1", "USED1"), 0);
  EXPECT_EQ(SerialNumberUsable("G", queue, "P1", "USED1"), -1);
  EXPECT_EQ(SerialNumberUsable("G", queue, "P1", "NEW1"), 0);
  dbi_close(queue, 0);
}

// The answer of the check of a used-up number for a purchase receipt, with
// "POSNREUSE" "YES", after the operator's keys.
void used_up_purchase(const char* test, const char* keys, int usable) {
  // The record is left at quantity 0 by its initialisation, so it counts as used up. The last
  // argument of the check allows the question to the operator. Left out, as in the second check,
  // the number passes even after the operator has said no.
  Company company(test, {{"STSNCHAR", "@#"}, {"POSNREUSE", "YES"}}, "", "S");
  company.operator_keys(keys);
  stque_rec used{};
  std::snprintf(used.queue_key, sizeof used.queue_key, "%-22.22s000002", "01P1");
  std::snprintf(used.product, sizeof used.product + sizeof used.serial_no, "%-20.20s%-20.20s", "P1", "USED1");
  company.company_.write(company.company_.stock_path("stque.m"), &used, sizeof used);
  const int queue = dbi_open(company.company_.stock_path("stque.m").c_str(), 0, 0, 0);
  EXPECT_EQ(SerialNumberUsable("G", queue, "P1", "USED1", true), usable);
  // At the write itself nobody is asked.
  EXPECT_EQ(SerialNumberUsable("G", queue, "P1", "USED1"), 0);
  dbi_close(queue, 0);
}

TEST(SerialNumbers, AUsedUpNumberIsReceivedAgainByPurchaseWithTheOperatorsYes) {
  used_up_purchase("serial_reuse_yes", "<F9>\n", 0);
}

TEST(SerialNumbers, AUsedUpNumberIsRefusedToPurchaseWhenTheOperatorSaysNo) {
  used_up_purchase("serial_reuse_no", "<F1>\n", -1);
}

TEST(SerialNumbers, TypedNumbersAreCheckedForRepeatsThenReceived) {
  Company company("serial_typed", kSerialKeys, "", "S");
  // F8 enter the numbers; a repeated number is marked and refused; then the
  // second line is corrected and the entry accepted.
  const std::string capture = company.operator_keys(
      "<F8>\nXY001\nXY001<F9>\n<ENTER>\nXY002<F9>\n");
  EXPECT_DOUBLE_EQ(company.receive("R", 2), 2);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(serial_of(queue[0]), "XY001");
  EXPECT_EQ(serial_of(queue[1]), "XY002");
  EXPECT_NE(stock_fixture::file_text(capture).find("Repeated number"), std::string::npos);
  // Typed numbers don't touch the counter, so the next generated number is still AB009.
  EXPECT_EQ(company.syskey("STSNNEXT"), "AB009");
}

// The serial numbers received for four units after the operator's keys.
std::vector<std::string> range_receipt(const char* test, const char* keys) {
  Company company(test, kSerialKeys, "", "S");
  company.operator_keys(keys);
  // The quantity received is not checked here, since a range may bring in fewer units than the
  // four asked for; the callers compare the numbers instead.
  company.receive("R", 4);
  std::vector<std::string> got;
  for (const auto& row : company.queue()) got.push_back(serial_of(row));
  return got;
}

TEST(SerialNumbers, ARangeFillsFromTheFirstToTheLastNumber) {
  // F8 typed numbers, F4 a range: the format kept, first AB001, last AB004,
  // the quantity cleared; then F9 accepts the four lines.
  EXPECT_EQ(range_receipt("serial_range_last", "<F8>\n<F4>\n<ENTER>\nAB001\nAB004\n<CLEAR><F9>\n<F9>\n"),
            (std::vector<std::string>{"AB001", "AB002", "AB003", "AB004"}));
}

TEST(SerialNumbers, ARangeWithAQuantityFillsOnlyThatMany) {
  // Two of four units come in; F1 leaves the rest, F1 closes the shortfall.
  EXPECT_EQ(range_receipt("serial_range_qty", "<F8>\n<F4>\n<ENTER>\nAB001\nAB004\n2<F9>\n<F9>\n<F1>\n<F1>\n"),
            (std::vector<std::string>{"AB001", "AB002"}));
}

}  // namespace

namespace {

TEST(SerialNumbers, AReturnedUnitKeepsTheSerialNumberItCameBackWith) {
  Company company("serial_given", kSerialKeys, "", "S");
  stock_settings.move_value = 1;
  char bin[11] = "";
  int abort_flag = 0;
  // The number the unit came back with is passed to the receipt, so none is generated: the record
  // carries SOLD42, although that doesn't fit the format, and the counter stays at AB009.
  EXPECT_DOUBLE_EQ(QueueReceipt("R", "op", company.handle_, &company.stock_, 1, "01/02/24", "", "ORD0000001", "Retn",
                                "Returned", bin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, "SOLD42", "10:15:00", &abort_flag, nullptr,
                                nullptr),
                   1);
  ASSERT_EQ(company.queue().size(), 1u);
  EXPECT_EQ(serial_of(company.queue()[0]), "SOLD42");
  EXPECT_EQ(company.syskey("STSNNEXT"), "AB009");
}

}  // namespace
