// Order header and order line reads of the picking-list program.
#include "src/despatch/picking/pick_reads.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/picking/pick_run.h"

// Reads order headers and lines into the run's shared row and extension buffers, so each read
// replaces what the one before it left there. Keys are padded with blanks to their full width, 10
// characters for a header and 14 for a line. Extensions are chosen with FXSelect just before the
// FileReadx that fetches them. Results come back as status codes, negative for failure.
int pick_read_header_x(pick_run& run, const char* mode, const char* order_no, int lock, bool with_postcode) {
  char key[sizeof run.header_row.order_no + 1];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  FXSelect(ophead_file, pick_extension::header_planning);
  if (with_postcode) FXSelect(ophead_file, pick_extension::header_postcode);
  // A read that did not succeed though the error code shows no failure is turned into a general
  // error, so that callers testing only for a negative status do not take the buffers as filled.
  if (FileReadx(ophead_file, -1, run.ophead_handle, mode, 1, key, lock, &run.header_row, &run.header_ext, 0,
                sizeof run.header_row, sizeof run.header_ext) != 1 &&
      *Geterrcode() >= 0)
    return dbstatus::error;
  return *Geterrcode();
}

int pick_read_header(pick_run& run, int mode, const char* order_no, int lock) {
  char key[sizeof run.header_row.order_no + 1];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  return ARead(run.ophead_handle, mode, key, 1, lock, &run.header_row, sizeof run.header_row);
}

int pick_read_header_walk(pick_run& run, const char* mode, const char* order_no, int lock) {
  if (UsingDA0746And0820()) return pick_read_header_x(run, mode, order_no, lock, false);
  // Any mode not starting with "N" becomes an exact read. This path does not touch run.header_ext,
  // which keeps whatever an earlier read put there.
  return pick_read_header(run, mode[0] == 'N' ? readmode::next : readmode::exact, order_no, lock);
}

int pick_read_line(pick_run& run, int handle, const char* mode, const char* key) {
  char line_key[opdet_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%-14.14s", key);
  if (UsingDA0746And0820()) FXSelect(opdet_file, pick_extension::line_planning);
  FXSelect(opdet_file, pick_extension::line_back_pick);
  if (FileReadx(opdet_file, -1, handle, mode, 1, line_key, lockflag::none, &run.line_row, &run.line_ext, 0,
                sizeof run.line_row, sizeof run.line_ext) != 1 &&
      *Geterrcode() >= 0)
    return dbstatus::error;
  return *Geterrcode();
}

bool pick_position(int handle, char* key, int key_no) {
  const int status = ARead(handle, readmode::exact, key, key_no, lockflag::none, nullptr, 0);
  // A missing key or the end of the table still counts as positioned; callers learn from their
  // next read whether a row follows.
  if (status >= 0 || status == dbstatus::missing || status == dbstatus::end_of_file) return true;
  dbi_failx(dbi_error_text());
  *Geterrcode() = status;
  return false;
}

std::string pick_order_number(const pick_run& run) {
  char number[sizeof run.header_row.order_no];
  std::snprintf(number, sizeof number, "%-10.10s", run.header_row.order_no);
  return number;
}
