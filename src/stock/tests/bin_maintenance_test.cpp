// Bin maintenance run with the operator's keys: new bins, their status and
// deletion, stepping through the bins, and the receiving bin's check.
#include <gtest/gtest.h>

#include "tools/test_rows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_tables.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/choices/bin_checks.h"
#include "src/stock/choices/bin_maintenance.h"
#include "src/stock/choices/receiving_bin.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/rows/bin_tables.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/tests/run_again_fixture.h"
#include "tools/order_stock_fixture.h"
#include "tools/other_process.h"

namespace {

using order_stock::Company;

std::string bins_text(const std::string& extra = "") {
  return order_stock::company_text("FIFO", "table stkbin.m\ntable stkbinx1.m\n" + extra);
}

// Bins with zones: bin control on.
std::string zones_text() {
  std::string text = bins_text("system CEFILESDD \"ce/\"\ntable cenacode.m\n");
  const std::string none = "STBINCTRL \"NONE\"";
  text.replace(text.find(none), none.size(), "STBINCTRL \"FULL\"");
  return text;
}

// The bin row as stored; false when there is none.
bool stored_bin(const Company& company, const char* bin, stkbin_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "01%-10.10s", bin);
  return fixture::read_row(company.file("st/stkbin.m"), key, row, sizeof *row);
}

void add_bin(const Company& company, const char* bin, char status) {
  stkbin_rec row{};
  std::snprintf(row.warehouse, 13, "01%-10.10s", bin);
  row.status[0] = status;
  std::memcpy(row.priority, "0001", 4);
  company.write_row("st/stkbin.m", &row, sizeof row);
}

// Another user's hold of bin B01's row.
std::unique_ptr<fixture::RowHeldElsewhere> hold_bin(const Company& company) {
  return std::make_unique<fixture::RowHeldElsewhere>(company.file("st/stkbin.m"), "01B01       ");
}

// Empty bin B01 opened and read as a receipt finds it, its row then held by
// another user.
struct HeldBin {
  int handle = -1;
  stkbin_rec row{};
  std::unique_ptr<fixture::RowHeldElsewhere> holder;
};
void add_held_bin(const Company& company, HeldBin* bin) {
  add_bin(company, "B01", 'E');
  bin->handle = dbi_open(company.file("st/stkbin.m").c_str(), 2, 0, 0);
  ASSERT_TRUE(stored_bin(company, "B01", &bin->row));
  bin->holder = hold_bin(company);
  ASSERT_TRUE(bin->holder->held());
}

TEST(BinMaintenance, NewBinSavedWithItsStatus) {
  const struct {
    const char* name;
    const char* keys;
    char status;
  } cases[] = {
      {"full", "A01<F9>\nRack A<F4>\n<F9>\n<F1>\n", 'F'},         // E, then F
      {"active", "A01<F9>\nRack A<F4>\n<F4>\n<F9>\n<F1>\n", 'A'},  // E, F, A
  };
  for (const auto& c : cases) {
    Company company(bins_text(), std::string("bin-new-") + c.name, c.keys);
    EXPECT_EQ(BinMaintenance("01", -1, 0, ""), -1) << c.name;
    stkbin_rec row{};
    ASSERT_TRUE(stored_bin(company, "A01", &row)) << c.name;
    EXPECT_EQ(std::string(row.warehouse, 12), "01A01       ") << c.name;
    EXPECT_EQ(row.status[0], c.status) << c.name;
    EXPECT_EQ(std::string(row.priority, 4), "    ") << c.name;
    EXPECT_EQ(std::string(row.description, 20), "Rack A              ") << c.name;
    EXPECT_DOUBLE_EQ(row.volume, 0) << c.name;
  }
}

// A bin to be created during a receipt that another user already holds
// is said to be in use, and nothing is created or changed.
TEST(BinMaintenance, CreatingABinAnotherUserHoldsIsTold) {
  Company company(bins_text(), "bin-create-held", "<ENTER>\n");
  add_bin(company, "B01", 'E');
  const auto holder = hold_bin(company);
  ASSERT_TRUE(holder->held());
  EXPECT_EQ(BinMaintenance("01", -1, 1, "B01"), 0);
  holder->release();
  EXPECT_NE(company.capture().find("The bin is in use by another user"), std::string::npos) << company.capture();
  stkbin_rec row{};
  ASSERT_TRUE(stored_bin(company, "B01", &row));
  EXPECT_EQ(row.status[0], 'E');
}

TEST(BinMaintenance, AbandonedNewBinLeavesNoRow) {
  Company company(bins_text(), "bin-abandon", "A01<F9>\nRack A<F1>\n<F1>\n");
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), 0);
  stkbin_rec row{};
  EXPECT_FALSE(stored_bin(company, "A01", &row));
}

TEST(BinMaintenance, DeleteOnlyAnEmptyBin) {
  // B01 is active: F5 rings the bell and F1 leaves it; E01 is deleted.
  Company company(bins_text(), "bin-delete", "B01<F9>\n<F5>\n<F1>\nE01<F9>\n<F5>\n<F5>\n<F1>\n");
  add_bin(company, "B01", 'A');
  add_bin(company, "E01", 'E');
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), 0);
  stkbin_rec row{};
  EXPECT_TRUE(stored_bin(company, "B01", &row));
  EXPECT_FALSE(stored_bin(company, "E01", &row));
}

TEST(BinMaintenance, EmptyEntryStepsThroughTheWarehousesBins) {
  // Two steps show B01 and C01 (each left with F1), the third says so.
  Company company(bins_text(), "bin-steps", "<F9>\n<F1>\n<F9>\n<F1>\n<F9>\n<ENTER>\n<F1>\n");
  add_bin(company, "B01", 'A');
  add_bin(company, "C01", 'A');
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), 0);
  const std::string capture = company.capture();
  const std::size_t b = capture.find("B01"), c = capture.find("C01");
  EXPECT_NE(b, std::string::npos) << capture;
  EXPECT_NE(c, std::string::npos) << capture;
  EXPECT_LT(b, c);
  EXPECT_NE(capture.find("No further bin in this warehouse"), std::string::npos) << capture;
}

TEST(BinMaintenance, BrowseAndSearchChooseTheBin) {
  // F2: bin order; in the browse F2 searches C01, F9 chooses it, F10 prints
  // it; F1 twice leaves.
  Company company(bins_text(), "bin-browse", "<F2>\n<ENTER>\n<F2>\nC01<F9>\n<F9>\n<F10>\n<F1>\n<F1>\n");
  add_bin(company, "B01", 'A');
  add_bin(company, "C01", 'F');
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Bin              C01"), std::string::npos) << capture;
  std::string printed;
  for (const auto& file : std::filesystem::directory_iterator(company.file("spool")))
    printed += order_stock::read_text(file.path().string());
  EXPECT_NE(printed.find("C01"), std::string::npos) << printed;
  EXPECT_NE(printed.find("full"), std::string::npos) << printed;
}

TEST(BinMaintenance, PublishedBinReplacesTheWarehousesMarker) {
  // A new bin published ("Y" in the last field), then withdrawn again.
  std::string keys = "A01<F9>\n";
  for (int n = 0; n < 8; ++n) keys += "<DOWN>\n";
  keys += "Y<F9>\nA01<F9>\n";
  for (int n = 0; n < 8; ++n) keys += "<DOWN>\n";
  keys += "N<F9>\n<F1>\n";
  Company company(bins_text("system OU_INSTAL \"YES\"\nsystem OUFILESDD \"ou/\"\ntable oupwhb.m\n"),
                  "bin-publish", keys);
  oupwhb_rec marker{};
  std::snprintf(marker.warehouse, 15, "01%12s", "");
  company.write_row("ou/oupwhb.m", &marker, sizeof marker);
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), -1);
  // The second time the bin shows as published.
  const std::string capture = company.capture();
  const std::size_t again = capture.find("Bin              A01", capture.find("Bin              A01") + 1);
  ASSERT_NE(again, std::string::npos) << capture;
  EXPECT_NE(capture.find("Published        Y", again), std::string::npos) << capture;
  oupwhb_rec row{};
  char key[121] = "01A01         ";
  EXPECT_FALSE(fixture::read_row(company.file("ou/oupwhb.m"), key, &row, sizeof row));
  std::snprintf(key, sizeof key, "01%12s", "");
  EXPECT_TRUE(fixture::read_row(company.file("ou/oupwhb.m"), key, &row, sizeof row));
}

TEST(BinMaintenance, ZoneMustBeAZoneCode) {
  // With zones the zone "Z9" is refused, then blanked and saved.
  Company company(zones_text(), "bin-zone",
                  "A01<F9>\nRack A<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\nZ9<F9>\n<ENTER>\n"
                  "<CLEAR><F9>\n<F1>\n",
                  "DA0771\n");
  EXPECT_EQ(BinMaintenance("01", -1, 0, ""), -1);
  EXPECT_NE(company.capture().find("The zone is not a zone code"), std::string::npos);
  stkbinx1_rec index{};
  char key[121] = "01A01       ";
  ASSERT_TRUE(fixture::read_row(company.file("st/stkbinx1.m"), key, &index, sizeof index));
  EXPECT_STREQ(index.zone, "      ");
  std::ofstream(company.file("features")) << "";
  features_reload();
}

// A zone code that cannot be read is said so, not refused as no zone code.
TEST(BinMaintenance, AnUnreadableZoneIsToldNotMissing) {
  std::string text = zones_text();
  const std::string codes = "table cenacode.m\n";
  text.insert(text.find(codes) + codes.size(), "row\nnarr_key \"074Z1\"\ndescription \"Zone 1\"\n");
  Company company(text, "bin-zone-unread", "<ENTER>\n");
  narrative_caches_reset();
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cenacode.m")), 1);
  EXPECT_EQ(BinZoneValid("Z1"), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Narrative code Z1 of type 074 cannot be read"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("The zone is not a zone code"), std::string::npos) << shown;
  narrative_caches_reset();
}

TEST(BinCodes, BlankFormatTakesEveryCode) {
  Company company(bins_text(), "bin-codes");
  char code[11] = "ANY-1";
  EXPECT_EQ(BinCodeValid(code, 1), -1);
  std::snprintf(stock_settings.bin_format, sizeof stock_settings.bin_format, "AA99");
  std::memcpy(stock_settings.bin_chars, "A9*#", 4);
  std::snprintf(code, sizeof code, "AB12");
  EXPECT_EQ(BinCodeValid(code, 0), -1);
  std::snprintf(code, sizeof code, "1234");
  EXPECT_EQ(BinCodeValid(code, 0), 0);
  stock_settings.bin_format[0] = '\0';
}

// A bin whose row cannot be read again fails the receipt: its transaction
// is not committed without the bin's status, and "bin_not_stored" is told
// once the transaction has ended, not while it holds the receipt's rows.
TEST(ReceivingBin, ABinThatCannotBeReadFailsTheReceipt) {
  Company company(bins_text(), "bin-state-unread", "<F4>\n<ENTER>\n");
  add_bin(company, "B01", 'E');
  const int handle = dbi_open(company.file("st/stkbin.m").c_str(), 1, 0, 0);
  stkbin_rec row{};
  char key[121] = "01B01       ";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0);
  ASSERT_EQ(fixture::damage_rows(company.file("st/stkbin.m")), 1);
  ASSERT_GE(dbi_beginx(), 0);
  const std::size_t before = company.capture().size();
  EXPECT_EQ(SetBinState(handle, &row, 1), 0);
  EXPECT_EQ(company.capture().find("bin_not_stored", before), std::string::npos) << "told inside the transaction";
  EXPECT_LT(dbi_commitx(), 0);
  dbi_close(handle, 0);
  EXPECT_NE(company.capture().find("bin_not_stored", before), std::string::npos) << company.capture();
}

// An unreadable bin is said so and refused, under either control, never
// offered as a missing bin to accept or create.
TEST(ReceivingBin, AnUnreadableBinIsNotTakenForAMissingOne) {
  for (const char control : {'W', 'F'}) {
    SCOPED_TRACE(control);
    Company company(bins_text(), std::string("bin-receive-unread-") + control, "<ENTER>\n");
    stock_settings.bin_control = control;
    stock_settings.bin_create = 'C';
    add_bin(company, "B01", 'E');
    ASSERT_EQ(fixture::damage_rows(company.file("st/stkbin.m")), 1);
    const int handle = dbi_open(company.file("st/stkbin.m").c_str(), 1, 0, 0);
    char bin[11] = "B01";
    stkbin_rec row{};
    EXPECT_EQ(CheckReceivingBin(handle, "01", bin, &row), 0);
    EXPECT_EQ(*Getgotkey(), fkey::abandon);
    dbi_close(handle, 0);
    const std::string shown = company.capture();
    EXPECT_NE(shown.find("could not be read"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("bin_warning"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("bin_invalid"), std::string::npos) << shown;
    stock_settings.bin_control = 'N';
    stock_settings.bin_create = '\0';
  }
}

TEST(ReceivingBin, MissingBinUnderWarningMayBeAccepted) {
  Company company(bins_text(), "bin-receive", "<F9>\n<F1>\n<F4>\n");
  stock_settings.bin_control = 'W';
  stock_settings.bin_create = '\0';
  const int handle = dbi_open(company.file("st/stkbin.m").c_str(), 1, 0, 0);
  char bin[11] = "X01";
  stkbin_rec row{};
  EXPECT_EQ(CheckReceivingBin(handle, "01", bin, &row), 0);
  EXPECT_EQ(*Getgotkey(), fkey::accept);
  add_bin(company, "B01", 'E');
  std::snprintf(bin, sizeof bin, "B01");
  EXPECT_EQ(CheckReceivingBin(handle, "01", bin, &row), -1);
  // Stock put into the empty bin without marking it full makes it active;
  // marked full it is full.
  EXPECT_EQ(SetBinState(handle, &row, 1), -1);
  EXPECT_EQ(row.status[0], 'A');
  EXPECT_EQ(SetBinState(handle, &row, 1), -1);
  EXPECT_EQ(row.status[0], 'F');
  stkbin_rec stored{};
  ASSERT_TRUE(stored_bin(company, "B01", &stored));
  EXPECT_EQ(stored.status[0], 'F');
  dbi_close(handle, 0);
  stock_settings.bin_control = 'N';
}

// The bin's status after a receipt, its row held by another user, inside
// the receipt of a caller that can run it again: nothing is asked while the
// receipt's transaction is open. Freed meanwhile, the receipt run again
// marks the bin full without a question; still held, "bin_locked" is asked
// with nothing open and F1 leaves the status as it is.
TEST(ReceivingBin, AHeldBinIsAskedAboutWithTheReceiptRolledBack) {
  const struct {
    const char* name;
    const char* keys;
    bool freed_meanwhile;
    char status;
    bool asked;
  } cases[] = {
      {"freed", "", true, 'F', false},
      {"left", "<F1>\n", false, 'E', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(bins_text(), std::string("bin-state-held-") + c.name, c.keys);
    HeldBin bin;
    ASSERT_NO_FATAL_FAILURE(add_held_bin(company, &bin));
    RunAgain loop;
    const StockQuestionsOf line("L1");
    int runs_seen = 0;
    const auto receipt = [&] {
      StockAppScope scope;
      stkbin_rec read = bin.row;
      const int result = SetBinStateAnswered(bin.handle, &read, 1, fkey::f4);
      if (++runs_seen == 1 && c.freed_meanwhile) bin.holder->release();
      return static_cast<double>(result);
    };
    double result = 0;
    std::string shown_inside;
    EXPECT_EQ(loop.run(company, receipt, &result, &shown_inside), 2);
    bin.holder->release();
    dbi_close(bin.handle, 0);
    EXPECT_EQ(shown_inside.find("in use by another user"), std::string::npos) << shown_inside;
    EXPECT_EQ(company.capture().find("in use by another user") != std::string::npos, c.asked) << company.capture();
    stkbin_rec stored{};
    ASSERT_TRUE(stored_bin(company, "B01", &stored));
    EXPECT_EQ(stored.status[0], c.status);
  }
}

// An F1 given while the bin was held answers that hold only: freed before
// the receipt runs again, the row is written and the answer is used up, so
// that when the row's work runs again (another question put off) and the
// bin is held again, "bin_locked" is asked afresh rather than the old F1
// taken without a word.
TEST(ReceivingBin, AnAnswerForAnEndedHoldIsNotTakenForALaterOne) {
  Company company(bins_text(), "bin-state-held-again", "<F1>\n<F1>\n");
  HeldBin bin;
  ASSERT_NO_FATAL_FAILURE(add_held_bin(company, &bin));
  RunAgain loop;
  const StockQuestionsOf line("L1");
  int runs_seen = 0;
  const auto receipt = [&] {
    StockAppScope scope;
    stkbin_rec read = bin.row;
    const int result = SetBinStateAnswered(bin.handle, &read, 1, fkey::f4);
    // From the second run on another question of the row waits once.
    bool put_off = false;
    if (++runs_seen >= 2) StockQuestionAsked("later_question L1", [] { return static_cast<int>(fkey::accept); }, &put_off);
    return static_cast<double>(result);
  };
  // After the first run the other user lets the bin go; after the second
  // holds it again.
  const auto meanwhile = [&](int run) {
    if (run == 1) bin.holder->release();
    if (run == 2) bin.holder = hold_bin(company);
  };
  double result = 0;
  std::string shown_inside;
  EXPECT_EQ(loop.run(company, receipt, &result, &shown_inside, meanwhile), 4);
  ASSERT_TRUE(bin.holder->held());
  bin.holder->release();
  dbi_close(bin.handle, 0);
  EXPECT_EQ(shown_inside.find("in use by another user"), std::string::npos) << shown_inside;
  const std::string shown = company.capture();
  int asked = 0;
  for (std::size_t at = shown.find("in use by another user"); at != std::string::npos;
       at = shown.find("in use by another user", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2) << shown;
  stkbin_rec stored{};
  ASSERT_TRUE(stored_bin(company, "B01", &stored));
  EXPECT_EQ(stored.status[0], 'E');
}

}  // namespace
