// The analysis file of the current ledger: choosing the ledger, opening
// (and creating) its file, the key of an analysis line, and reading,
// storing and deleting rows through the file's handle.
#pragma once

#include "src/pricing/analysis/analysis_tables.h"

// The ledgers, by the first letter of a ledger name: "s" sales, "p"
// purchase, any other the nominal ledger.
inline constexpr int analysis_nominal = 0;
inline constexpr int analysis_sales = 1;
inline constexpr int analysis_purchase = 2;

// Actions of analysis_file.
inline constexpr int analysis_open = 1;    // the value is the open mode; the handle
inline constexpr int analysis_close = 2;   // -1
inline constexpr int analysis_adopt = 4;   // the value becomes the handle
inline constexpr int analysis_ledger = 99; // the ledger index

// A non-blank ledger name makes its ledger current; then the action (any
// other action returns the current handle, -1 while closed).
int analysis_file(const char* ledger, int action, int value);

// A routine's use of a ledger's analysis file: made current and opened in
// the mode (created when missing), and closed again at the end when it was
// opened for this use; a negative handle when it cannot be opened.
class AnalysisFileUse {
 public:
  AnalysisFileUse(const char* ledger, int mode) : opened_here_(analysis_file(ledger, 0, 0) < 0) {
    handle_ = analysis_file(ledger, analysis_open, mode);
    ledger_ = analysis_file(nullptr, analysis_ledger, 0);
  }
  ~AnalysisFileUse() {
    if (opened_here_ && handle_ >= 0 && analysis_file(nullptr, analysis_ledger, 0) == ledger_)
      analysis_file(nullptr, analysis_close, 0);
  }
  AnalysisFileUse(const AnalysisFileUse&) = delete;
  AnalysisFileUse& operator=(const AnalysisFileUse&) = delete;
  int handle() const { return handle_; }

 private:
  bool opened_here_;
  int handle_ = -1;
  int ledger_ = analysis_nominal;
};
// "%-10.10s%-10.10s%4d" of the key parts and the line number; the text
// lives until the next call.
const char* analysis_key(const char* first_part, const char* second_part, int line_number);
// The nominal ledger's data directory: that of the company the nominal
// ledger posts to when one is held, else the company's own.
const char* nl_analysis_directory();

// The codes of the analysis line (10 characters and an end byte each; blank
// when there is no row): 1 found, 0 not. A file that cannot be read ends the
// run naming it: a posting never takes it for a line without codes.
int analysis_codes_read(const char* key, char* code1, char* code2, char* code3);
// Action "2" sets the codes of the line (writing the row when it is new),
// "3" deletes the line's row: 1 done, 0 failed.
int analysis_codes_store(const char* key, const char* code1, const char* code2, const char* code3,
                         const char* action);
// The row of the key, with a lock when asked: true when found.
bool analysis_row_read(const char* key, int lock, analysis_row* row);
// The row of the key under its lock: the read's status (dbstatus::locked
// when another user holds it). Without an operator a held row is waited for
// within the bound; at a terminal the caller tells the operator at once.
int analysis_row_take(const char* key, analysis_row* row);
// Action "1" writes the row new, "2" rewrites the current row, "3" deletes
// it: true when the status is not negative.
bool analysis_row_store(const analysis_row* row, const char* action);

// Removes the rows of one document (its two key parts) together; without a
// second part, every row of the first part (all pages of a journal).
void analysis_rows_delete(const char* first_part, const char* second_part);
// Removes the sales analysis rows whose customer and invoice have no row
// (columns "customer" and "item", else the first two of the table's first
// key) in the table of the handle.
void sales_analysis_orphans_delete(int table_handle);
