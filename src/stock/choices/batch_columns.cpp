// Browse columns of queue records: texts, numbers and dates of the record,
// and those read beside it (the order's date, attributes, allocation and
// reservation on the record).
#include "src/stock/choices/batch_columns.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/choices/batch_index.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/stock_settings.h"

namespace {

// The choice of the browse being shown, for the column routines.
BatchColumnChoice shown;

// The cast holds only while the browse hands over rows laid out as stque_rec; nothing here checks
// it.
const stque_rec& record_of(char* row) { return *reinterpret_cast<const stque_rec*>(row); }

// Writes up to BROWSE_TEXT_SIZE bytes including the end, so the caller's buffer must be that
// large; longer values are cut.
void batch_columns_put(char* text, const std::string& value) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", value.c_str()); }

void put_number(char* text, double value, int decimals) { batch_columns_put(text, fmt_double(value, 8, decimals)); }

// Takes the order from the shared choice, since a column routine is given only its text buffer and
// row.
void leading_date(char* text, char* row) { batch_columns_put(text, BatchIndexDate(shown.letter, &record_of(row))); }

// The result starts zeroed. Each attribute column calls this for itself, so one displayed row can
// ask for the same attributes several times.
stquea_rec attributes_of(char* row) {
  stquea_rec attributes{};
  ReadAttributeRow(record_of(row).queue_key, &attributes, 1);
  return attributes;
}

void pallet(char* text, char* row) { batch_columns_put(text, fit_text(attributes_of(row).pallet_number, 20)); }
void status_code(char* text, char* row) { batch_columns_put(text, fit_text(attributes_of(row).status_code, 10)); }
void held_flag(char* text, char* row) { batch_columns_put(text, fit_text(attributes_of(row).stock_held_flag, 1)); }
void held_reason(char* text, char* row) { batch_columns_put(text, fit_text(attributes_of(row).held_reason_code, 10)); }

void status_desc(char* text, char* row) {
  const std::string code = fit_text(attributes_of(row).status_code, 10);
  // The description is fetched only for a code that passes the check; otherwise the column stays
  // blank.
  batch_columns_put(text, narrative_check("062", code.c_str(), 0, 1) ? narrative_description("062", code.c_str()) : "");
}

void held_reason_desc(char* text, char* row) {
  const std::string code = fit_text(attributes_of(row).held_reason_code, 10);
  batch_columns_put(text, narrative_check("063", code.c_str(), 0, 1) ? narrative_description("063", code.c_str()) : "");
}

void receipt_time(char* text, char* row) {
  char key[121];
  // The precision stops the copy after 28 characters, so a key field that fills its space without
  // an end is not overrun.
  std::snprintf(key, sizeof key, "%.28s", record_of(row).queue_key);
  stquet_rec time_row{};
  // A record whose time row is not found shows a blank time.
  batch_columns_put(text, FileRead(kStquetFile, 1, "D", 1, key, 0, &time_row, 0) ? fit_text(time_row.txntime, 10) : "");
}

void allocated(char* text, char* row) { put_number(text, LineAllocatedOnRecord(&record_of(row)), shown.decimals); }

void reserved(char* text, char* row) {
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", record_of(row).queue_key);
  int status = 0;
  // Uses the project of the shared choice, so that string must stay valid while the browse is
  // shown.
  put_number(text, BatchProjectReserved(shown.project, key, &status), shown.decimals);
}

bool serial(const BatchColumnChoice& c) { return c.stock->serial_flag[0] == 'S'; }

// Adds the columns one after the other.
class Columns {
 public:
  explicit Columns(stque_rec* row) : row_(row) {}
  void text(const char* heading, int width, const char* value) {
    // Columns are numbered from 1 in the order of the calls, so moving a call renumbers the
    // columns after it. The field's address is passed, which ties the column to the caller's row
    // buffer.
    BrFormat(++n_, fmsg(heading, 0), 'S', width, 0, const_cast<char*>(value), 0);
  }
  void number(const char* heading, double* value, int decimals) {
    BrFormat(++n_, fmsg(heading, 0), 'N', 8, decimals, value, 0);
  }
  void date(const char* heading, const char* value) {
    BrFormat(++n_, fmsg(heading, 0), 'D', 9, 0, const_cast<char*>(value), 0);
  }
  void routine(const char* heading, int type, int width, BrowseFormat format) {
    BrFormat(++n_, fmsg(heading, 0), type, width, 0, nullptr, 0);
    // Must follow BrFormat, as it attaches the routine to the number just given out. Such a column
    // has no field address; its text comes from the routine.
    brfmtfld(n_, format);
  }
  // The leading date of the order, if any.
  void leading() {
    // An order without a heading adds no column and uses up no number.
    if (const char* heading = BatchIndexHeading(shown.letter)) routine(heading, 'S', 10, leading_date);
  }
  void codes(bool serial) {
    // Without serial numbers the batch stands alone, one character narrower than beside a serial
    // number.
    if (!serial) return text("batch", 10, row_->batch);
    text("serial_number", 20, row_->serial_no);
    text("batch", 11, row_->batch);
  }
  // What names the record: the order's date, batch or serial number, lot,
  // pallet and bin.
  void identity(const BatchColumnChoice& choice) {
    leading();
    codes(serial(choice));
    text("lotno", 11, row_->lot_no);
    if (ReceiptPalletsApply(choice.stock)) routine("pallet_number", 'S', 20, pallet);
    text("bin", 11, row_->bin);
  }
  // The three dates but the leading one.
  void dates() {
    // The date that leads the order is not repeated: letter E leaves sell-by and best-before here,
    // while L gives all three.
    if (shown.letter != 'E') date("expiry_date", row_->expiry_date);
    if (shown.letter != 'S') date("sell_by", row_->sell_by);
    if (shown.letter != 'B') date("best_before", row_->best_before);
  }
  int count() const { return n_; }

 private:
  stque_rec* row_;
  int n_ = 0;
};

// A null project counts as none, as does one blank over its 20 characters.
bool with_project(const BatchColumnChoice& c) { return c.project && !blank_text(c.project, 20); }

}  // namespace

int SetIssueBatchColumns(const BatchColumnChoice& choice, stque_rec* row) {
  // Must come before any column is added, because leading and dates read it, and the routines read
  // it again as rows are drawn. A later call replaces the choice for every column routine.
  shown = choice;
  Columns c(row);
  c.identity(choice);
  c.date("date_received", row->date_received);
  if (UsingDA0526()) c.routine("txn_time", 'S', 10, receipt_time);
  c.dates();
  c.text("source", 11, row->source);
  c.text("conformity", 21, row->certificate);
  c.number("br_free_qty", &row->qty_free, choice.decimals);
  // Typed as text although it is a quantity, because the routine delivers it already formatted.
  if (choice.allocated) c.routine("allocated", 'S', 8, allocated);
  if (with_project(choice)) c.routine("br_res_qty", 'S', 8, reserved);
  c.number("cost", &row->unit_cost, stock_settings.value_dec);
  c.text("inspected", 1, row->inspected);
  c.text("inspector", 5, row->inspector);
  c.date("inspection_date", row->inspection_date);
  // The status columns are added only while there is room, tested before up to five more. A serial
  // item with pallets, time, allocation and project reaches 19 columns: without a leading heading
  // 19 is below 20 and they follow, with one the limit is 19 and they are left out.
  if (StatusCodesApply(choice.stock) && c.count() < (BatchIndexHeading(choice.letter) ? 19 : 20)) {
    if (choice.held) {
      c.routine("held_flag", 'S', 1, held_flag);
      c.routine("held_reason", 'S', 10, held_reason);
    }
    c.routine("status_code", 'S', 10, status_code);
    if (choice.held) c.routine("held_reason_desc", 'S', 30, held_reason_desc);
    c.routine("status_desc", 'S', 30, status_desc);
  }
  return c.count();
}

int SetAllocationBatchColumns(const BatchColumnChoice& choice, stque_rec* row) {
  shown = choice;
  Columns c(row);
  c.identity(choice);
  // Items with serial numbers get no total; their extra serial number column takes its place in
  // the count.
  if (!serial(choice)) c.number("total_quantity", &row->qty_remaining, choice.decimals);
  c.number("br_free_qty", &row->qty_free, choice.decimals);
  if (with_project(choice)) c.routine("br_res_qty", 'S', 8, reserved);
  c.number("cost", &row->unit_cost, stock_settings.value_dec);
  c.date("date_received", row->date_received);
  c.dates();
  c.text("source", 11, row->source);
  c.text("conformity", 21, row->certificate);
  c.text("inspected", 1, row->inspected);
  c.date("inspection_date", row->inspection_date);
  c.text("inspector", 5, row->inspector);
  // No room test is made here: with pallets and a project the columns before this come to 17, and
  // the two status columns bring them to 19.
  if (StatusCodesApply(choice.stock)) {
    c.routine("status_code", 'S', 10, status_code);
    c.routine("status_desc", 'S', 30, status_desc);
  }
  return c.count();
}
