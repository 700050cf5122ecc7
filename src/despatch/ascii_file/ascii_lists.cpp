// The four lists of one order read from an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_lists.h"

#include <cstring>
#include <vector>

#include "src/despatch/confirmation/ascii_import_context.h"

namespace {

// The key is the start of the record, so each entry type must begin with its key fields in order.
// The list is reset first, so nothing of an earlier use reaches list_create.
void create_one(LinkedList& list, int size, char mode, int key_length) {
  list = LinkedList{};
  list.data_size = size;
  list.mode = mode;
  list.key_count = 1;
  list.key_offset[0] = 0;
  list.key_length[0] = key_length;
  list_create(&list);
}

// Erases every record whose first four characters are the line number.
void erase_line_records(LinkedList& list, const char* line_no) {
  std::vector<char> record(static_cast<std::size_t>(list.data_size));
  bool erased = true;
  // Each erase starts the scan again from the first record, so nothing depends on where the list
  // stands after an erase. Three matching records take four passes, the last finding none.
  while (erased) {
    erased = false;
    for (int found = list_read(&list, "F", 0, nullptr, record.data()); found == -1;
         found = list_read(&list, "N", 0, nullptr, record.data())) {
      if (std::memcmp(record.data(), line_no, 4) == 0) {
        list_erase(&list);
        erased = true;
        break;
      }
    }
  }
}

}  // namespace

// Serials and batches have keys longer than the four characters of the line number, which is why
// erase_line_records scans them instead of reading by key.
void ascii_lists_create(ascii_import_ctx& ctx) {
  create_one(ctx.details, sizeof(ascii_detail_entry), 'U', 4);
  create_one(ctx.serials, sizeof(ascii_serial_entry), 'U', 24);
  create_one(ctx.batches, sizeof(ascii_batch_entry), 'U', 14);
  create_one(ctx.components, sizeof(ascii_component_entry), 'D', 4);
}

void ascii_lists_clear(ascii_import_ctx& ctx) {
  for (LinkedList* list : {&ctx.details, &ctx.serials, &ctx.batches, &ctx.components}) list_clear(list);
}

void ascii_lists_free(ascii_import_ctx& ctx) {
  for (LinkedList* list : {&ctx.details, &ctx.serials, &ctx.batches, &ctx.components}) list_free(list);
}

void ascii_drop_line(ascii_import_ctx& ctx, const ascii_detail_entry& detail) {
  char key[5];
  // The line number is copied out and terminated before anything is erased, and it alone drives
  // the removals.
  std::memcpy(key, detail.line_no, 4);
  key[4] = '\0';
  ascii_detail_entry found{};
  // A detail record that isn't found is no error; the line's other records are still removed.
  if (list_read(&ctx.details, "D", 0, key, &found) == -1) list_erase(&ctx.details);
  erase_line_records(ctx.serials, key);
  erase_line_records(ctx.batches, key);
  ascii_component_entry component{};
  while (list_read(&ctx.components, "D", 0, key, &component) == -1) list_erase(&ctx.components);
}
