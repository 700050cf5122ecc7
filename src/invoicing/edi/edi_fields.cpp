// Small helpers of the EDI invoice rows.
#include "src/invoicing/edi/edi_fields.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/edi/edi_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"

// Brings order header values into the fixed forms that the EDI tables are keyed and filled with,
// and reads two of those tables by them. The partner read takes the account picked by the run's
// setting; the head read takes the order key and leaves the row locked when it succeeds. The
// caller tests the result before using the row.
std::string eo_ddmmyy(std::string_view date) {
  while (!date.empty() && (date.back() == ' ' || date.back() == '\0')) date.remove_suffix(1);
  // Only the length and the two slashes are tested, not the digits: "05/03/24" gives "050324".
  if (date.size() == 8 && date[2] == '/' && date[5] == '/')
    return std::string(date.substr(0, 2)) + std::string(date.substr(3, 2)) + std::string(date.substr(6, 2));
  if (date.size() == 6) return std::string(date);
  return "";
}

std::string eo_order_key(std::string_view order_no) {
  char key[eo_order_key_length + 1];
  // A view need not end with a zero, so the number is cut at its first zero, if it has one, and
  // copied for snprintf.
  const std::string number(order_no.substr(0, order_no.find('\0')));
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  return key;
}

std::string eo_partner_account(const invoice_run& run) {
  const ophead_rec& h = run.head;
  if (std::strcmp(run.eo_inv_ref, "INVOICE") == 0) return std::string(row_text(h.customer_inv));
  if (std::strcmp(run.eo_inv_ref, "GROUP") == 0) return std::string(row_text(h.customer_grp));
  return std::string(row_text(h.customer_stat));
}

bool eo_static_read(const invoice_run& run, eo_static_row* row) {
  if (!run.eo_static_ok || run.h_eostatic < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-9.9s", eo_partner_account(run).c_str());
  const int status = ARead(run.h_eostatic, 1, key, 1, 0, row, sizeof *row);
  // No partner row: no EDI partner. A read that failed is not that.
  if (status < 0) row_read(status, ("the EDI partner row " + std::string(key)).c_str());
  return status >= 0;
}

int eo_head_read_locked(invoice_run& run, eo_head_row& row) {
  const std::string key_text = eo_order_key(run.head.order_no);
  dbi_unlock(run.h_eo_head, 0);
  LockWait wait(std::string("EDI head ") + key_text);
  int status;
  do {
    char key[121];
    // The key is built afresh for each attempt, so nothing that a read leaves in the buffer
    // reaches the next one. Only -8 repeats the read; when the wait gives up, -8 is returned.
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    status = ARead(run.h_eo_head, 1, key, 1, 1, &row, sizeof row);
  } while (status == -8 && wait.again());
  return status;
}
