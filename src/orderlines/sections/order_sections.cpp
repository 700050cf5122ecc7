// Order sections: the table definition of opsect.m, its switched row access
// and the look-ups of one order's sections.
#include "src/orderlines/sections/order_sections.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Registers the layout of the order sections table at program start and gives the reads, writes
// and look-ups on it. The look-ups by order and code build their key with section_key and, like
// section_fields, read through opsect_read, so with the feature switched off they find nothing.
// Walking an order's sections relies on the position left by the previous read on the same handle.
// The look-up of an order's last section is also handed to the order-input library through its
// table of upper calls.
const dictionary::Registration opsect_registration({
    opsect_file, "opsect", opsect_table, "OPFILESDD", "Order Sections", 'S', static_cast<int>(opsect_size),
    {{"order_no", 1, offsetof(opsect_rec, key), 10},
     {"section", 1, offsetof(opsect_rec, key) + 10, 10},
     {"description_1", 1, offsetof(opsect_rec, description), 62},
     {"description_2", 1, offsetof(opsect_rec, description) + 62, 62},
     {"description_3", 1, offsetof(opsect_rec, description) + 124, 62},
     {"description_4", 1, offsetof(opsect_rec, description) + 186, 62},
     DICTIONARY_FIELD("status", 1, opsect_rec, status),
     DICTIONARY_FIELD("promise_date", 1, opsect_rec, promise_date),
     DICTIONARY_FIELD("due_date", 1, opsect_rec, due_date),
     DICTIONARY_FIELD("shipped_date", 1, opsect_rec, shipped_date)},
    {{"by_order_section", {"order_no", "section"}, true}},
    {}});

constexpr int key_buffer_size = 121;

// The read mode and key number of a read type; mode 0 for a type not known.
void read_mode(int type, int key_no, int* mode, int* key) {
  *key = type <= 3 ? 1 : key_no;
  // Types 1 to 3 ignore the key number given: type 2 with key_no 4 reads next by key 1, type 7
  // with key_no 4 reads next by key 4.
  switch (type) {
    case 1: case 6: *mode = readmode::exact; break;
    case 2: case 7: *mode = readmode::next; break;
    case 3: case 8: *mode = readmode::previous; break;
    default: *mode = 0;
  }
}

}  // namespace

// The status is saved before the switch is asked and put back when it is off, so a caller looking
// at the status afterwards sees what it had on entry.
int opsect_read(int type, int key_no, int handle, char* key, opsect_rec* row) {
  const int entry_status = *Geterrcode();
  if (!UsingDA0277()) {
    *Geterrcode() = entry_status;
    return 0;
  }
  int mode = 0, key_number = 1;
  read_mode(type, key_no, &mode, &key_number);
  // An unknown type ends here without touching the table.
  if (mode == 0) return 0;
  return ARead(handle, mode, key, key_number, lockflag::none, row, sizeof *row) == dbstatus::ok ? -1 : 0;
}

int opsect_write(int type, int handle, const opsect_rec* row) {
  const int entry_status = *Geterrcode();
  if (!UsingDA0277()) {
    *Geterrcode() = entry_status;
    return 0;
  }
  // A type other than 4 or 5 writes nothing and gives -1, which is turned into the result 0 below.
  const int status =
      type == 4 ? AWrite(handle, row, sizeof *row, 0) : type == 5 ? ARewrite(handle, row, sizeof *row, 0) : -1;
  return status == dbstatus::ok ? -1 : 0;
}

int opsect_delete(int handle, opsect_rec* row) {
  const int entry_status = *Geterrcode();
  if (!UsingDA0277()) {
    *Geterrcode() = entry_status;
    return 0;
  }
  char key[key_buffer_size];
  // The key is copied first because the read fills the same row it was taken from.
  std::snprintf(key, sizeof key, "%s", row->key);
  if (ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row) != dbstatus::ok) return 0;
  // AErase gets no key: it erases the row the locking read has just made current, so no other read
  // on this handle may come between.
  return AErase(handle) == dbstatus::ok ? -1 : 0;
}

// The base number is cut in a copy, leaving the caller's order number as it is. Order "12345" and
// code "A1" give "12345", five blanks, "A1" and eight blanks; a null argument counts as blank.
std::string section_key(const char* order_no, const char* code) {
  char base[key_buffer_size];
  std::snprintf(base, sizeof base, "%s", order_no ? order_no : "");
  order_base_number(base);
  char key[key_buffer_size];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", base, code ? code : "");
  return key;
}

int section_exists(int handle, const char* code, const char* order_no) {
  // A blank code means a line without a section, which is accepted; the -1 therefore does not
  // prove that a row exists.
  if (blank_text(code, section_code_length)) return -1;
  char key[key_buffer_size];
  std::snprintf(key, sizeof key, "%s", section_key(order_no, code).c_str());
  opsect_rec row{};
  return opsect_read(1, 1, handle, key, &row);
}

void last_section_code(int handle, const char* order_no, char* code) {
  char key[key_buffer_size];
  std::snprintf(key, sizeof key, "%.10s", section_key(order_no, "").c_str());
  // The order number is kept apart from the buffer handed to the reads, for the comparison that
  // ends the walk.
  const std::string base(key);
  std::snprintf(code, section_code_length + 1, "%-10.10s", "");
  opsect_rec row{};
  bool found = opsect_read(1, 1, handle, key, &row) != 0;  // positions at the order's first section
  if (found) std::snprintf(code, section_code_length + 1, "%-10.10s", row.key + 10);
  // Rows come in key order, so the last code copied is the highest: sections A1, A2 and B1 leave
  // "B1". The first row of another order ends the walk before its code is copied.
  while (opsect_read(2, 1, handle, key, &row) && std::strncmp(row.key, base.c_str(), 10) == 0)
    std::snprintf(code, section_code_length + 1, "%-10.10s", row.key + 10);
}

void section_fields(int handle, const char* key, char* code, char* description, char* status, char* promise,
                    char* due, char* shipped) {
  char read_key[key_buffer_size];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  opsect_rec row{};
  // A failed read returns before the first copy, so callers can preset their own defaults.
  if (!opsect_read(1, 1, handle, read_key, &row)) return;
  if (code) std::snprintf(code, section_code_length + 1, "%-10.10s", row.key + 10);
  // Only the first of the four description lines is copied, all 62 bytes, so the caller's buffer
  // must hold that many.
  if (description) std::memcpy(description, row.description[0], sizeof row.description[0]);
  if (status) std::memcpy(status, row.status, sizeof row.status);
  if (promise) std::memcpy(promise, row.promise_date, sizeof row.promise_date);
  if (due) std::memcpy(due, row.due_date, sizeof row.due_date);
  if (shipped) std::memcpy(shipped, row.shipped_date, sizeof row.shipped_date);
}

namespace {
// Provided to the order-input library: the last section code of an order.
[[maybe_unused]] const bool last_section_code_provided_to_oi =
    oi_upper_calls().last_section_code.provide(last_section_code);
}  // namespace
