// Lots: the lot number series, the choice of a receipt's lot, the rows
// offered for an item, the copy of a lot's details to another item and the
// removal of details no queue record uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/output/resources.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/purchasing/masked_series.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"
#include "src/stock/tests/traced_fixture.h"
#include "src/stock/traced/lot_browses.h"
#include "src/stock/traced/lot_choice.h"
#include "src/stock/traced/lot_details.h"
#include "src/stock/traced/lot_maintenance.h"
#include "src/stock/traced/lot_rebuild.h"
#include "src/stock/traced/lot_tables.h"
#include "tools/test_rows.h"

namespace {

using traced_fixture::Company;

// One print fills warehouse, product and lot number together, because the three fields lie next to
// each other: 2 + 20 + 10 = 32 characters, with the terminator in the byte after them. Short
// values are padded with blanks, so an empty warehouse becomes two blanks, and the precisions cut
// longer ones so that no field runs into the next.
stlot_rec lot_row(const char* warehouse, const char* product, const char* lot, const char* group) {
  stlot_rec row{};
  std::snprintf(row.warehouse, sizeof row.warehouse + sizeof row.product + sizeof row.lot_number + 1,
                "%-2.2s%-20.20s%-10.10s", warehouse, product, lot);
  std::snprintf(row.product_group, sizeof row.product_group, "%s", group);
  return row;
}

// A company that also has the lot detail table. Rows go in and come back through the table's file,
// not through the lot code under test, so a test can set up and check that code's work
// independently.
class Lots {
 public:
  explicit Lots(const char* test, const stock_fixture::Keys& keys = {}, const char* features = "")
      : company_(test, keys, features) {
    // Must come before any add() or keys(), which work on this table. Tests that need no detail
    // rows take a Company directly and go without this step.
    company_.company_.create({"st_lot_detail"});
  }
  void add(const stlot_rec& row) { company_.company_.write(company_.company_.stock_path("stlot.m"), &row, sizeof row); }
  // Each key is the 32 bytes from the warehouse on, read across the product and lot number too.
  // The blanks stay in, so expected keys must be written out at full width.
  std::vector<std::string> keys() const {
    std::vector<std::string> found;
    for (const auto& row : company_.company_.rows<stlot_rec>("stlot.m"))
      found.push_back(std::string(row.warehouse, 32));
    return found;
  }
  Company company_;
};

TEST(Lots, TheSeriesCountsUpUnderItsMaskAndWrapsRound) {
  // In the mask @ counts letters and # counts digits, each place carrying into the one on its
  // left: AZ99 rolls its digits to 00, Z to A and A to B, giving BA00. ZZ99 has nowhere left to
  // carry and starts again at AA00. With no mask the number is six digits, and with no last number
  // it begins at 000001.
  const struct {
    const char* name;
    const char* mask;
    const char* last;
    const char* next;
  } cases[] = {{"lot_series_default", "", "000099", "000100"},
               {"lot_series_letters", "@@##", "AZ99", "BA00"},
               {"lot_series_wrap", "@@##", "ZZ99", "AA00"},
               {"lot_series_blank", "", "", "000001"}};
  for (const auto& c : cases) {
    // The last number and the mask are settings of the company, so each case needs a company of
    // its own.
    Company company(c.name, {{"STLASTLOT", c.last}, {"STFORMLOT", c.mask}});
    char number[31];
    EXPECT_EQ(next_masked_number("STLASTLOT", "STFORMLOT", "STCHARLOT", number, -1), 1) << c.name;
    EXPECT_STREQ(number, c.next) << c.name;
    // The number handed out is also stored as the last one, so that the next call counts on from
    // it.
    EXPECT_EQ(company.syskey("STLASTLOT"), c.next) << c.name;
  }
}

TEST(Lots, AMaskWithNothingToCountHasNoMoreNumbers) {
  // A mask of four X has no counting place, so AB12 has no successor. The call returns 0 and must
  // leave the stored number alone.
  Company company("lot_series_none", {{"STLASTLOT", "AB12"}, {"STFORMLOT", "XXXX"}});
  // The keys are queued before the call that uses them; Enter closes the message. What comes back
  // names the capture, whose text is read only after the call.
  const std::string capture = company.operator_keys("<ENTER>\n");
  char number[31];
  EXPECT_EQ(next_masked_number("STLASTLOT", "STFORMLOT", "STCHARLOT", number, -1), 0);
  EXPECT_EQ(company.syskey("STLASTLOT"), "AB12");
  EXPECT_NE(stock_fixture::file_text(capture).find("no further number"), std::string::npos);
}

TEST(Lots, F6TakesTheNextNumberOfTheSeriesAndAcceptsItAtOnce) {
  Company company("choose_lot_f6", {{"STLASTLOT", "000099"}});
  // F6 is the whole script: if the number still had to be confirmed, there would be no key to do
  // it.
  company.operator_keys("<F6>\n");
  char lot[11];
  ASSERT_TRUE(ChooseLot("01P1                  ", "", lot));
  // The lot comes back padded with blanks to ten characters, which with the terminator fills the
  // 11 bytes of the buffer.
  EXPECT_STREQ(lot, "000100    ");
}

TEST(Lots, ABlankLotIsRefusedAndF1GivesUp) {
  Company company("choose_lot_blank", {});
  // F9 on the empty field brings the message, Enter closes it and F1 leaves the choice, which then
  // returns false.
  const std::string capture = company.operator_keys("<F9>\n<ENTER>\n<F1>\n");
  char lot[11];
  EXPECT_FALSE(ChooseLot("01P1                  ", "", lot));
  EXPECT_NE(stock_fixture::file_text(capture).find("Enter a lot number"), std::string::npos);
}

TEST(Lots, APurchaseReceiptTakesTheChosenLot) {
  const stock_fixture::Keys keys = {{"STLOTINFO", "YES"}};
  Company company("receipt_lot", keys, "DA0405\n");
  // The lot, then the note that lot groups are not in use for its details,
  // then the batch form taken with F9.
  company.operator_keys("LOT7<F9>\n<ENTER>\n<F9>\n");
  // receive() gives the quantity actually received: the full 5 here, and 0 in the tests where the
  // operator leaves the lot choice.
  EXPECT_DOUBLE_EQ(company.receive("G", 5, "po"), 5);
  // An assertion that ends the test, since the next line reads the first record and there must be
  // one.
  ASSERT_EQ(company.queue().size(), 1u);
  EXPECT_STREQ(company.queue()[0].lot_no, "LOT7      ");
}

// The purchase program writes the line's variance row before the receipt;
// a receipt abandoned at its lot receives nothing, and the row goes too.
TEST(Lots, APurchaseReceiptAbandonedAtItsLotLeavesNoVarianceRow) {
  // POFILESDD puts the purchasing files in the stock directory, which is why the variance row
  // below is written and read through stock_path().
  const stock_fixture::Keys keys = {{"STLOTINFO", "YES"}, {"POFILESDD", "st"}};
  Company company("receipt_lot_abandoned", keys, "DA0405\nDA0403\n");
  company.company_.create({"povhst"});
  povhst_rec row{};
  // The key fills the start of the row, so it is copied over as bytes. The other fields are set
  // afterwards.
  std::memcpy(&row, VarianceKey("PO00000001", "   1", 1), kVarianceKeyLength);
  std::snprintf(row.row_type, sizeof row.row_type, "REC");
  std::snprintf(row.qty_decimals, sizeof row.qty_decimals, "2");
  row.qty = 5;
  company.company_.write(company.company_.stock_path("povhst.m"), &row, sizeof row);
  // The receipt is not passed its order and line; they are set in the shared stock settings. They
  // must be the same texts the row's key was built from, or the row would belong to another line.
  std::snprintf(stock_settings.order_ref, sizeof stock_settings.order_ref, "PO00000001");
  std::snprintf(stock_settings.line_ref, sizeof stock_settings.line_ref, "   1");
  company.operator_keys("<F1>\n");
  EXPECT_DOUBLE_EQ(company.receive("G", 5, "po"), 0);
  // Closes the files the receipt used before the table is read back.
  FileCloseAll();
  EXPECT_TRUE(company.company_.rows<povhst_rec>("povhst.m").empty());
}

TEST(Lots, LeavingTheLotChoiceAbandonsTheReceipt) {
  Company company("receipt_lot_left", {{"STLOTINFO", "YES"}}, "DA0405\n");
  company.operator_keys("<F1>\n");
  EXPECT_DOUBLE_EQ(company.receive("G", 5, "po"), 0);
  // Leaving the choice must stop the receipt before a queue record is written, not only make it
  // report 0.
  EXPECT_TRUE(company.queue().empty());
}

TEST(Lots, AnItemIsOfferedItsOwnLotsOfItsGroupInItsOrEveryWarehouse) {
  Lots l("lot_rows_offered");
  const LotContext item{"01", "P1", "GRP"};
  // The item is P1 of group GRP in warehouse 01. A blank warehouse (L2) or a blank group (L5) on
  // the row fits the item, while another warehouse (L3), product (L4) or group (L6) rules it out.
  // A blank product does not stand for every product: L7 is refused.
  const struct {
    stlot_rec row;
    bool offered;
  } cases[] = {
      {lot_row("01", "P1", "L1", "GRP"), true}, {lot_row("", "P1", "L2", "GRP"), true},
      {lot_row("02", "P1", "L3", "GRP"), false}, {lot_row("01", "P2", "L4", "GRP"), false},
      {lot_row("01", "P1", "L5", ""), true},    {lot_row("01", "P1", "L6", "OTHER"), false},
      {lot_row("01", "", "L7", ""), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LotRowOffered(item, &c.row), c.offered) << c.row.lot_number;
  // An empty context restricts nothing: L4 of product P2, refused for the item above, is offered
  // here.
  EXPECT_TRUE(LotRowOffered(LotContext{}, &cases[3].row));
}

TEST(Lots, ALotsDetailsAreCopiedToAnItemOfTheSameGroupOnly) {
  Lots l("lot_copy", {{"STLOTGROUP", "A"}});
  l.add(lot_row("01", "P1", "L1", "GRP"));
  // The item's lot group is taken from analysis_a, the field that goes with the STLOTGROUP setting
  // "A".
  stock_rec same{}, other{};
  set_stock_key(same, "02", "P1");
  std::snprintf(same.analysis_a, sizeof same.analysis_a, "GRP");
  set_stock_key(other, "03", "P1");
  std::snprintf(other.analysis_a, sizeof other.analysis_a, "OTHER");
  // There is one Enter for one message: the copy to the other group warns, while a lot without
  // details just returns 0.
  const std::string capture = l.company_.operator_keys("<ENTER>\n");
  EXPECT_EQ(CopyLotDetail("01P1                  ", &same, "L1"), -1);
  EXPECT_EQ(CopyLotDetail("01P1                  ", &other, "L1"), 0);
  EXPECT_EQ(CopyLotDetail("01P1                  ", &same, "NONE"), 0);
  // The source row and the one copy, so neither of the refused calls wrote a row.
  EXPECT_EQ(l.keys().size(), 2u);
  EXPECT_NE(stock_fixture::file_text(capture).find("another lot group"), std::string::npos);
}

// Inside the transfer's transaction the warning waits for its end: a pop-up
// there would hold the transfer's rows while it stood.
TEST(Lots, TheOtherGroupsWarningIsToldOnceTheTransferIsOver) {
  Lots l("lot_copy_in_transaction", {{"STLOTGROUP", "A"}});
  l.add(lot_row("01", "P1", "L1", "GRP"));
  stock_rec other{};
  set_stock_key(other, "03", "P1");
  std::snprintf(other.analysis_a, sizeof other.analysis_a, "OTHER");
  const std::string capture = l.company_.operator_keys("<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(CopyLotDetail("01P1                  ", &other, "L1"), 0);
  // The text is taken before the commit, because the warning is in the capture once the commit has
  // run.
  const std::string inside = stock_fixture::file_text(capture);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(inside.find("another lot group"), std::string::npos) << inside;
  EXPECT_NE(stock_fixture::file_text(capture).find("another lot group"), std::string::npos);
  EXPECT_EQ(l.keys().size(), 1u);
}

// A lot table that cannot be read is not a lot without details: the
// transfer's transaction fails rather than move the stock without them.
TEST(Lots, AnUnreadableLotTableFailsTheTransfer) {
  Lots l("lot_copy_unreadable", {{"STLOTGROUP", "A"}});
  // The table is removed after the fixture has created it, so the copy finds no table rather than
  // an empty one.
  ASSERT_TRUE(fixture::remove_table(l.company_.company_.stock_path("stlot.m")));
  stock_rec same{};
  set_stock_key(same, "02", "P1");
  ASSERT_GE(dbi_beginx(), 0);
  // The return value is the same 0 as for a lot without details. Only the failure recorded on the
  // transaction tells the two apart, and it makes the commit below fail as well.
  EXPECT_EQ(CopyLotDetail("01P1                  ", &same, "L1"), 0);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("lot detail row"), std::string::npos);
  EXPECT_LT(dbi_commitx(), 0);
}

TEST(Lots, DetailsNoQueueRecordUsesAreRemovedTogether) {
  Lots l("lot_rebuild");
  l.add(lot_row("01", "P1", "USED", ""));
  l.add(lot_row("01", "P1", "SPENT", ""));
  // The same lot number under another product. It must go, because a lot counts as used only for
  // the item whose queue record holds it.
  l.add(lot_row("01", "P2", "USED", ""));
  stque_rec queue{};
  // A queue key is the item's 22 characters followed by a six-digit sequence. The lot number is
  // padded to ten, as it is in the detail row's key.
  std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-22.22s000001", "01P1");
  std::snprintf(queue.lot_no, sizeof queue.lot_no, "%-10.10s", "USED");
  l.company_.company_.write(l.company_.company_.stock_path("stque.m"), &queue, sizeof queue);
  const int handle = dbi_open(l.company_.company_.stock_path("stque.m").c_str(), 0, 0, 0);
  // The used lots are collected first, since the rebuild keeps only the rows found among them.
  EXPECT_EQ(CollectUsedLots(handle), -1);
  dbi_close(handle, 0);
  EXPECT_EQ(RebuildLotTable(), -1);
  EXPECT_EQ(l.keys(), (std::vector<std::string>{"01P1                  USED      "}));
  // The rebuild must leave none of its work files behind.
  EXPECT_EQ(l.company_.work_files(), 0);
}

TEST(Lots, TheLotBrowseOffersTheItemsLotsAndGivesTheChosenKey) {
  Lots l("lot_browse");
  l.add(lot_row("01", "P0", "L0", ""));
  l.add(lot_row("01", "P1", "L1", ""));
  l.add(lot_row("", "P1", "L2", ""));
  // The blank warehouse sorts before 01, so L2 heads the list and Down moves to L1, which F9
  // takes.
  const std::string capture = l.company_.operator_keys("<DOWN>\n<F9>\n");
  // From the start of the table: the row of every warehouse comes first.
  char key[121] = "";
  ASSERT_EQ(LotBrowse(&l.company_.stock_, lot_browse::by_item, key), 1);
  EXPECT_EQ(std::string(key), std::string("01P1                  L1        "));
  const std::string screens = stock_fixture::file_text(capture);
  // L0 belongs to P0. Its row lies between the two offered rows in key order, so the browse has to
  // skip it and carry on.
  EXPECT_EQ(screens.find("L0"), std::string::npos);
  EXPECT_NE(screens.find("L2"), std::string::npos);
}

TEST(Lots, TheBatchesOfALotAreTheItemsQueueRecordsHoldingIt) {
  Lots l("lot_batches");
  // The L2 record lies between the two of L1, so a browse that stopped at the first record of
  // another lot would miss GRN-THREE.
  for (const auto& [seq, lot, batch] : {std::tuple{"000001", "L1", "GRN-ONE"}, std::tuple{"000002", "L2", "GRN-TWO"},
                                        std::tuple{"000003", "L1", "GRN-THREE"}}) {
    stque_rec queue{};
    std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-22.22s%s", "01P1", seq);
    std::snprintf(queue.lot_no, sizeof queue.lot_no, "%-10.10s", lot);
    std::snprintf(queue.batch, sizeof queue.batch, "%s", batch);
    l.company_.company_.write(l.company_.company_.stock_path("stque.m"), &queue, sizeof queue);
  }
  const std::string capture = l.company_.operator_keys("<F1>\n");
  LotBatchesBrowse(&l.company_.stock_, "L1");
  const std::string screens = stock_fixture::file_text(capture);
  EXPECT_NE(screens.find("Batches of lot L1"), std::string::npos);
  EXPECT_NE(screens.find("GRN-ONE"), std::string::npos);
  EXPECT_NE(screens.find("GRN-THREE"), std::string::npos);
  EXPECT_EQ(screens.find("GRN-TWO"), std::string::npos);
}

TEST(Lots, WithoutLotGroupsTheMaintenanceDoesNotStartAndLeavesTheCallersState) {
  Lots l("lot_maintenance_no_group");
  const std::string capture = l.company_.operator_keys("<ENTER>\n");
  // Stands for the calling program. The refused maintenance must leave this program name current,
  // which getprog() checks while the scope is still open.
  ScopedApp caller("op", "order_entry");
  EXPECT_EQ(LotDetailMaintenance(&l.company_.stock_, "0", "L1"), 0);
  EXPECT_STREQ(getprog(), "order_entry");
  EXPECT_NE(stock_fixture::file_text(capture).find("STLOTGROUP must be"), std::string::npos);
}

TEST(Lots, TheMaintenanceOfAReceiptsNewLotWritesItsDetails) {
  Lots l("lot_maintenance_new", {{"STLOTGROUP", "A"}});
  std::snprintf(l.company_.stock_.analysis_a, sizeof l.company_.stock_.analysis_a, "GRP");
  // The key is the item's and the given lot: F9; then the group and the time
  // stay, the description is typed and F9 writes the row.
  l.company_.operator_keys("<F9>\n<ENTER>\n<ENTER>\nFirst lot<F9>\n");
  // With the lot given, the maintenance returns after its one row, so the script needs no closing
  // F1, unlike the runs below that are given no lot.
  EXPECT_EQ(LotDetailMaintenance(&l.company_.stock_, "0", "L1"), -1);
  const auto rows = l.company_.company_.rows<stlot_rec>("stlot.m");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].warehouse, 32), "01P1                  L1        ");
  EXPECT_STREQ(rows[0].product_group, "GRP");
  EXPECT_STREQ(rows[0].description, "First lot");
  // The time was passed with Enter alone, so the maintenance itself must have filled it in.
  EXPECT_NE(rows[0].in_time[0], '\0');
}

TEST(Lots, TheMaintenanceTakesTheNumberedOrTypedKeyIntoTheRow) {
  // With the item only the lot is asked: F6 numbers it from the series.
  // Without one the whole key is typed. Each run writes one row, then F1.
  const struct {
    const char* name;
    bool with_item;
    const char* keys;
    const char* key;
  } cases[] = {{"lot_maintenance_numbered", true, "<F6>\n<ENTER>\n<ENTER>\nNumbered<F9>\n<F1>\n",
                "01P1                  000042    "},
               {"lot_maintenance_typed", false, "01\nP1\nL3<F9>\n<ENTER>\n<ENTER>\nNumbered<F9>\n<F1>\n",
                "01P1                  L3        "}};
  for (const auto& c : cases) {
    Lots l(c.name, {{"STLOTGROUP", "A"}, {"STLASTLOT", "000041"}});
    const std::string capture = l.company_.operator_keys(c.keys);
    EXPECT_EQ(LotDetailMaintenance(c.with_item ? &l.company_.stock_ : nullptr, "0", ""), -1) << c.name;
    const auto rows = l.company_.company_.rows<stlot_rec>("stlot.m");
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(std::string(rows[0].warehouse, 32), c.key) << c.name;
    EXPECT_STREQ(rows[0].description, "Numbered") << c.name;
    // Only F6 draws on the series and moves it from 000041 to 000042. A typed lot leaves it where
    // it was.
    EXPECT_EQ(l.company_.syskey("STLASTLOT"), c.with_item ? "000042" : "000041") << c.name;
    // The new row's details are typed under its key.
    const std::string screens = stock_fixture::file_text(capture);
    // This mark in the capture shows where entry of the new row's details begins. Searching from
    // there keeps the lot typed at the key stage from satisfying the check.
    const std::size_t details = screens.find("NEWGET genmnt:672");
    ASSERT_NE(details, std::string::npos) << c.name;
    // Skips the 22 characters of warehouse and product, leaving the lot without its trailing
    // blanks, such as 000042.
    EXPECT_NE(screens.find(trimmed_right(std::string(c.key + 22)), details), std::string::npos) << c.name;
  }
}

// Without an item, the key of an item of a lot group that has its own form
// shows the lot on that form; a key of an item of no group goes back to the
// base form.
TEST(Lots, AKeyOfAnotherItemTakesItsGroupsForm) {
  Lots l("lot_maintenance_group_form", {{"STLOTGROUP", "A"}});
  stock_rec other{};
  set_stock_key(other, "01", "P2");
  std::snprintf(other.analysis_a, sizeof other.analysis_a, "GRP");
  l.company_.company_.write(l.company_.company_.stock_path("stock.m"), &other, sizeof other);
  // The resources as shipped, with a form of the group.
  const std::string resources = l.company_.company_.dir() + "/resources";
  // The group's form is added to a copy in the company's own directory, so the shipped resources
  // stay as they are for other tests.
  std::filesystem::copy(resource_root(), resources, std::filesystem::copy_options::recursive);
  std::ofstream(resources + "/forms/st/st_lot_detail.frm", std::ios::app)
      << "form screen_GRP\n  text 3 5 \"Lots of group GRP\"\n  field warehouse 4 20 2\n  field product 5 20 20\n"
         "  field lot_number 6 20 10\n  field product_group 8 20 10\n  field product_group_desc 8 32 30\n"
         "  field description 10 20 30\nend\n";
  // The value is copied at once, because setenv may invalidate the pointer getenv returned. After
  // that the pointer only tells whether the variable was set at all.
  const char* before = std::getenv("CYCLOR_RESOURCES");
  const std::string kept = before ? before : "";
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  // Forgets the resource files already loaded, so that the forms are looked up under the new root.
  resource_files_forget();
  // Each key is followed by F1 to leave its details: first P2 of group GRP, then P1 of no group.
  // The last F1 leaves the maintenance.
  const std::string capture = l.company_.operator_keys("01\nP2\nL5<F9>\n<F1>\n01\nP1\nL6<F9>\n<F1>\n<F1>\n");
  // A check that lets the test go on when it fails, so the variable is still restored below.
  EXPECT_EQ(LotDetailMaintenance(nullptr, "0", ""), -1);
  if (before)
    setenv("CYCLOR_RESOURCES", kept.c_str(), 1);
  else
    unsetenv("CYCLOR_RESOURCES");
  // Needed again after the restore, or later tests in this process could still get forms from the
  // copy.
  resource_files_forget();
  const std::string screens = stock_fixture::file_text(capture);
  const std::size_t group_form = screens.find("Lots of group GRP");
  ASSERT_NE(group_form, std::string::npos) << screens;
  // The group's form has no "Entered at" text, so finding it after that form shows that the base
  // form came back for P1.
  EXPECT_NE(screens.find("Entered at", group_form), std::string::npos) << screens;
}

// A lot of the item kept with no group, looked at first, does not take the
// item's group from the lots entered after it.
TEST(Lots, ALotOfNoGroupLeavesTheItemsGroupToTheNextNewLot) {
  Lots l("lot_maintenance_blank_group", {{"STLOTGROUP", "A"}});
  std::snprintf(l.company_.stock_.analysis_a, sizeof l.company_.stock_.analysis_a, "GRP");
  l.add(lot_row("01", "P1", "L1", ""));
  // L1 is opened and left with F1, then L2 is entered as a new lot in the same run, which is where
  // a blank group could carry over.
  l.company_.operator_keys("L1<F9>\n<F1>\nL2<F9>\n<ENTER>\n<ENTER>\nSecond<F9>\n<F1>\n");
  EXPECT_EQ(LotDetailMaintenance(&l.company_.stock_, "0", ""), -1);
  const auto rows = l.company_.company_.rows<stlot_rec>("stlot.m");
  ASSERT_EQ(rows.size(), 2u);
  // L2 is the second row both by key and by order of writing.
  EXPECT_STREQ(rows[1].description, "Second");
  EXPECT_STREQ(rows[1].product_group, "GRP");
}

TEST(Lots, AnEnquiryOfALotWithoutDetailsFindsNothing) {
  Lots l("lot_maintenance_enquiry", {{"STLOTGROUP", "A"}});
  l.company_.operator_keys("<F9>\n");
  // Mode "2" only looks up, where the tests above pass "0" to write. For a lot without details it
  // returns 0 and must not create the row.
  EXPECT_EQ(LotDetailMaintenance(&l.company_.stock_, "2", "L9"), 0);
  EXPECT_TRUE(l.company_.company_.rows<stlot_rec>("stlot.m").empty());
}

}  // namespace
