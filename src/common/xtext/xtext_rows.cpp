// Extended texts: loading, saving and deleting an owner's text lines.
#include "src/common/xtext/xtext_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "platform/globals/globals.h"

namespace {

// Turns an owner's stored rows into a list of text lines and back. The functions that touch rows
// look up the table of the text type, build the owner's padded key and then find the print code
// and text by that table's offsets, so one path serves the differing row layouts. Type 1 takes a
// side path, because its print code travels in an extension record. Saving erases the owner's rows
// before it writes the list again from row 1, so the order of those steps matters.
constexpr int xtext_rows_read_instance = 1;
constexpr int write_instance = 2;
// Must hold the widest row of the tables; of the layouts in xtext_tables.h that is sohtxt_rec with
// 107 bytes.
constexpr int largest_row = 128;

void print_code_or_default(char* out, const char* code) {
  if (blank_text(code, xtext_print_size - 1))
    std::snprintf(out, xtext_print_size, "di");
  else
    std::snprintf(out, xtext_print_size, "%.3s", code);
}

// Reads the next row of the table after the key; the customer texts bring
// their print codes from the extension record.
bool next_row(const XtextTable& table, char* key, char* row, slcxtxt_xstruct* extension) {
  if (table.print_offset >= 0) return FileRead(table.file, xtext_rows_read_instance, "N", 1, key, 0, row, 0) != 0;
  *extension = slcxtxt_xstruct{};
  // The record is cleared before each read, so the print code of one line cannot carry over to the
  // next.
  FXSelect(table.file, slcxtxt_file);
  return FileReadx(table.file, xtext_rows_read_instance, -1, "N", 1, key, 0, row, extension, 0, 0, sizeof *extension) != 0;
}

}  // namespace

int xtext_list_create(LinkedList* list) {
  *list = LinkedList{};
  // The size must be that of xtext_line, since the list calls here are handed pointers to one. The
  // list has no keys, so lines are reached by position.
  list->data_size = sizeof(xtext_line);
  list->mode = 'D';
  list->key_count = 0;
  return list_create(list);
}

void xtext_owner_key(const XtextTable& table, const char* owner, char* key) {
  // Width and precision are equal, so the key always has exactly owner_width characters: order
  // "12345" of type 5 becomes five blanks and "12345", customer "AB12" of type 1 becomes "AB12"
  // and four blanks. A longer owner is cut, a null one gives all blanks. The buffer must have 121
  // bytes.
  std::snprintf(key, 121, table.left_aligned ? "%-*.*s" : "%*.*s", table.owner_width, table.owner_width,
                owner ? owner : "");
}

int xtext_load(int type, LinkedList* list, const char* owner, bool* include) {
  const XtextTable* table = xtext_table(type);
  if (!table) return 0;
  char key[121];
  xtext_owner_key(*table, owner, key);
  // The reads receive key as a writable buffer, so the owner is kept apart for the comparison
  // below.
  const std::string prefix = key;
  // Positioned on the owner: no row of the owner's key alone is the usual answer.
  if (!FileFindKey(table->file, xtext_rows_read_instance, "D", 1, key) && read_failed(*Geterrcode())) return -1;
  char row[largest_row] = {};
  slcxtxt_xstruct extension{};
  int count = 0;
  for (;;) {
    if (!next_row(*table, key, row, &extension)) {
      // No row means either the end of the table or a failure; only the failure may give -1, or a
      // partly read text would pass as complete.
      if (read_failed(*Geterrcode())) return -1;
      break;
    }
    // The rows come in key order, so the first one of another owner ends the text.
    if (prefix.compare(0, prefix.size(), row, prefix.size()) != 0) break;
    xtext_line line{};
    std::snprintf(line.text, sizeof line.text, "%.70s", row + table->text_offset);
    print_code_or_default(line.print_code, table->print_offset >= 0 ? row + table->print_offset : extension.print_code);
    // The cast fits only type 1 rows, so callers pass include for that type alone. With no stored
    // row the caller's value stays as it was.
    if (count == 0 && include) *include = reinterpret_cast<const slctxt_rec*>(row)->include == 'y';
    list_insert(list, &line);
    ++count;
  }
  return count;
}

int xtext_write_line(int type, const char* owner, int number, const xtext_line& line, bool include) {
  const XtextTable* table = xtext_table(type);
  if (!table) return 0;
  char row[largest_row] = {};
  char key[121];
  xtext_owner_key(*table, owner, key);
  std::snprintf(row, static_cast<std::size_t>(table->owner_width) + 4, "%s%3d", key, number);
  char print_code[xtext_print_size];
  print_code_or_default(print_code, line.print_code);
  std::snprintf(row + table->text_offset, xtext_text_size, "%.70s", line.text);
  if (table->print_offset >= 0) {
    std::memcpy(row + table->print_offset, print_code, sizeof print_code);
    return FileWrite(table->file, write_instance, row, 0);
  }
  // Each row of the customer gets the flag, though xtext_load reads it from the first one only.
  reinterpret_cast<slctxt_rec*>(row)->include = include ? 'y' : 'n';
  slcxtxt_xstruct extension{};
  std::memcpy(extension.print_code, print_code, sizeof print_code);
  FXSelect(table->file, slcxtxt_file);
  return FileWritex(table->file, write_instance, -1, row, &extension, 0, 0, sizeof extension);
}

int xtext_delete(int type, const char* owner) {
  const XtextTable* table = xtext_table(type);
  if (!table) return 0;
  char key[121];
  xtext_owner_key(*table, owner, key);
  // The prefix has the full padded width, so erasing order "12" does not touch order "123".
  return row_changed(FileDeleteByPrefix(table->file, 1, key, table->owner_width), "extended text") ? 1 : 0;
}

// Rows are numbered by list position, which closes the gaps of removed lines. Nothing is erased
// here: rows of a longer earlier text would remain, so xtext_save calls xtext_delete first.
int xtext_write_list(int type, LinkedList* list, const char* owner, bool include) {
  xtext_line line{};
  for (int number = 1; number <= list->record_count; ++number) {
    list_read_nth_seq(list, number, &line);
    if (!xtext_write_line(type, owner, number, line, include)) return 0;
  }
  return 1;
}

void xtext_drop_empty_tail(LinkedList* list) {
  xtext_line line{};
  // The read also makes the last line the one that list_erase removes. Only the text counts, not
  // the print code, and blank lines between others stay: "A", "", "B", "", "" keeps three lines.
  while (list->record_count > 0 && list_read_nth_seq(list, list->record_count, &line) &&
         blank_text(line.text, xtext_text_size - 1))
    list_erase(list);
}

int xtext_save(int type, LinkedList* list, const char* owner, bool include) {
  // Opened before the erasing, so that it and the rewriting belong together; the early returns
  // leave without a commit. A list of blank lines only is stored as no rows at all.
  TransactionScope together;
  if (!xtext_delete(type, owner)) return 0;
  xtext_drop_empty_tail(list);
  if (!xtext_write_list(type, list, owner, include)) return 0;
  return together.commit() ? -1 : 0;
}

int ophtxt_load(LinkedList* list, const char* order_no) { return xtext_load(5, list, order_no, nullptr); }
int opihtxt_load(LinkedList* list, const char* order_no) { return xtext_load(6, list, order_no, nullptr); }
int opxtxt_load(LinkedList* list, const char* line_key) { return xtext_load(7, list, line_key, nullptr); }
// Types 5 and 6 have no include flag; xtext_write_line returns before it would use the false
// passed here.
int ophtxt_save(LinkedList* list, const char* order_no) { return xtext_save(5, list, order_no, false); }
int opihtxt_save(LinkedList* list, const char* order_no) { return xtext_save(6, list, order_no, false); }
void ophtxt_delete_all(const char* order_no) { xtext_delete(5, order_no); }
void opihtxt_delete_all(const char* order_no) { xtext_delete(6, order_no); }
void sohtxt_delete_all(const char* key) { xtext_delete(2, key); }
void soxtxt_delete_all(const char* key) { xtext_delete(3, key); }
void slctxt_delete_all(const char* customer) { xtext_delete(1, customer); }
