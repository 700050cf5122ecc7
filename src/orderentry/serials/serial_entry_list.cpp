// The working list of an order's serial numbers and how it is built.
#include "src/orderentry/serials/serial_entry_list.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/fixed_field.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/serial_rows.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/orderentry/row_walk.h"
#include "src/stock/rows/stock_key.h"

// Turns an order's lines and its stored serial rows into records numbered from 000000, so that
// serial_record_read can fetch record n by its number. serial_list_build first sums the needs of
// the tracked lines, then loads the stored rows line by line, then appends blanks up to the sum.
// Both load functions share one routine and differ only in the padding. The list must have been
// created and still be empty, because a record's number is the list's count at the time it is
// added. A failed read gives -1 instead of a count.
bool serial_tracked(const opdet_rec& line) { return line.line_type[0] == 'P' && line.serial_ind[0] == 'P'; }

// The cast drops a fraction, so 2.75 needs 2 numbers. With a need of zero or less, load reads no
// row of the line and pads none.
int serial_need(const opdet_rec& line) { return static_cast<int>(line.qty_allocated); }

void line_wh_product(const opdet_rec& line, char (&text)[23]) {
  set_stock_key(text, line.warehouse, line.product);
}

void serial_list_create(LinkedList* list) { list_create_unique(list, sizeof(serial_entry_rec), 6); }

void serial_list_create_by_product(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(serial_entry_rec);
  list->mode = 'U';
  list->key_count = 2;
  list->key_offset[0] = offsetof(serial_entry_rec, sequence);
  list->key_length[0] = 6;
  list->key_offset[1] = offsetof(serial_entry_rec, wh_product);
  list->key_length[1] = 22;
  list_create(list);
}

int order_needs_serials(const char* order_no) {
  int found = 0;
  each_order_line(order_line_instance, order_no, [&](const opdet_rec& line) {
    if (serial_tracked(line)) found = -1;
    return found == 0;
  });
  return found;
}

namespace {

void add_record(LinkedList* list, const char* serial_no, const char* wh_product, const char* line_key,
                std::int32_t state) {
  // The count before the write becomes the sequence: the first record is 000000 and the fifth
  // 000004, without gaps. Loops over the list rely on this.
  serial_entry_rec record{};
  fill_fixed_field(record.sequence, sizeof record.sequence, "%06d", list->record_count);
  std::snprintf(record.serial_no, sizeof record.serial_no, "%s", serial_no);
  std::snprintf(record.wh_product, sizeof record.wh_product, "%s", wh_product);
  std::snprintf(record.line_key, sizeof record.line_key, "%s", line_key);
  record.state = state;
  list_write(list, &record);
}

// The stored rows of each line, up to its need; with padding, blank records
// of the line after them up to the need. -1 when the lines or rows cannot
// all be read (the status in the status code).
int load(LinkedList* list, const char* order_no, bool pad) {
  int loaded = 0;
  bool failed = false;
  const int serial_handle = FileHandle(opserial_file, serial_instance);
  const bool walked = each_order_line(order_line_instance, order_no, [&](const opdet_rec& line) {
    char wh_product[23];
    line_wh_product(line, wh_product);
    const int need = serial_need(line);
    char line_key[15];
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key);
    // A failed table loads nothing more.
    if (!walk_placed(serial_handle, key)) return !(failed = true);
    // The need is tested before the read, so stored rows beyond it are left out of the list. A row
    // whose first 14 characters differ belongs to another line and ends this one.
    int taken = 0;
    int status = 0;
    opserial_rec row{};
    while (taken < need && (status = ARead(serial_handle, 2, key, 1, 0, &row, sizeof row)) >= 0 &&
           std::strncmp(row.key, line_key, 14) == 0) {
      add_record(list, row.serial_no, wh_product, row.key, serial_state::stored);
      ++taken;
    }
    // A filled need or another line's row leaves a status that is not negative; a real read error
    // sets the flag and stops the walk.
    if (read_failed(status)) {
      *Geterrcode() = status;
      return !(failed = true);
    }
    loaded += taken;
    // With a need of 5 and 3 rows taken, two records follow that carry the product but no number
    // and no line key.
    if (pad)
      for (; taken < need; ++taken) add_record(list, "", wh_product, "", serial_state::stored);
    return true;
  });
  return walked && !failed ? loaded : -1;
}

}  // namespace

int serial_list_load(LinkedList* list, const char* order_no) { return load(list, order_no, false); }

int serial_list_load_all(LinkedList* list, const char* order_no) { return load(list, order_no, true); }

// Two tracked lines needing 3 and 2 with 4 stored rows give a total of 5, *loaded of 4 and one
// blank record, 000004.
int serial_list_build(const char* order_no, LinkedList* list, int* loaded) {
  int total = 0;
  if (!each_order_line(order_line_instance, order_no, [&](const opdet_rec& line) {
        if (serial_tracked(line)) total += serial_need(line);
        return true;
      }))
    return -1;
  *loaded = serial_list_load(list, order_no);
  if (*loaded < 0) return -1;
  while (list->record_count < total) add_record(list, "", "", "", serial_state::entered);
  return total;
}

bool serial_record_read(LinkedList* list, int n, serial_entry_rec* record) {
  char key[8];
  std::snprintf(key, sizeof key, "%06d", n);
  return list_read(list, "D", 0, key, record) != 0;
}
