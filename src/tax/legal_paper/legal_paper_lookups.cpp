// Look-up windows and checks of the legal-paper code tables.
#include "src/tax/legal_paper/legal_paper_lookups.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/browses/comment_browse.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Lets the user pick a legal-paper code from a window, or checks a given code by an exact read.
// Except for comments, a window binds its columns to a local row, runs the shared browse helper
// and copies the code out of that row only after F9, so a cancelled window leaves the caller's
// buffer alone. The windows of transit digits and use codes show parts of the operation code
// through callbacks; two of their filters rely on file-scope variables that must be set before the
// window opens.
constexpr int kUseCodeKey = 2;

// The messages and titles of the windows are the details screen's.
class LookupApp : public ScopedApp {
 public:
  LookupApp() : ScopedApp("ce", "ce_legal_paper_dets") {}
};

// The columns must already point into the row passed here, and the caller's LookupApp must be
// alive for the title's message. Gives 1 on F9, which the callers turn into -1.
template <typename Row>
int legal_paper_lookups_run_browse(int columns, int handle, const char* start, int key_length, int key_no, Row* row, const char* title) {
  BrTitle(fmsg(title, 0));
  char key[121];
  std::snprintf(key, sizeof key, "%s", start ? start : "");
  browse(columns, handle, key, key_length, key_no, reinterpret_cast<char*>(row), static_cast<int>(sizeof *row));
  return *Getfnkey() == fkey::accept;
}

// Any status but ok counts as not on file. The message context is set up only when the pop-up is
// wanted.
template <typename Row>
int exact_check(int handle, int key_no, const char* key_text, Row* row, int show, const char* message) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  if (ARead(handle, readmode::exact, key, key_no, lockflag::none, row, sizeof *row) == dbstatus::ok) return -1;
  if (show) {
    LookupApp app;
    fpopmsg(message, key_text, 0);
  }
  return 0;
}

// The first character of the row shown last, for the window of transit digits.
char last_digit = '\0';

// Compares neighbouring rows only, so the window must run in operation-code order: of "511", "512"
// and "611" it keeps the first and the third.
int first_of_its_digit(char* row) {
  const char digit = reinterpret_cast<const ceopcod_rec*>(row)->op_code[0];
  if (digit == last_digit) return 0;
  last_digit = digit;
  return 1;
}

// A filter is given nothing but the row, so lp_use_code_pick leaves the digit here for it.
char digit_wanted = '\0';

int of_the_digit(char* row) { return reinterpret_cast<const ceopcod_rec*>(row)->op_code[0] == digit_wanted; }

void digit_only(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.1s", reinterpret_cast<const ceopcod_rec*>(row)->op_code);
}

// Skips the transit digit: "511" shows as "11".
void use_code_only(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.2s", reinterpret_cast<const ceopcod_rec*>(row)->op_code + 1);
}

}  // namespace

int lp_op_code_browse(char* code, int handle) {
  LookupApp app;
  ceopcod_rec row{};
  int at = browse_column(1, "op_code", 3, row.op_code);
  at = browse_column(at, "description", 75, row.description);
  browse_column(at, "nature_of_op", 75, row.nature_of_op);
  // The first 3 counts the columns set up above and must change with them; the second is the key
  // length.
  if (!legal_paper_lookups_run_browse(3, handle, code, 3, 1, &row, "ce_op_codes")) return 0;
  std::snprintf(code, sizeof row.op_code, "%s", row.op_code);
  return -1;
}

int lp_op_code_check(int handle, const char* code, int show) {
  char key[4];
  // Pads to the key's width: "5" is looked up as "5" and two blanks.
  std::snprintf(key, sizeof key, "%-3.3s", code);
  ceopcod_rec row{};
  return exact_check(handle, 1, key, &row, show, "invalid_op_code");
}

int lp_transit_browse(char* digit, int handle) {
  LookupApp app;
  ceopcod_rec row{};
  // Without this, a digit left by an earlier window would hide the first row of a window that
  // starts with the same digit.
  last_digit = '\0';
  browse_column_fmt(1, "transit_code", 1, digit_only);
  BrSelrec(first_of_its_digit, 0);
  if (!legal_paper_lookups_run_browse(1, handle, digit, 1, 1, &row, "ce_tran_codes")) return 0;
  std::snprintf(digit, 2, "%.1s", row.op_code);
  return -1;
}

int lp_use_code_browse(char* use_code, int handle) {
  LookupApp app;
  ceopcod_rec row{};
  browse_column_fmt(1, "use_code", 2, use_code_only);
  // One use code can stand under several transit digits, as 11 in "511" and "611"; key 2 brings
  // these rows together.
  BrNodupl(2);
  if (!legal_paper_lookups_run_browse(1, handle, use_code, 2, kUseCodeKey, &row, "ce_use_codes")) return 0;
  std::snprintf(use_code, 3, "%.2s", row.op_code + 1);
  return -1;
}

int lp_use_code_check(int handle, const char* use_code, int show) {
  char key[3];
  std::snprintf(key, sizeof key, "%-2.2s", use_code);
  ceopcod_rec row{};
  return exact_check(handle, kUseCodeKey, key, &row, show, "invalid_use_code");
}

int lp_use_code_pick(char* use_code, const char* digit, int handle) {
  LookupApp app;
  ceopcod_rec row{};
  // Set before the browse, whose filter reads it. The window starts at the digit in key 1, and the
  // filter leaves out the codes of other digits.
  digit_wanted = digit ? digit[0] : '\0';
  browse_column_fmt(1, "use_code", 2, use_code_only);
  BrSelrec(of_the_digit, 0);
  char start[3];
  std::snprintf(start, sizeof start, "%.1s", digit ? digit : "");
  // A cancelled window returns with the function key untouched; only a choice clears it.
  if (!legal_paper_lookups_run_browse(1, handle, start, 1, 1, &row, "ce_use_codes")) return 0;
  std::snprintf(use_code, 3, "%.2s", row.op_code + 1);
  *Getfnkey() = fkey::none;
  return -1;
}

int lp_state_browse(char* state, int handle) {
  LookupApp app;
  cestate_rec row{};
  int at = browse_column(1, "statcode", 2, row.state_code);
  at = browse_column(at, "state_name", 30, row.state_name);
  at = browse_column(at, "ipi_tax", 3, row.ipi_taxop);
  browse_column(at, "icms_tax", 3, row.icms_taxop);
  if (!legal_paper_lookups_run_browse(4, handle, state, 2, 1, &row, "state_details")) return 0;
  std::snprintf(state, sizeof row.state_code, "%s", row.state_code);
  return -1;
}

int lp_state_check(int handle, const char* state, int show) {
  char key[3];
  std::snprintf(key, sizeof key, "%-2.2s", state);
  cestate_rec row{};
  return exact_check(handle, 1, key, &row, show, "invalid_state_code");
}

int lp_tax_op_browse(char* code, int handle) {
  LookupApp app;
  cetaxop_rec row{};
  int at = browse_column(1, "tax_op_code", 3, row.tax_op_code);
  at = browse_column(at, "description", 30, row.description);
  at = browse_column(at, "ipi_tax", 1, row.ipi_tax);
  at = browse_column(at, "icms_tax", 1, row.icms_tax);
  at = browse_column(at, "icms_a_code", 1, row.icms_a_code);
  at = browse_column(at, "icms_b_code", 1, row.icms_b_code);
  browse_column(at, "tax_op_exempt", 6, row.tax_op_exempt);
  if (!legal_paper_lookups_run_browse(7, handle, code, 3, 1, &row, "tax_op_codes")) return 0;
  std::snprintf(code, sizeof row.tax_op_code, "%s", row.tax_op_code);
  return -1;
}

int lp_tax_op_check(int handle, const char* code, int show) {
  char key[4];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cetaxop_rec row{};
  return exact_check(handle, 1, key, &row, show, "invalid_tax_op_code");
}

// Needs no LookupApp here, as comment_browse runs the whole window and fills the row.
int lp_comment_browse(char* code, int handle) {
  opcomm_rec row{};
  if (!comment_browse(handle, code, &row)) return 0;
  std::snprintf(code, sizeof row.comment_code, "%s", row.comment_code);
  return 1;
}
