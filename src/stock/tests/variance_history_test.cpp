// The variance history of a purchase-order line: its order row, receipt
// rows under the next row numbers, a receipt's rate, the order row kept up
// to date, the line's rows deleted, and the receipt history browse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/datafile/access/file_open.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/postings/receipt_history_browse.h"
#include "src/stock/postings/variance_history.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

class History {
 public:
  explicit History(const char* test) : company_(test) {
    company_.build({{"POFILESDD", "st"}, {"LOCALDEC", "2"}});
    company_.create({"povhst"});
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    std::memcpy(line_.order_no, "PO00000001   1", 14);
    std::snprintf(line_.warehouse, sizeof line_.warehouse, "01");
    std::memcpy(line_.product, "P1                  ", sizeof line_.product);
    line_.qty_decimals = '2';
    line_.unit_price = 10;
    std::snprintf(header_.order_date, sizeof header_.order_date, "01/02/24");
    std::memcpy(header_.supplier, "SUPP01  ", 8);
    header_.exchange_rate = 1;
  }
  ~History() { FileCloseAll(); }
  std::vector<povhst_rec> rows() {
    FileCloseAll();
    return company_.rows<povhst_rec>("povhst.m");
  }

  stock_fixture::StockCompany company_;
  podet_rec line_{};
  pohead_rec header_{};
};

}  // namespace

// The order row is row 1; the first receipt is row 2 and the second row 3,
// each with its reference, quantity and rate; a receipt's rate is found by
// its reference.
TEST(VarianceHistory, ReceiptsFollowTheOrderRow) {
  History h("variance-history");
  CreateOrderVarianceRow(&h.line_, &h.header_, 2, 7.5, nullptr);
  const double eight = 8, four = 4, rate = 1.2, given = -1;
  WriteReceiptVarianceRow(&h.header_, "PO00000001   1", "GRN000000001", "02/02/24", &eight, nullptr, nullptr, &rate);
  WriteReceiptVarianceRow(&h.header_, "PO00000001   1", "GRN2", "03/02/24", &four, nullptr, nullptr, &given);
  const auto rows = h.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::string(rows[0].order_no, 18), "PO00000001   1   1");
  EXPECT_STREQ(rows[0].row_type, "ORD");
  EXPECT_DOUBLE_EQ(rows[0].unit_cost, 7.5);
  EXPECT_DOUBLE_EQ(rows[0].unit_price, 10);
  EXPECT_EQ(std::string(rows[2].order_no, 18), "PO00000001   1   3");
  EXPECT_STREQ(rows[1].row_type, "REC");
  EXPECT_STREQ(rows[1].receipt_ref, "GRN000");
  EXPECT_STREQ(rows[1].receipt_ref2, "000001");
  EXPECT_DOUBLE_EQ(rows[1].qty, 8);
  EXPECT_DOUBLE_EQ(rows[1].receipt_rate, 1.2);
  EXPECT_DOUBLE_EQ(rows[2].receipt_rate, 1);  // the header's
  double found = 0;
  bool order_found = false;
  EXPECT_EQ(ReceiptRate("GRN000000001", "PO00000001   1", &found, &order_found), -1);
  EXPECT_DOUBLE_EQ(found, 1.2);
  EXPECT_TRUE(order_found);
  EXPECT_EQ(ReceiptRate("GRN9", "PO00000001   1", &found, &order_found), 0);
}

// A changed price is carried into the order row; a line become a comment
// loses all its rows.
TEST(VarianceHistory, TheOrderRowFollowsTheOrder) {
  History h("variance-sync");
  CreateOrderVarianceRow(&h.line_, &h.header_, 2, 7.5, nullptr);
  h.line_.unit_price = 11;
  SyncOrderVarianceRow(&h.line_, &h.header_, 2, 7.5);
  ASSERT_EQ(h.rows().size(), 1u);
  EXPECT_DOUBLE_EQ(h.rows()[0].unit_price, 11);
  const double one = 1, rate = 1;
  WriteReceiptVarianceRow(&h.header_, "PO00000001   1", "GRN1", "02/02/24", &one, nullptr, nullptr, &rate);
  h.line_.line_type = 'C';
  SyncOrderVarianceRow(&h.line_, &h.header_, 2, 7.5);
  EXPECT_TRUE(h.rows().empty());
}

// Without a rate for today the rate is missing: said, and 0.
TEST(VarianceHistory, AMissingRateIsSaid) {
  History h("variance-rate");
  double rate = 5;
  const std::size_t logged = fixture::run_log_text().size();
  EXPECT_EQ(ExchangeRateNow("", "USD", &rate), 0);
  EXPECT_DOUBLE_EQ(rate, 5);
  EXPECT_GT(fixture::run_log_text().size(), logged);
}

// A variance row that cannot be read, written or deleted is never taken for
// one missing: the change of the receipt or line fails, rather than drop the
// receipt row, number it over another or leave a line's rows half deleted.
TEST(VarianceHistory, AFailedReadOrWriteFailsTheChange) {
  enum class Fault { order_row_damaged, receipt_row_damaged, write_refused, row_held_on_delete };
  for (const Fault fault :
       {Fault::order_row_damaged, Fault::receipt_row_damaged, Fault::write_refused, Fault::row_held_on_delete}) {
    SCOPED_TRACE(static_cast<int>(fault));
    History h("variance-failed");
    CreateOrderVarianceRow(&h.line_, &h.header_, 2, 7.5, nullptr);
    const double one = 1, rate = 1;
    WriteReceiptVarianceRow(&h.header_, "PO00000001   1", "GRN1", "02/02/24", &one, nullptr, nullptr, &rate);
    FileCloseAll();
    const std::string table = h.company_.stock_path("povhst.m");
    const std::string order_row = "WHERE k1 = CAST('PO00000001   1   1' AS BLOB)";
    const std::string receipt_row = "WHERE k1 = CAST('PO00000001   1   2' AS BLOB)";
    if (fault == Fault::order_row_damaged) {
      ASSERT_EQ(fixture::damage_rows(table, order_row), 1);
    } else if (fault == Fault::receipt_row_damaged) {
      ASSERT_EQ(fixture::damage_rows(table, receipt_row), 1);
    } else if (fault == Fault::write_refused) {
      ASSERT_TRUE(fixture::refuse_changes(table));
    }
    ASSERT_EQ(dbi_beginx(), 0);
    if (fault == Fault::row_held_on_delete) {
      h.line_.line_type = 'C';
      fixture::while_row_held_elsewhere(table, VarianceKey("PO00000001", "   1", 2),
                                        [&] { SyncOrderVarianceRow(&h.line_, &h.header_, 2, 7.5); });
    } else {
      WriteReceiptVarianceRow(&h.header_, "PO00000001   1", "GRN2", "03/02/24", &one, nullptr, nullptr, &rate);
    }
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  }
}

// The last row of a line found in a table that has none at all is no row of
// the line: said, as one of another line is.
TEST(VarianceHistory, ScalingWithNoRowAtAllIsSaid) {
  History h("variance-scale-none");
  setapp("st", "lifo_fifo", 10);
  ScaleLastReceipt("PO00000001", "   1", 6, 8);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("does not belong to order line PO00000001   1"), std::string::npos) << log;
}

// The receipt history of an order shows its receipt rows only, and F9
// hands back the chosen one.
TEST(VarianceHistory, TheReceiptHistoryBrowse) {
  const char* rows = R"(
system POFILESDD "po/"
system LOCALDEC "2"
table povhst.m
row
  order_no "PO00000001   1   1"
  row_type "ORD"
  warehouse "01"
  product "P1"
row
  order_no "PO00000001   1   2"
  row_type "REC"
  warehouse "01"
  product "P1"
  receipt_ref "GRN001"
  qty_decimals "2"
  qty 8.0
  unit "EACH"
row
  order_no "PO00000002   1   2"
  row_type "REC"
  warehouse "01"
  product "P1"
  receipt_ref "GRN009"
)";
  fixture::RunCompany company(rows, "receipt-history", {}, "<F9>\n");
  povhst_rec chosen{};
  BrowseReceiptHistory("PO00000001", "", "01", "P1", &chosen);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("GRN001"), std::string::npos) << capture;
  EXPECT_NE(capture.find("8.00"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("GRN009"), std::string::npos) << capture;
  EXPECT_STREQ(chosen.receipt_ref, "GRN001");
}
