// The checks of the serial numbers entered for an order.
#include "src/orderentry/serials/serial_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/serial_rows.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/stock/traced/serial_counter.h"
#include "src/orderentry/row_walk.h"

namespace {

// Checks the serial numbers held in a list against the order's lines, the stored numbers and the
// queue memos. The entry check walks the lines, the line check assigns list entries to each line,
// and the number check judges each entry's blank, format and duplicate rules by system keys. The
// searches for duplicates answer 0 for none and 1 for unreadable rows, with the status in the
// shared error code. The list is shared state: searching it moves its position, which matters
// before a rewrite. The blank check stands apart and builds its own list.
constexpr int opmem_file = 46;
// Where the serial number starts in a memo row; up to 21 bytes are read from there.
constexpr int memo_serial = 108;

// An empty text counts as blank too.
bool serial_checks_blank_text(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

std::string key_value(const char* name) {
  const char* value = SysKeyValue(name, "00");
  return value ? value : "";
}

// A refusal shown until the operator presses Enter.
template <class... Lines>
void serial_checks_refuse(Lines... lines) {
  allowkey(fkey::confirm, 0);
  poplist(lines..., fmsg("press_label", getlabel(fkey::confirm)), nullptr);
}

// The entry is looked up by its sequence to make it the list's current one, which the rewrite then
// replaces. What is read into current is not used, and an unknown sequence changes nothing.
void rewrite_record(LinkedList* list, const serial_entry_rec& record) {
  serial_entry_rec current{};
  char key[8];
  std::snprintf(key, sizeof key, "%.6s", record.sequence);
  if (list_read(list, "D", 0, key, &current)) list_rewrite(list, &record);
}

// The order's lines or stored numbers could not all be read: nothing is
// checked against a part of them.
void serials_unread_refusal(const char* order_no) {
  const std::string status = std::to_string(*Geterrcode());
  serial_checks_refuse(fmsg("serials_unread", field_text(order_no, 10).c_str(), status.c_str()));
}

}  // namespace

int serial_repeated_in_list(LinkedList* list, const serial_entry_rec& record) {
  serial_entry_rec other{};
  for (int n = 0; serial_record_read(list, n, &other); ++n) {
    // The sequence tells entries apart, so an entry is never compared with itself.
    if (std::strcmp(other.sequence, record.sequence) == 0) continue;
    if (std::strcmp(other.serial_no, record.serial_no) != 0) continue;
    if (serial_checks_blank_text(other.wh_product)) continue;
    // A duplicate the operator has already accepted does not count against another entry.
    if (other.state == serial_state::duplicate) continue;
    return std::strcmp(other.wh_product, record.wh_product) == 0 ? 2 : 0;
  }
  return 0;
}

// Walks the stored rows with this number by key 2, first an exact read, then the following ones. A
// row counts only when its line belongs to another order and has the same warehouse and product.
// Answers -1 when found.
int serial_on_other_order(const char* wh_product, const char* serial_no, const opdet_rec& line) {
  const int handle = FileHandle(opserial_file, serial_instance);
  const int line_handle = FileHandle(opdet_file, other_line_instance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", serial_no);
  opserial_rec row{};
  int mode = 1;
  int status;
  while ((status = ARead(handle, mode, key, 2, 0, &row, sizeof row)) >= 0 &&
         std::strcmp(row.serial_no, serial_no) == 0) {
    mode = 2;
    char line_key[121];
    // The first 14 characters of a serial row's key are order and line number, which is the key of
    // its order line.
    std::snprintf(line_key, sizeof line_key, "%-14.14s", row.key);
    opdet_rec other{};
    if (const int read = ARead(line_handle, 1, line_key, 1, 0, &other, sizeof other); read < 0) {
      // A stored number whose line no longer exists is passed over; a read that truly failed ends
      // the search, since the rest could hide a duplicate.
      if (!read_failed(read)) continue;
      *Geterrcode() = read;
      return 1;
    }
    char other_wh_product[23];
    line_wh_product(other, other_wh_product);
    if (std::strncmp(other.order_no, line.order_no, 10) != 0 && std::strcmp(other_wh_product, wh_product) == 0)
      return -1;
  }
  if (!read_failed(status)) return 0;
  *Geterrcode() = status;
  return 1;
}

// Reads the memo rows that start with the 22 characters of warehouse and product. Both numbers are
// compared without trailing blanks, as the row field may be padded. Answers -1 when found.
int serial_in_queue_memo(const char* wh_product, const char* serial_no) {
  const int handle = FileHandle(opmem_file, 1);
  char key[121];
  std::snprintf(key, sizeof key, "%.22s", wh_product);
  if (!walk_placed(handle, key)) return 1;
  char row[204];
  int status;
  while ((status = ARead(handle, 2, key, 1, 0, row, sizeof row)) >= 0 && std::strncmp(row, wh_product, 22) == 0)
    if (trimmed_right(std::string(row + memo_serial, strnlen(row + memo_serial, 21))) == trimmed_right(serial_no))
      return -1;
  if (!read_failed(status)) return 0;
  *Geterrcode() = status;
  return 1;
}

// Without an output file the log entry is dropped silently, and the accepted duplicate stands. The
// clock is read first because the date is printed.
void serial_duplicate_log(const serial_entry_rec& record, const opdet_rec& line) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  if (!log) return;
  char order[11], line_no[5];
  std::snprintf(order, sizeof order, "%-10.10s", line.order_no);
  std::snprintf(line_no, sizeof line_no, "%.4s", line.lineno);
  useprint("sys_form", log);
  printfld("serial_duplicate", "serial_no", record.serial_no, "product", record.wh_product, "order_no", order,
           "order_line", line_no, "date", Getsysdate(), 0);
  endprint("sys_form");
  sysclose(log);
}

// Answers -1 when the number may stand and 0 when it is refused. A blank number is settled at once
// and never reaches the format and duplicate checks. "NO" refuses every blank, and a setting other
// than "NO" and "YES" accepts them.
int serial_number_check(LinkedList* list, const char* wh_product, serial_entry_rec* record, const opdet_rec& line) {
  if (serial_checks_blank_text(record->serial_no)) {
    const std::string blanks = key_value("OPSNBLANK");
    const bool refused =
        blanks == "NO" || (blanks == "YES" && serial_repeated_in_list(list, *record) != 0);
    if (refused) {
      serial_checks_refuse(fmsg("serial_blank", wh_product));
      return 0;
    }
    return -1;
  }
  char format[21];
  std::snprintf(format, sizeof format, "%-20.20s", key_value("STSNFORMAT").c_str());
  // A number of the wrong format is not refused outright: the operator may accept it, and the
  // duplicate check still follows.
  if (SerialMatchesFormat(format, key_value("STSNCHAR").c_str(), record->serial_no) != 0) {
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("serial_format", record->serial_no), fmsg("serial_product", record->wh_product),
                fmsg("list_19c", 0), nullptr) != fkey::accept)
      return 0;
  }
  const std::string duplicates = key_value("OPSNDUPLIC");
  // When duplicates are allowed, or the key is empty, none of the searches is run.
  if (SysKeyYes("OPSNDUPLIC", "00") || serial_checks_blank_text(duplicates.c_str())) return -1;
  // The list in memory is searched first, and each file search runs only while nothing has been
  // found before it.
  int elsewhere = serial_repeated_in_list(list, *record) != 0 ? -1 : 0;
  if (elsewhere == 0) elsewhere = serial_on_other_order(wh_product, record->serial_no, line);
  if (elsewhere == 0) elsewhere = serial_in_queue_memo(wh_product, record->serial_no);
  // Numbers already stored and duplicates already accepted are not questioned again. This comes
  // before the test for unreadable rows, so those pass even then.
  if (elsewhere == 0 || record->state == serial_state::stored || record->state == serial_state::duplicate) return -1;
  // Rows that cannot be read clear no number, and make it no duplicate
  // for the operator to accept either.
  if (elsewhere == 1) {
    const std::string status = std::to_string(*Geterrcode());
    serial_checks_refuse(fmsg("serial_unchecked", record->serial_no, status.c_str()),
                         fmsg("serial_product", record->wh_product));
    return 0;
  }
  if (duplicates == "FORBIDDEN") {
    serial_checks_refuse(fmsg("serial_duplicate", record->serial_no), fmsg("serial_product", record->wh_product));
    return 0;
  }
  allowkey(fkey::abandon, fkey::accept, 0);
  if (poplist(fmsg("serial_duplicate", record->serial_no), fmsg("serial_product", record->wh_product),
              fmsg("list_19", 0), nullptr) != fkey::accept)
    return 0;
  // The state goes into the list before the log is written, so the next check of the same entry
  // does not ask again.
  record->state = serial_state::duplicate;
  rewrite_record(list, *record);
  serial_duplicate_log(*record, line);
  return -1;
}

// Gives the line as many of its product's entries as it needs by writing the line's key into them.
// The surplus stays unassigned for another line of the same product. Fewer entries than needed
// pass here.
int serial_line_check(LinkedList* list, const opdet_rec& line) {
  const int need = serial_need(line);
  char wh_product[23];
  line_wh_product(line, wh_product);
  int count = 0;
  serial_entry_rec record{};
  for (int n = 0; serial_record_read(list, n, &record); ++n) {
    if (std::strcmp(record.wh_product, wh_product) != 0) continue;
    // Order and line number are compared together as 14 characters from order_no on. An entry that
    // already belongs to another line is left alone.
    if (!serial_checks_blank_text(record.line_key) && std::strncmp(record.line_key, line.order_no, 14) != 0) continue;
    if (!serial_number_check(list, wh_product, &record, line)) return 0;
    // One entry beyond the need is enough to know there is a surplus, so count ends at need + 1 at
    // the most.
    if (++count > need) break;
    // The number check may have searched the list and moved its position. Reading entry n again
    // makes it current, so the rewrite hits the right entry.
    serial_record_read(list, n, &record);
    char line_key[32];
    // Order "000123", padded to ten, with line "0001" and count 3 gives "000123    0001000003", 20
    // characters. The remainder keeps the sequence within six digits.
    std::snprintf(line_key, sizeof line_key, "%-14.14s%06d", line.order_no, count % 1000000);
    std::memcpy(record.line_key, line_key, sizeof record.line_key);
    list_rewrite(list, &record);
  }
  if (count <= need) return -1;
  // A surplus may belong to other lines of the same product, so the needs of the whole order are
  // added up. With needs of 2 and 3 and five entries, the first line stops at 3, which is within 5
  // and passes.
  int product_need = 0;
  // A second instance of the line file is used because the caller is still walking the order
  // through the first one and would lose its place.
  each_order_line(other_line_instance, line.order_no, [&](const opdet_rec& other) {
    char other_wh_product[23];
    line_wh_product(other, other_wh_product);
    if (serial_tracked(other) && std::strcmp(other_wh_product, wh_product) == 0) product_need += serial_need(other);
    return true;
  });
  if (count <= product_need) return -1;
  char required[12], entered[12];
  std::snprintf(required, sizeof required, "%d", product_need);
  std::snprintf(entered, sizeof entered, "%d", count);
  serial_checks_refuse(fmsg("product_invalid", wh_product), fmsg("required_qty", required, entered));
  return 0;
}

// Works in three passes: line keys cleared, entries assigned line by line, then leftovers looked
// for. Answers 9 when everything passed and 0 after a refusal has been shown.
int serial_entry_check(LinkedList* list, const char* order_no) {
  serial_entry_rec record{};
  for (int n = 0; serial_record_read(list, n, &record); ++n) {
    // Keys of an earlier check would tie entries to lines that may have changed since, so the
    // assignment starts afresh.
    std::memset(record.line_key, 0, sizeof record.line_key);
    list_rewrite(list, &record);
  }
  bool passed = true;
  const bool walked = each_order_line(order_line_instance, order_no, [&](const opdet_rec& line) {
    if (serial_tracked(line) && !serial_line_check(list, line)) passed = false;
    return passed;
  });
  // Tested before the walk's own result, because the refusal was already shown by the line check.
  if (!passed) return 0;
  if (!walked) {
    serials_unread_refusal(order_no);
    return 0;
  }
  for (int n = 0; serial_record_read(list, n, &record); ++n) {
    // The product starts after the two warehouse characters. Entries without one are ignored; an
    // entry with a product but no line key was claimed by no line of the order.
    if (serial_checks_blank_text(record.wh_product + 2) || !serial_checks_blank_text(record.line_key)) continue;
    serial_checks_refuse(fmsg("no_product", record.wh_product));
    return 0;
  }
  return 9;
}

namespace {

// "OPSNBLANK" "YES": within each warehouse and product the numbers are all
// blank or all filled.
bool blanks_consistent(LinkedList* list) {
  serial_entry_rec first{}, record{};
  for (int found = list_read(list, "F", 1, nullptr, &record); found;
       found = list_read(list, "N", 1, nullptr, &record)) {
    // The first entry of each group is the measure for the rest, and an empty sequence means no
    // group has started. This works only because the list is read in product order, which keeps
    // each group together.
    if (std::strcmp(record.wh_product, first.wh_product) != 0 || first.sequence[0] == '\0') {
      first = record;
      continue;
    }
    if (serial_checks_blank_text(record.serial_no) != serial_checks_blank_text(first.serial_no)) return false;
  }
  return true;
}

}  // namespace

// Answers -1 when the order passes, or when the setting asks for no check, and 0 after a refusal.
// "NO" fails on a single blank number; "YES" only on a mixture within a product.
int serial_blank_check(const char* order_no) {
  const char* value = SysKeyValue("OPSNBLANK", "10");
  const std::string blanks = value ? value : "";
  if (blanks != "NO" && blanks != "YES") return -1;
  LinkedList list{};
  bool passed = true;
  bool read = true;
  if (blanks == "NO") {
    serial_list_create(&list);
    int loaded = 0;
    read = serial_list_build(order_no, &list, &loaded) >= 0;
    serial_entry_rec record{};
    for (int n = 0; passed && serial_record_read(&list, n, &record); ++n)
      if (serial_checks_blank_text(record.serial_no)) passed = false;
  } else {
    serial_list_create_by_product(&list);
    read = serial_list_load_all(&list, order_no) >= 0;
    passed = blanks_consistent(&list);
  }
  // Both branches have created the list, so it is released here, before the ways out divide.
  list_free(&list);
  if (!read) {
    serials_unread_refusal(order_no);
    return 0;
  }
  if (passed) return -1;
  fpopmsg("blank_serial", 0);
  return 0;
}
