// Companion rows of money and unit columns.
#include "src/qel/column_links.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/core/values/memory.h"
#include "src/qel/column_read.h"
#include "src/qel/column_write.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/reference_tables.h"
#include "src/qel/state.h"

namespace qel {

namespace {

// The linked tables, described and opened once a run (the run's state
// closes them at its end).
DbTable* links_table(const std::string& name) {
  // Bound as a reference to the entry, not a copy, so that a description put there stays in the
  // run's state for the next call with this name.
  DbTable*& held = state().linked_tables[name];
  return reference_table(held, name.c_str(), name.c_str());
}

// Called with the address of the table's handle; the -1 makes the next links_open pass its first
// test and open the table again.
int forget_closed(int* handle) {
  *handle = -1;
  return 0;
}

// Opens the linked table once: its handle is forgotten whenever it closes
// (a forked child starts with none open).
void links_open(DbTable* table) {
  if (table->handle >= 0) return;
  // A linked table that is not there ends the run at its read.
  if (!reference_open(table)) return;
  // Registering the close handler may change the error code, so the value left by the open is kept
  // across it.
  const int status = *Geterrcode();
  onclose(table->handle, forget_closed, &table->handle, 1);
  *Geterrcode() = status;
}

const DbKey* links_key(const DbTable* table, int number) {
  // Key numbers count from 1 and the vector from 0: with three keys, 3 gives keys[2], while 0 and
  // 4 give null.
  if (!table || number < 1 || number > static_cast<int>(table->keys.size())) return nullptr;
  return &table->keys[static_cast<std::size_t>(number - 1)];
}

}  // namespace

linked_row own_row(const DbColumn* column, const void* row) {
  linked_row own;
  own.found = true;
  own.table = column->table;
  // The row is borrowed and held stays empty, so the caller's row must outlive the result.
  own.row = row;
  return own;
}

linked_row read_linked_row(const DbColumn* column, const void* row, const std::string& table_name, int own_key,
                           int code_key) {
  linked_row linked;
  DbTable* other = links_table(table_name);
  const DbKey* from = links_key(column->table, own_key);
  const DbKey* to = links_key(other, code_key);
  if (!from || !to || to->parts.empty()) {
    qel_fatal(1, "column link of `%s' names no key of `%s'", column->name.c_str(), table_name.c_str());
  }
  std::shared_ptr<void> buffer(db_recfor(other), std::free);
  std::unique_ptr<char, void (*)(void*)> key(db_keyfor(other, code_key - 1), dy_free);
  // Part offsets are counted from the start of the row, but the key buffer starts at the first
  // part. Parts at row offsets 40 and 46 therefore go to key bytes 0 and 6.
  const int first = to->parts.front()->offset;
  // The keys may differ in length: the shorter one decides, and further parts of the target key
  // stay as db_keyfor made them.
  for (std::size_t i = 0; i < to->parts.size() && i < from->parts.size(); ++i) {
    const DbColumn* own_part = from->parts[i];
    rval slot{};
    std::vector<char> scratch(static_cast<std::size_t>(own_part->length) + 1, '\0');
    money_rec money;
    unit_rec unit;
    // Texts need a buffer, and money and unit columns a record; other types are read into the slot
    // itself. The slot then carries the value from the own column's type to the target part.
    slot.text = scratch.data();
    if (own_part->type == 6) slot.money = &money;
    if (own_part->type == 12) slot.unit = &unit;
    col_read(own_part, row, &slot);
    // Writes without companion columns, since a key buffer has no room for them: a money part
    // gives its amount alone.
    _col_write(to->parts[i], key.get() + (to->parts[i]->offset - first), &slot);
  }
  links_open(other);
  // db_read counts keys from 0, as db_keyfor does above, hence code_key - 1.
  const int status = db_read(other, 1, code_key - 1, 0, key.get(), buffer.get(), -1);
  linked.found = reference_found(other, status);
  linked.table = other;
  linked.row = buffer.get();
  // Shares ownership of the buffer that row points into, so the row stays valid as long as a copy
  // of the result lives.
  linked.held = buffer;
  return linked;
}

std::string linked_text(const linked_row& from, const std::string& column) {
  const DbColumn* found = db_findcol(from.table, column.c_str());
  if (!found) return "";
  // Zeroed and larger than the column, so the text is ended even when the column fills its whole
  // width.
  std::vector<char> text(static_cast<std::size_t>(found->length) + 16, '\0');
  if (db_col_read(found, from.row, text.data()) < 0) return "";
  return std::string(text.data());
}

}  // namespace qel
