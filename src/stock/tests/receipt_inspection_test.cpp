// The preparation of a receipt's queue record: which receipts are
// inspected, the form "batch_inspection" run with the operator's keys, and
// the silent preparation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/run/features.h"
#include "src/stock/choices/receipt_inspection.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/stock_settings.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;

// Inspection on warning, batches traced, bins as given.
std::string inspection_text(const char* bins = "NONE", const std::string& extra = "") {
  std::string text = order_stock::company_text("FIFO", extra);
  // Replaces the first occurrence of a setting with its new form. The company text has to contain
  // the exact "from" text: if it is not found, find gives npos and replace throws
  // std::out_of_range, so a changed default in the fixture stops the test instead of leaving
  // inspection off unnoticed.
  const auto set = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  set("STBATINFO \"NO\"", "STBATINFO \"YES\"");
  set("STINSPECT \"NONE\"", "STINSPECT \"WARNING\"");
  set("STBINCTRL \"NONE\"", std::string("STBINCTRL \"") + bins + "\"");
  return text;
}

// A receipt of 5 whose key is the stock key padded to 22 characters followed by the six-digit
// sequence, 28 in all. The free quantity and the sell-by and best-before dates stay zeroed, so a
// test that finds them filled knows the preparation did it. Pass "" as expiry to leave that date
// for the form.
stque_rec receipt(const char* expiry = "31/12/27") {
  stque_rec record{};
  std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%-6.6s", "01WIDGET", "000001");
  std::snprintf(record.batch, sizeof record.batch, "LOT1");
  std::snprintf(record.date_received, sizeof record.date_received, "16/12/26");
  std::snprintf(record.expiry_date, sizeof record.expiry_date, "%s", expiry);
  record.qty_remaining = 5;
  return record;
}

TEST(ReceiptInspection, NothingToAskFillsTheDateKeysSilently) {
  Company company(order_stock::company_text("FIFO"), "inspect-silent");
  stock_rec stock = company.stored();
  stque_rec record = receipt();
  // The result is -1 when the preparation goes on, with or without a form, and 0 when the operator
  // abandons the form with F1.
  EXPECT_EQ(PrepareReceiptRecord("R", "op", &stock, &record, "", nullptr, nullptr), -1);
  EXPECT_STREQ(record.sell_by, "31/12/27");
  EXPECT_STREQ(record.best_before, "31/12/27");
  char key[40];
  // The expected expiry key is the 22-character stock key and then the day number datchk gives for
  // the expiry date, zero-filled to six digits. The comparison takes exactly 28 characters, so it
  // does not rely on a terminator in the field.
  std::snprintf(key, sizeof key, "%-22.22s%06ld", "01WIDGET", datchk("31/12/27"));
  EXPECT_EQ(std::string(record.expiry_key, 28), key);
  EXPECT_DOUBLE_EQ(record.qty_free, 5);
  EXPECT_EQ(company.capture().find("Batch inspection"), std::string::npos);
}

TEST(ReceiptInspection, EveryThirdReceiptIsInspected) {
  // The third receipt's form: passed "X" ("pass_invalid"), then N.
  Company company(inspection_text(), "inspect-frequency",
                  "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\nX<F9>\n<ENTER>\nN<F9>\n");
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'F';
  stock.inspection_frequency = 3;
  // The count is carried in the stock record, so the same record must go through all three calls.
  // From 0 with a frequency of 3, receipts 1 and 2 are marked 'Y' with the date received as
  // inspection date; the third gets the form, is answered N, and leaves the count at 0 again.
  stock.receipts_since_inspection = 0;
  for (int n = 1; n <= 3; ++n) {
    stque_rec record = receipt();
    EXPECT_EQ(PrepareReceiptRecord("R", "st", &stock, &record, "", nullptr, nullptr), -1) << n;
    EXPECT_EQ(record.inspected[0], n < 3 ? 'Y' : 'N') << n;
    if (n < 3) {
      EXPECT_STREQ(record.inspection_date, "16/12/26") << n;
    }
  }
  EXPECT_EQ(int{stock.receipts_since_inspection}, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Passed must be Y or N"), std::string::npos) << capture;
}

TEST(ReceiptInspection, WorksOrderReceiptIsStoredUninspectedWithoutAForm) {
  Company company(inspection_text(), "inspect-works-order");
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'F';
  stque_rec record = receipt();
  // Inspection is on and the batch flag is 'F' as in the frequency test, but the call passes "F"
  // and "bm" and the stock record is given no frequency. The record still goes on, marked 'N'.
  EXPECT_EQ(PrepareReceiptRecord("F", "bm", &stock, &record, "", nullptr, nullptr), -1);
  EXPECT_EQ(record.inspected[0], 'N');
  EXPECT_EQ(company.capture().find("Batch inspection"), std::string::npos);
}

TEST(ReceiptInspection, FormEntersTheAttributesAndF1Abandons) {
  // A return of a traced product: lot and expiry entered; then abandoned.
  Company company(inspection_text(), "inspect-form", "L77<DOWN>\n<DOWN>\n01/06/28<F9>\n<F1>\n");
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'B';
  stque_rec record = receipt("");
  EXPECT_EQ(PrepareReceiptRecord("R", "op", &stock, &record, "", nullptr, nullptr), -1);
  // The lot comes back padded with blanks to ten characters. The sell-by date equals the expiry
  // typed at the form, so it is worked out after the form and not from the blank date the receipt
  // arrived with.
  EXPECT_STREQ(record.lot_no, "L77       ");
  EXPECT_STREQ(record.expiry_date, "01/06/28");
  EXPECT_STREQ(record.sell_by, "01/06/28");
  stque_rec second = receipt("");
  EXPECT_EQ(PrepareReceiptRecord("R", "op", &stock, &second, "", nullptr, nullptr), 0);
}

TEST(ReceiptInspection, MissingBinTableSwitchesBinControlOff) {
  Company company(inspection_text("WARNING"), "inspect-no-bins", "<F9>\n");
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'B';
  stque_rec record = receipt();
  EXPECT_EQ(PrepareReceiptRecord("R", "op", &stock, &record, "", nullptr, nullptr), -1);
  EXPECT_EQ(stock_settings.bin_control, 'N');
}

// Under full bin control a receipt may go without a bin: F9 at the form,
// then F9 at "bin_blank", and the record goes on with its bin blank.
TEST(ReceiptInspection, ABlankBinAcceptedUnderFullControlGoesOn) {
  Company company(inspection_text("FULL", "table stkbin.m\n"), "inspect-blank-bin", "<F9>\n<F9>\n");
  // Without the stkbin table the control would end as 'N', as in the test above, and the blank bin
  // would prove nothing; so the test stops here unless full control is in force.
  ASSERT_EQ(stock_settings.bin_control, 'F');
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'B';
  stque_rec record = receipt();
  EXPECT_EQ(PrepareReceiptRecord("R", "op", &stock, &record, "", nullptr, nullptr), -1);
  EXPECT_STREQ(record.bin, "          ");
  EXPECT_NE(company.capture().find("No bin is given"), std::string::npos) << company.capture();
}

// With status codes, a transfer shows and keeps the held flag and reason it
// brings, its status code blank; another receipt starts from the form's.
// The flag is stored as the attribute rows hold it, "y" or "n".
TEST(ReceiptInspection, ATransferKeepsItsHeldFlagAndReason) {
  const struct {
    const char* letter;
    const char* held;
    const char* reason;
  } cases[] = {{"T", "y", "DAMAGED   "}, {"N", "y", "DAMAGED   "}, {"G", "n", "          "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    Company company(inspection_text(), std::string("inspect-transfer-held-") + c.letter, "<F9>\n", "DA0545\n");
    stock_rec stock = company.stored();
    stock.batch_flag[0] = 'B';
    // The handover is shared state outside the record: the flag and reason go in through it before
    // the call and are read back from it afterwards. The reason goes in as "DAMAGED" and comes
    // back padded to ten characters.
    queue_xstruct& extension = ReceiptHandover().extension;
    extension = queue_xstruct{};
    std::snprintf(extension.stock_held_flag, sizeof extension.stock_held_flag, "y");
    std::snprintf(extension.held_reason_code, sizeof extension.held_reason_code, "DAMAGED");
    stque_rec record = receipt();
    EXPECT_EQ(PrepareReceiptRecord(c.letter, "st", &stock, &record, "", nullptr, nullptr), -1) << company.capture();
    EXPECT_STREQ(extension.stock_held_flag, c.held);
    EXPECT_STREQ(extension.held_reason_code, c.reason);
    EXPECT_NE(company.capture().find("Batch inspection"), std::string::npos);
    // The handover and the features outlast the company, so both are cleared before the next
    // letter or test; otherwise the held flag or DA0545 would carry over.
    ReceiptHandover() = receipt_handover{};
    std::ofstream(company.file("features")) << "";
    features_reload();
  }
}

TEST(ReceiptInspection, PurchaseLineCountsGoBackWhenTheFormIsAbandoned) {
  Company company(inspection_text(), "inspect-po-line", "<F1>\n");
  std::ofstream(company.file("features")) << "DA0199\n";
  // The features file is written after the company was set up, so it has to be read again before
  // the call.
  features_reload();
  stock_rec stock = company.stored();
  stock.batch_flag[0] = 'F';
  po_line_inspection line{};
  std::snprintf(line.sample_plan, sizeof line.sample_plan, "PLAN-A");
  // With a frequency of 1 the first receipt is already due, which brings up the form for F1 to
  // abandon.
  line.frequency = 1;
  line.sample_percent = 10;
  stque_rec record = receipt();
  EXPECT_EQ(PrepareReceiptRecord("G", "po", &stock, &record, "PO000001  0001", &line, nullptr), 0);
  EXPECT_DOUBLE_EQ(line.receipts_since, 0);
  EXPECT_DOUBLE_EQ(line.receipts_counted, 0);
  EXPECT_DOUBLE_EQ(line.quantity_counted, 0);
  // The counts started at 0, so finding zeros is not enough by itself; the sample plan on the
  // screen shows that the purchase line's inspection was really reached.
  EXPECT_NE(company.capture().find("PLAN-A"), std::string::npos);
  std::ofstream(company.file("features")) << "";
  features_reload();
}

}  // namespace
