// Legal-paper records: reads and writes by record type with legal paper on
// and off, the cleared flags word, the rewrite's own lock, deletes, the
// stored document details of an order header and the price basis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kTables = R"(
table opheadl.m
table opdetl.m
table stockl.m
row
  item "01BOLT"
  icms_taxop "T1"
)";

// The tables with legal paper in the mode given.
std::string company_with(const char* legal_paper) {
  std::string text = "system LEGALPAPER \"";
  text.append(legal_paper).append("\"\n").append(kTables);
  return text;
}

std::string invoice_company() { return company_with("INVOICE"); }

opheadl_rec header_row(const char* order_no) {
  opheadl_rec row{};
  std::snprintf(row.order_no, sizeof row.order_no, "%-10.10s", order_no);
  return row;
}

opheadl_rec stored_header(const char* order_no) {
  opheadl_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  EXPECT_EQ(lp_read(1, 2, key, 0, &row, lp_record::order_header), -1);
  return row;
}

// In another process: 0 when the row SO1 can be locked there and holds the
// comments, else 1.
int locked_by_another_user(const std::string& path, const char* comments) {
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  char key[121] = "SO1       ";
  opheadl_rec row{};
  const int read = dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  return read == 0 && std::strcmp(row.comments, comments) == 0 ? 0 : 1;
}

TEST(LegalPaperRecords, WriteClearsTheFlagsWordAndTheRowReadsBack) {
  fixture::RunCompany company(invoice_company(), "lp_write");
  opheadl_rec row = header_row("SO1");
  row.lp_flags = 0x3F;
  std::strcpy(row.del_state, "SP");
  EXPECT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), -1);
  EXPECT_EQ(int{row.lp_flags}, 0);

  char key[121] = "SO1       ";
  opheadl_rec read{};
  read.lp_flags = 7;
  EXPECT_EQ(lp_read(1, 0, key, 0, &read, lp_record::order_header), -1);
  EXPECT_EQ(int{read.lp_flags}, 0);
  EXPECT_STREQ(read.del_state, "SP");

  // A second write of the same key is refused with the table's status.
  EXPECT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::duplicate);
  // Modes other than 1 to 3 read nothing: the result follows the status.
  *Geterrcode() = dbstatus::missing;
  EXPECT_EQ(lp_read(4, 0, key, 0, &read, lp_record::order_header), 0);
  *Geterrcode() = 0;
  EXPECT_EQ(lp_read(5, 0, key, 0, &read, lp_record::order_header), -1);
  // Next and previous give back the key found.
  opheadl_rec second = header_row("SO2");
  ASSERT_EQ(lp_write(lp_write_new, 1, &second, lp_record::order_header), -1);
  ASSERT_EQ(lp_read(1, 0, key, 0, &read, lp_record::order_header), -1);
  char found[121] = "";
  EXPECT_EQ(lp_read(2, 0, found, 0, &read, lp_record::order_header), -1);
  EXPECT_STREQ(found, "SO2       ");
  EXPECT_EQ(lp_read(3, 0, found, 0, &read, lp_record::order_header), -1);
  EXPECT_STREQ(found, "SO1       ");
}

TEST(LegalPaperRecords, LegalPaperOffTouchesNothingAndKeepsTheStatus) {
  fixture::RunCompany company(company_with("NO"), "lp_off");
  opheadl_rec row = header_row("SO1");
  row.lp_flags = 0x3F;
  char key[121] = "SO1       ";
  *Geterrcode() = dbstatus::missing;
  EXPECT_EQ(lp_read(1, 0, key, 0, &row, lp_record::order_header), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(int{row.lp_flags}, 0x3F);
  EXPECT_EQ(lp_delete(0, key, lp_record::order_header), 0);
  EXPECT_EQ(lp_unlock(0, lp_record::order_header), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_TRUE(fixture::rows_of<opheadl_rec>(company.file("op/opheadl.m")).empty());
}

// A type outside 1 to 17 is refused, whatever status an earlier call left.
TEST(LegalPaperRecords, UnknownRecordTypeIsRefused) {
  fixture::RunCompany company(invoice_company(), "lp_unknown", {}, "<ENTER>\n<ENTER>\n");
  opheadl_rec row = header_row("SO1");
  char key[121] = "SO1       ";
  *Geterrcode() = 0;
  EXPECT_EQ(lp_read(1, 0, key, 0, &row, 18), 0);
  EXPECT_EQ(lp_write(lp_write_new, 1, &row, 0), 0);
  EXPECT_NE(company.capture().find("Unknown legal-paper record type"), std::string::npos) << company.capture();
}

TEST(LegalPaperRecords, RewriteOfAMissingRowWritesNothing) {
  fixture::RunCompany company(invoice_company(), "lp_rewrite_missing");
  opheadl_rec row = header_row("SO9");
  EXPECT_EQ(lp_write(lp_write_rewrite, 1, &row, lp_record::order_header), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_TRUE(fixture::rows_of<opheadl_rec>(company.file("op/opheadl.m")).empty());
}

// The rewrite takes its own lock and, through whichever slot, ends by
// releasing the locks of slot 1: another user can then lock the row.
TEST(LegalPaperRecords, RewriteThroughAnotherSlotReleasesSlotOne) {
  fixture::RunCompany company(invoice_company(), "lp_rewrite_unlock");
  const std::string path = company.file("op/opheadl.m");
  const int status = fixture::with_row_held(
      [&] {
        opheadl_rec row = header_row("SO1");
        ASSERT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), -1);
        char key[121] = "SO1       ";
        opheadl_rec held{};
        ASSERT_EQ(lp_read(1, 1, key, 1, &held, lp_record::order_header), -1);
        std::strcpy(held.comments, "rewritten");
        ASSERT_EQ(lp_write(lp_write_rewrite, 2, &held, lp_record::order_header), -1);
      },
      [](char) {}, [&] { return locked_by_another_user(path, "rewritten"); });
  EXPECT_EQ(status, 0);
}

// Slot 0 is the table's reading instance, opened for reading only: a
// caller that read and locked the row through it still has its rewrite
// made (through the update instance), and no lock stays behind. A new row
// asked through it is written too.
TEST(LegalPaperRecords, WritesThroughTheReadingSlotAreMadeAndKeepNoLock) {
  fixture::RunCompany company(invoice_company(), "lp_rewrite_reading");
  const std::string path = company.file("op/opheadl.m");
  const int status = fixture::with_row_held(
      [&] {
        opheadl_rec row = header_row("SO1");
        ASSERT_EQ(lp_write(lp_write_new, 0, &row, lp_record::order_header), -1);
        char key[121] = "SO1       ";
        ASSERT_EQ(lp_read(1, 0, key, 1, &row, lp_record::order_header), -1);
        std::strcpy(row.comments, "rewritten");
        EXPECT_EQ(lp_write(lp_write_rewrite, 0, &row, lp_record::order_header), -1);
        EXPECT_EQ(lp_unlock(0, lp_record::order_header), -1);
      },
      [](char) {}, [&] { return locked_by_another_user(path, "rewritten"); });
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(stored_header("SO1").comments, "rewritten");
}

// Another user holds the row a moment: the rewrite waits for it and is
// made. Held past the run's bound, nothing is written and the document in
// hand fails rather than go on without the row.
TEST(LegalPaperRecords, RewriteWaitsForARowAnotherUserHolds) {
  fixture::RunCompany company(invoice_company(), "lp_rewrite_held");
  const std::string path = company.file("op/opheadl.m");
  opheadl_rec row = header_row("SO1");
  ASSERT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), -1);
  std::strcpy(row.comments, "after the wait");
  fixture::while_row_held_for(path, "SO1       ", 300, [&] {
    EXPECT_EQ(lp_write(lp_write_rewrite, 1, &row, lp_record::order_header), -1);
  });
  EXPECT_STREQ(stored_header("SO1").comments, "after the wait");

  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  std::strcpy(row.comments, "never written");
  fixture::while_row_held_elsewhere(path, "SO1       ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(lp_write(lp_write_rewrite, 1, &row, lp_record::order_header), 0);
    EXPECT_EQ(*Geterrcode(), dbstatus::locked);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_STREQ(stored_header("SO1").comments, "after the wait");
}

// A write that cannot be made - a row of that key is stored already -
// fails the document in hand rather than let it be stored without its
// row; a rewrite or deletion of a row that is not there is no failure.
TEST(LegalPaperRecords, AWriteNotMadeFailsTheDocument) {
  fixture::RunCompany company(invoice_company(), "lp_write_fails");
  opheadl_rec row = header_row("SO1");
  ASSERT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), -1);
  // The reason the document failed for, empty when it may commit.
  const auto failure_of = [](const std::function<int()>& change) {
    EXPECT_GE(dbi_beginx(), 0);
    EXPECT_EQ(change(), 0);
    const std::string why = dbi_failedx() ? dbi_failedx() : "";
    dbi_abortx();
    return why;
  };
  EXPECT_NE(failure_of([&] { return lp_write(lp_write_new, 1, &row, lp_record::order_header); })
                .find("legal-paper row of opheadl.m"),
            std::string::npos);
  opheadl_rec missing = header_row("SO9");
  EXPECT_EQ(failure_of([&] { return lp_write(lp_write_rewrite, 1, &missing, lp_record::order_header); }), "");
  char key[121] = "SO9       ";
  EXPECT_EQ(failure_of([&] { return lp_delete(1, key, lp_record::order_header); }), "");
}

TEST(LegalPaperRecords, DeleteErasesTheRowAndReopensTheStockTable) {
  fixture::RunCompany company(invoice_company(), "lp_delete");
  char key[121] = "01BOLT                ";
  stockl_rec item{};
  ASSERT_EQ(lp_read(1, 0, key, 0, &item, lp_record::stock_item), -1);
  EXPECT_STREQ(item.icms_taxop, "T1");
  EXPECT_EQ(lp_delete(1, key, lp_record::stock_item), -1);
  EXPECT_EQ(lp_read(1, 0, key, 0, &item, lp_record::stock_item), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(lp_delete(1, key, lp_record::stock_item), 0);
  EXPECT_TRUE(fixture::rows_of<stockl_rec>(company.file("st/stockl.m")).empty());
}

TEST(LegalPaperRecords, HeaderResetMovesSetTwoAndUpdateCopiesSetOne) {
  fixture::RunCompany company(invoice_company(), "lp_header_sets");
  opheadl_rec row = header_row("SO1");
  std::strcpy(row.transit_code, "5");
  std::strcpy(row.lp2_transit_code, "6");
  std::strcpy(row.lp2_use_code, "02");
  std::strcpy(row.lp2_doc_type, "NF");
  std::strcpy(row.lp2_comments, "second set");
  std::strcpy(row.lp2_label_no, "1-4");
  std::strcpy(row.third_party, "CUST2");
  row.icms_rate = 18;
  row.icms_tax_tot = 360;
  ASSERT_EQ(lp_write(lp_write_new, 1, &row, lp_record::order_header), -1);

  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "SO1");
  opheadl_rec before{};
  EXPECT_EQ(lp_order_header_reset(&header, &before), -1);
  EXPECT_STREQ(before.transit_code, "5");
  EXPECT_DOUBLE_EQ(before.icms_rate, 18);
  opheadl_rec reset = stored_header("SO1");
  EXPECT_STREQ(reset.transit_code, "6");
  EXPECT_STREQ(reset.use_code, "02");
  EXPECT_STREQ(reset.doc_type, "NF");
  EXPECT_STREQ(reset.comments, "second set");
  EXPECT_STREQ(reset.label_no, "1-4");
  EXPECT_STREQ(reset.third_party, "CUST2");
  EXPECT_DOUBLE_EQ(reset.icms_rate, 0);
  EXPECT_DOUBLE_EQ(reset.icms_tax_tot, 0);
  EXPECT_EQ(int{reset.update_mark}, 1);

  opheadl_rec source = before;
  std::strcpy(source.doc_layout, "L2");
  std::strcpy(source.third_party, "OTHER");
  source.icms_disc_rate = 7;
  EXPECT_EQ(lp_order_header_update(&header, &source), -1);
  opheadl_rec updated = stored_header("SO1");
  EXPECT_STREQ(updated.transit_code, "5");
  EXPECT_STREQ(updated.doc_layout, "L2");
  EXPECT_STREQ(updated.third_party, "CUST2");
  EXPECT_DOUBLE_EQ(updated.icms_rate, 18);
  EXPECT_DOUBLE_EQ(updated.icms_disc_rate, 7);
  EXPECT_DOUBLE_EQ(updated.icms_tax_tot, 360);
  EXPECT_EQ(int{updated.update_mark}, 0);

  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "SO2");
  EXPECT_EQ(lp_order_header_reset(&header, &before), 0);
  EXPECT_EQ(lp_order_header_update(&header, &source), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
}

TEST(LegalPaperRecords, PriceBasisKeepsOnlyTheBitsOfMask0x38) {
  EXPECT_EQ(lp_basis_2(0x3F), 0x3A);
  EXPECT_EQ(lp_basis_2(0x107), 0x02);
  EXPECT_EQ(lp_basis_1(0), 1);
  EXPECT_EQ(lp_basis_4(0x0B), 0x0C);
}

}  // namespace
