// The status and held quantities of a product: a record held under a
// reason, its issue, a record neither held nor coded, the held total, and
// a change of status code with its audit row, and the display fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/postings/status_display.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/updates/status_quantities.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

class StatusCompany {
 public:
  explicit StatusCompany(const char* test) : company_(test) {
    company_.build();
    company_.create({"ststcode", "ststataud", "stheldaud"});
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
  }
  ~StatusCompany() { FileCloseAll(); }

  int update(const char* held, double change, const char* status, const char* reason, const char* old_held,
             const char* old_status, const char* old_reason, double old_qty, int whole) {
    return UpdateStatusQuantities(kStock, held, change, kQueueKey, "LOT1", status, reason, old_held, old_status,
                                  old_reason, old_qty, whole);
  }
  // "type code quantity" of every quantity row.
  std::vector<std::string> quantities() const {
    std::vector<std::string> found;
    for (const ststcode_rec& row : company_.rows<ststcode_rec>("ststcode.m"))
      found.push_back(std::string(row.code_type, 3) + " " + trimmed_right(row.code) + " " +
                      std::to_string(row.status_qty).substr(0, 4));
    return found;
  }
  static constexpr const char* kStock = "01P1                  ";
  static constexpr const char* kQueueKey = "01P1                  000001";
  stock_fixture::StockCompany company_;
};

}  // namespace

// The first held record of a reason makes its row, with a held audit;
// issuing all of it removes the row and writes no audit.
TEST(StatusQuantities, AHeldRecordAndItsIssue) {
  StatusCompany c("status-held");
  EXPECT_EQ(c.update("y", 4, "", "DAMAGED", "n", "", "", 0, 1), 0);
  EXPECT_EQ(c.quantities(), (std::vector<std::string>{"063 DAMAGED 4.00"}));
  EXPECT_EQ(c.company_.rows<stheldaud_rec>("stheldaud.m").size(), 1u);
  EXPECT_EQ(c.update("y", -4, "", "DAMAGED", "y", "", "DAMAGED", 0, 0), 0);
  EXPECT_TRUE(c.quantities().empty());
  EXPECT_EQ(c.company_.rows<stheldaud_rec>("stheldaud.m").size(), 1u);
  EXPECT_TRUE(c.company_.rows<ststataud_rec>("ststataud.m").empty());
}

// Issuing from a record neither held nor coded changes no row and writes
// no audit.
TEST(StatusQuantities, AnIssueOfAPlainRecordChangesNothing) {
  StatusCompany c("status-plain");
  EXPECT_EQ(c.update("n", -3, "", "", "n", "", "", 0, 0), 0);
  EXPECT_TRUE(c.quantities().empty());
  EXPECT_TRUE(c.company_.rows<stheldaud_rec>("stheldaud.m").empty());
  EXPECT_TRUE(c.company_.rows<ststataud_rec>("ststataud.m").empty());
}

// Held 5 and 2.5 under two reasons (one blank) make 7.5; status rows do not
// count.
TEST(StatusQuantities, TheHeldTotalCountsHeldReasonsOnly) {
  StatusCompany c("status-total");
  c.update("y", 5, "QC", "DAMAGED", "n", "", "", 0, 1);
  c.update("y", 2.5, "", "", "n", "", "", 0, 1);
  EXPECT_EQ(c.quantities(), (std::vector<std::string>{"062 QC 5.00", "063  2.50", "063 DAMAGED 5.00"}));
  EXPECT_DOUBLE_EQ(StatusQuantity(StatusCompany::kStock), 7.5);
}

// A quantity table that cannot be read is not a product with nothing held:
// the document that asks fails rather than count held stock as free.
TEST(StatusQuantities, AnUnreadableTableFailsTheDocumentThatAsks) {
  stock_fixture::StockCompany company("status-unreadable");
  company.build();
  ASSERT_GE(dbi_create(company.stock_path("ststcode.m").c_str(), 0, 20, -1, 1, 0, 4, 0, 0), 0);
  stock_fixture::SettingBuffers().load();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(StatusQuantity(StatusCompany::kStock), 0);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("status quantities of 01P1"), std::string::npos);
  EXPECT_LT(dbi_commitx(), 0);
}

// A record of 6 re-coded from QC to OK moves its quantity to the new code;
// the old code's row goes at 0, with one status audit row.
TEST(StatusQuantities, ANewStatusCodeTakesTheQuantity) {
  StatusCompany c("status-recode");
  const double six = 6;
  ChangeStatusQuantity(StatusCodeTable(), StatusCompany::kStock, kStatusCodeType, "QC", 6, &six,
                       EmptyStatusRow::kept);
  c.update("n", 6, "OK", "", "n", "QC", "", 6, 0);
  EXPECT_EQ(c.quantities(), (std::vector<std::string>{"062 OK 6.00"}));
  const auto audits = c.company_.rows<ststataud_rec>("ststataud.m");
  ASSERT_EQ(audits.size(), 1u);
  EXPECT_STREQ(audits[0].status_code, "OK");
  EXPECT_STREQ(audits[0].reference, "LOT1");
  EXPECT_EQ(std::string(audits[0].key, 29), std::string(StatusCompany::kQueueKey) + "-");
}

// The display fields of a queue record: its status code, its held flag,
// and "HELD" for a record held without a reason; a record without an
// attribute row is not held.
TEST(StatusDisplay, TheStatusAndHeldStateOfARecord) {
  StatusCompany c("status-display");
  c.company_.create({"stquea"});
  stquea_rec row{};
  std::snprintf(row.queue_key, sizeof row.queue_key, "%s", StatusCompany::kQueueKey);
  std::snprintf(row.status_code, sizeof row.status_code, "QC");
  std::snprintf(row.stock_held_flag, sizeof row.stock_held_flag, "y");
  c.company_.write(c.company_.stock_path("stquea.m"), &row, sizeof row);
  char out[32] = {};
  QueueStatusDisplay(out, StatusCompany::kQueueKey);
  EXPECT_STREQ(out, "QC");
  EXPECT_STREQ(StatusDisplay().held_reason, "HELD");
  QueueHeldDisplay(out, StatusCompany::kQueueKey);
  EXPECT_STREQ(out, "y");
  EXPECT_STREQ(StatusDisplay().held_reason, "");
  QueueHeldReasonDisplay(out, StatusCompany::kQueueKey);
  EXPECT_STREQ(out, "HELD");
  QueueHeldDisplay(out, "01P1                  000009");
  EXPECT_STREQ(out, "n");
  EXPECT_STREQ(StatusDisplay().status_code, "");
}
