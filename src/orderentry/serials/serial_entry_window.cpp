// The serial-number window of a pick confirmation.
#include "src/orderentry/serials/serial_entry_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/serial_rows.h"
#include "src/orderentry/serials/serial_checks.h"
#include "src/orderentry/serials/serial_entry_list.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/traced/serial_entry.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/row_walk.h"

namespace {

// Carries an order's serial numbers from the list to the screen and back, then into the stored
// rows. serial_entry_window builds the list, gives it to the page loop of serial_entry_pages and
// stores only when that loop returns 1. In the loop serial_page_show copies one page into the
// arrays and binds them as fields; after a key, serial_page_take writes the arrays back before the
// key is acted on. Paging, range filling and the checks therefore work on what was just typed.
// Storing erases the order's rows and writes the assigned ones in one transaction.
constexpr const char* form = "serial_entry";

void initial_warehouse(char (&warehouse)[3]) {
  char text[32] = "";
  getinitval(form, "warehouse", text, sizeof text);
  std::snprintf(warehouse, sizeof warehouse, "%.2s", text);
}

// The limits are inclusive, so 1 to 15 gives 15 rows. The cap keeps row indexes inside the
// serial_page arrays, which hold no more than that.
int rows_a_page() {
  int low = 1, high = 1;
  arraylim(form, "product", &low, &high);
  return std::min(high - low + 1, serial_page_rows_max);
}

// Visits the records of the page with their rows; a record that cannot be
// read shows "no_serial" and ends the visit.
template <class Visit>
void each_page_record(LinkedList* list, int page, int rows, int total, Visit visit) {
  // The last page may be short: with 23 records and 10 rows, page 2 has min(10, 3) = 3. A page
  // past the end gives a count of zero or less and visits nothing.
  const int count = std::min(rows, total - page * rows);
  for (int row = 0; row < count; ++row) {
    serial_entry_rec record{};
    if (!serial_record_read(list, page * rows + row, &record)) {
      fpopmsg("no_serial", 0);
      return;
    }
    visit(row, record);
  }
}

}  // namespace

void serial_page_number(int page, int pages) {
  char from[12], of[12];
  std::snprintf(from, sizeof from, "%d", page + 1);
  std::snprintf(of, sizeof of, "%d", pages);
  putfield(form, "page", fmsg("page_no", from, of), 0);
}

// Binds three fields a row in the order warehouse, product, serial, so the row with index 2 has
// fields 7, 8 and 9. serial_range_fill depends on this order to find the row from a field number.
// The fields point into arrays, which must stay alive while they are being read.
int serial_page_show(LinkedList* list, int page, int rows, int total, serial_page* arrays) {
  useform(form);
  clearsub(form, "warehouse");
  clearsub(form, "product");
  clearsub(form, "serial");
  char start_warehouse[3];
  initial_warehouse(start_warehouse);
  int bound = 0;
  each_page_record(list, page, rows, total, [&](int row, const serial_entry_rec& record) {
    std::snprintf(arrays->warehouse[row], 3, "%.2s", record.wh_product);
    // The product starts after the two warehouse characters. A blank record has an empty text, and
    // the minimum keeps the pointer on its terminator instead of moving past it.
    std::snprintf(arrays->product[row], 21, "%.20s",
                  record.wh_product + std::min<std::size_t>(2, std::strlen(record.wh_product)));
    std::snprintf(arrays->serial_no[row], 21, "%s", record.serial_no);
    if (arrays->warehouse[row][0] == '\0' || std::strcmp(arrays->warehouse[row], "  ") == 0)
      std::snprintf(arrays->warehouse[row], 3, "%s", start_warehouse);
    AccessScreen(bindkind::input, nullptr, nullptr, ++bound, "warehouse", row + 1, arrays->warehouse[row], "S2", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++bound, "product", row + 1, arrays->product[row], "S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++bound, "serial", row + 1, arrays->serial_no[row], "S20", 0, 0);
  });
  newput(bound);
  return bound;
}

// A record goes back to entered only when its product or number differs from the list, so an
// untouched row stays stored and an accepted duplicate stays accepted. The warehouse and product
// are joined into the stock key first, because the list holds them in that form.
void serial_page_take(LinkedList* list, int page, int rows, int total, const serial_page* arrays) {
  each_page_record(list, page, rows, total, [&](int row, serial_entry_rec record) {
    char wh_product[23];
    set_stock_key(wh_product, arrays->warehouse[row], arrays->product[row]);
    if (std::strcmp(wh_product, record.wh_product) != 0 || std::strcmp(arrays->serial_no[row], record.serial_no) != 0)
      record.state = serial_state::entered;
    std::memcpy(record.wh_product, wh_product, sizeof record.wh_product);
    std::snprintf(record.serial_no, sizeof record.serial_no, "%s", arrays->serial_no[row]);
    list_rewrite(list, &record);
  });
}

// Works out the record from the field number. With 10 rows, 23 records, page 1 and field 8, row is
// (8 + 2) / 3 = 3, first is 12 and room is 23 - 13 + 1 = 11, the records 12 to 22. The room is
// also capped at the slots available.
void serial_range_fill(LinkedList* list, int page, int rows, int total, int field) {
  const int row = (field + 2) / 3;
  const int first = page * rows + row - 1;
  const int room = std::min(total - (page * rows + row) + 1, kSerialLines);
  if (room <= 0) return;
  // The module and program are copied before setapp changes them, so that they can be set again
  // once the range has been entered.
  const std::string module = Get_module(), program = Getc_appid();
  setapp("st", "lifo_fifo", 10);
  SerialLines slots{};
  char format[21] = "";
  const int count = std::min(SerialRangeEntry(kSerialLines, room, slots, format, true), room);
  setapp(module.c_str(), program.c_str(), 10);
  serial_entry_rec record{};
  if (!serial_record_read(list, first, &record)) {
    fpopmsg("no_serial", 0);
    return;
  }
  // The first row's warehouse and product are kept apart because the loop reads later records into
  // the same variable; each filled row receives them. An empty slot leaves its record as it was.
  char wh_product[23];
  std::memcpy(wh_product, record.wh_product, sizeof wh_product);
  for (int slot = 0; slot < count && serial_record_read(list, first + slot, &record); ++slot) {
    if (slots[slot][0] == '\0') continue;
    std::memcpy(record.wh_product, wh_product, sizeof record.wh_product);
    // Kept without trailing blanks, as a typed number is: the duplicate
    // tests compare the numbers as they stand.
    std::snprintf(record.serial_no, sizeof record.serial_no, "%.20s",
                  trimmed_right(std::string(slots[slot], strnlen(slots[slot], sizeof slots[slot]))).c_str());
    list_rewrite(list, &record);
  }
}

int serial_entry_pages(LinkedList* list, int total, int loaded, const char* order_no) {
  const int rows = rows_a_page();
  // Rounds up, with at least one page: 23 records at 10 rows give 3 pages, 20 give 2 and none
  // gives 1.
  const int pages = total / rows + (total % rows != 0 || total / rows == 0 ? 1 : 0);
  serial_page arrays{};
  // With no stored rows, the starting warehouse is written into the records of all pages at once,
  // so pages the operator never opens carry it too.
  if (loaded == 0) {
    char start_warehouse[3];
    initial_warehouse(start_warehouse);
    for (int page = 0; page < pages; ++page) {
      for (int row = 0; row < rows; ++row) {
        std::snprintf(arrays.warehouse[row], 3, "%s", start_warehouse);
        arrays.product[row][0] = arrays.serial_no[row][0] = '\0';
      }
      serial_page_take(list, page, rows, total, &arrays);
    }
  }
  int page = 0, field = 1;
  for (;;) {
    serial_page_number(page, pages);
    const int bound = serial_page_show(list, page, rows, total, &arrays);
    fkeys(fmsg("list_134679", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f4, 1, fkey::f6, 1, fkey::f7, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GET", "opserial", __LINE__);
    get(bound, field, 1);
    setkeys(0);
    const int key = *Getfnkey();
    // The field is kept at 1 or more because it is both the place where input resumes and the base
    // of the row calculation for a range.
    field = std::max(1, *Getfieldnum());
    serial_page_take(list, page, rows, total, &arrays);
    switch (key) {
      case fkey::abandon:
        return 0;
      case fkey::f3:
        page = 0, field = 1;
        break;
      case fkey::f4:
        serial_range_fill(list, page, rows, total, field);
        break;
      case fkey::f6:
        if (page + 1 < pages)
          ++page, field = 1;
        else
          fpopmsg("no_more_pages", 0);
        break;
      case fkey::f7:
        page = std::max(0, page - 1), field = 1;
        break;
      case fkey::accept:
        // A refused check stays in the loop: the page is shown again from the list with the
        // entries kept.
        if (serial_entry_check(list, order_no) == 9) return 1;
        break;
      default:
        bell();
        break;
    }
  }
}

namespace {

// The next row of the walk from key, under its lock. A row another user
// holds is waited for up to the bound; past it the wait fails the
// transaction, and the locked status is the answer.
int next_row_locked(int handle, char (&key)[121], opserial_rec* row, LockWait* wait) {
  // The key is saved because a read may change it. After a wait it is put back and the walk placed
  // again, so the locked row is tried again and not passed over.
  char from[121];
  std::memcpy(from, key, sizeof from);
  for (;;) {
    const int read = ARead(handle, 2, key, 1, 1, row, sizeof *row);
    if (read != dbstatus::locked || !wait->again()) return read;
    std::memcpy(key, from, sizeof from);
    if (!walk_placed(handle, key)) return *Geterrcode();
  }
}

}  // namespace

// Erases first and inserts afterwards, with status as the gate: once it is negative, neither loop
// goes on and the transaction is not committed as a success.
void serial_rows_store(LinkedList* list, const char* order_no) {
  const int handle = FileHandle(opserial_file, serial_instance);
  char order[11];
  // Padded to the full 10 characters, so the comparison below matches whole order numbers and
  // stops at the next order's rows.
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  // The order's rows are replaced as a whole or not at all.
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return;
  }
  LockWait wait("serial numbers of " + trimmed_right(order));
  int status = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  if (!walk_placed(handle, key)) status = *Geterrcode();
  opserial_rec row{};
  int read = 0;
  while (status >= 0 && (read = next_row_locked(handle, key, &row, &wait)) >= 0 &&
         std::strncmp(row.key, order, 10) == 0) {
    if ((status = AErase(handle)) < 0) break;
    // The walk is placed again from the key of the row just erased, so that the next read carries
    // on from there.
    std::snprintf(key, sizeof key, "%s", row.key);
    if (!walk_placed(handle, key)) status = *Geterrcode();
  }
  // Running out of rows is the normal end of the erasing; another negative read becomes the status
  // and prevents the inserts.
  if (status >= 0 && read < 0 && read != dbstatus::end_of_file && read != dbstatus::missing) status = read;
  serial_entry_rec record{};
  // Relies on sequences without gaps, since the first missing number ends the loop. Records
  // without a line key belong to no line and are not written.
  for (int n = 0; status >= 0 && serial_record_read(list, n, &record); ++n) {
    if (record.line_key[0] == '\0' || record.line_key[0] == ' ') continue;
    opserial_rec stored{};
    std::snprintf(stored.key, sizeof stored.key, "%s", record.line_key);
    std::snprintf(stored.serial_no, sizeof stored.serial_no, "%s", record.serial_no);
    status = AWrite(handle, &stored, sizeof stored, 0);
  }
  dbi_unlock(handle, 0);
  if (status == dbstatus::locked && dbi_failedx()) {
    // Held past the wait: nothing is replaced, and the operator is told.
    if (dbi_commitx() < 0) entry_document_refused(order_no);
    return;
  }
  if (status < 0) {
    dbi_abortx();
    oi_system_error(status);
    return;
  }
  if (dbi_commitx() < 0) oi_system_error(dbstatus::error);
}

// The list is created before it is built, and the form and the list are released on every outcome,
// including an unreadable order or one that needs no numbers.
void serial_entry_window(const char* order_no) {
  LinkedList list{};
  serial_list_create(&list);
  openform(form);
  int loaded = 0;
  const int total = serial_list_build(order_no, &list, &loaded);
  if (total < 0)
    fpopmsg("serials_unread", field_text(order_no, 10).c_str(), std::to_string(*Geterrcode()).c_str(), 0);
  else if (total == 0)
    fpopmsg("no_serial", 0);
  else if (serial_entry_pages(&list, total, loaded, order_no))
    serial_rows_store(&list, order_no);
  closform(form);
  list_free(&list);
}
