// Ship history rows and the ship-form counter of a printed ship note.
#include "src/despatch/notes/ship/ship_history.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/fields.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/ship_form_counter.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/notes/ship/ship_history_row.h"
#include "src/despatch/notes/ship/ship_note_number.h"
#include "src/despatch/picking/pick_locked_read.h"

namespace {

// Form numbers wrap after the highest ship-note number.
constexpr double form_number_span = ship_note_number_max + 1;

void fill_forms(stshist_rec& row, const std::string& department, double* ship_form, int pages) {
  if (*ship_form == -1) {
    std::snprintf(row.first_form, sizeof row.first_form, "%-12.12s", department.c_str());
    return;
  }
  std::snprintf(row.first_form, sizeof row.first_form, "%-2.2s%010.0f", department.c_str(), *ship_form);
  double last = *ship_form + (pages > 0 ? pages : 1) - 1;
  if (last > ship_note_number_max) last -= form_number_span;
  std::snprintf(row.last_form, sizeof row.last_form, "%010.0f", last);
  *ship_form = last;
}

void fill_details(stshist_rec& row, const ophead_rec& header, const std::string& department) {
  std::snprintf(row.document_ref, sizeof row.document_ref, "OP%-10.10s", header.order_no);
  std::snprintf(row.superseded, sizeof row.superseded, "N");
  row.printed_on = static_cast<std::int32_t>(datchk(Getsysdate()));
  char despatched[sizeof header.date_despatched + 1] = "";
  std::memcpy(despatched, header.date_despatched, sizeof header.date_despatched);
  row.despatch_date = static_cast<std::int32_t>(datchk(despatched));
  copy_text(row.customer, header.customer);
  copy_text(row.name, header.address[0]);
  for (int i = 0; i < 3; ++i) copy_text(row.shippers[i], header.customer_codes[i + 1]);
  copy_text(row.delivery_method, header.delmeth_code);
  copy_text(row.delivery_reason, header.customer_codes[0]);
  row.packages = header.shipping_figure;
  row.shipment_weight = header.shipping_amount;
  std::snprintf(row.department, sizeof row.department, "%s", department.c_str());
}

void history_key(char (&key)[16], const std::string& department, const ophead_rec& header, int sequence) {
  fill_fixed_field(key, sizeof key, "%-2.2s%10.10s%3d", department.c_str(), header.shipno, sequence);
}

// Marks the row of the key superseded; false when it cannot be read.
bool mark_superseded(int handle, const char (&key)[16]) {
  stshist_rec earlier{};
  char read_key[sizeof key];
  std::memcpy(read_key, key, sizeof key);
  // Inside the order's transaction nobody is asked: a row another user
  // holds is waited for within the run's bound, past which the order's rows
  // are rolled back and the run ends.
  const int status =
      pick_read_locked(handle, readmode::exact, read_key, 1, &earlier, sizeof earlier, "shiphist_rec_lock");
  if (status < 0) {
    (void)row_read(status, "a ship history row");  // a row gone meanwhile has no flag to set
    return false;
  }
  std::snprintf(earlier.superseded, sizeof earlier.superseded, "Y");
  const bool rewritten = row_changed(ARewrite(handle, &earlier, sizeof earlier, 1), "a ship history row");
  dbi_unlock(handle, 0);
  return rewritten;
}

}  // namespace

bool write_ship_history(const ophead_rec& header, const char* department, double* ship_form, int pages) {
  const std::string dept = std::string(department ? department : "").substr(0, 2);
  stshist_rec row{};
  fill_forms(row, dept, ship_form, pages);
  fill_details(row, header, dept);
  const bool numbered = !blank_text(header.shipno, sizeof header.shipno);
  if (!numbered) {
    const std::string order(header.order_no, strnlen(header.order_no, sizeof header.order_no));
    tell_after_transaction("ship_history_no_number", order.c_str(), 0);
  }
  const int handle = numbered ? FileHandle(stshist_file, 0) : -1;
  if (numbered && handle < 0) (void)row_changed(StatusAfter(false), "the ship history");
  bool written = false;
  for (int sequence = 1; handle >= 0 && sequence <= ship_history_max_sequence; ++sequence) {
    history_key(row.history_key, dept, header, sequence);
    const int status = AWrite(handle, &row, sizeof row, 0);
    if (status >= 0) {
      written = true;
      break;
    }
    if (status != dbstatus::duplicate) {
      (void)row_changed(status, "a ship history row");
      break;
    }
    if (!mark_superseded(handle, row.history_key)) break;
  }
  // The forms were printed whether or not the history row could be kept.
  if (*ship_form != -1) {
    char last[16];
    std::snprintf(last, sizeof last, "%010.0f", *ship_form);
    if (!ship_form_counter_set(dept.c_str(), last)) {
      // The next printing would use these forms again: the document fails
      // (or, with none open, the operator is told).
      if (dbi_in_transaction())
        document_failed(fmsg("ship_form_not_stored", last, dept.c_str(), nullptr));
      else
        tell_after_transaction("ship_form_not_stored", last, dept.c_str(), 0);
    }
  }
  return written;
}

double ship_form_after(double last_form) { return last_form + 1 > ship_note_number_max ? 0 : last_form + 1; }
