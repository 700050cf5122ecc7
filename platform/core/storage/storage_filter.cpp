// Native read filters: a handle's reads pass over rows whose column fails a
// from (>=), to (<=) or equal test. Columns come from the table's dictionary
// description; numbers compare by value, texts bytewise with trailing blanks
// ignored.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

using namespace storage;

namespace {

constexpr int kFrom = 16, kTo = 2, kEqual = 4;

// A type added here is read as a 4-byte integer unless number_at and the width in dbi_deffltr are
// both given its size.
bool numeric_type(int type) {
  switch (type) {
    case 3: case 5: case 6: case 7: case 9: case 11: case 12: case 51: case 52: case 58: case 59:
      return true;
    default:
      return false;
  }
}

double number_at(const Filter& f, const char* field) {
  if (f.type == 5 || f.type == 6 || f.type == 12) {
    double d;
    // Copied bytewise, since a column may lie at an offset that is not aligned for its type.
    std::memcpy(&d, field, sizeof d);
    return d;
  }
  if (f.type == 51) {
    std::int16_t v;
    std::memcpy(&v, field, sizeof v);
    return v;
  }
  std::int32_t v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

// Bytewise unsigned, the shorter text taken as padded with blanks.
int compare_text(const char* a, std::size_t na, const char* b, std::size_t nb) {
  // Running to the longer length makes "AB" equal to "AB  ", while "AB" sorts above "AB" followed
  // by a byte 1, as a blank is 32.
  std::size_t n = na > nb ? na : nb;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < na ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < nb ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

int compare(const Filter& f, const std::string& record) {
  const char* field = record.data() + f.offset;
  if (numeric_type(f.type)) {
    // A filter value that does not begin with a number counts as 0.
    double a = number_at(f, field), b = std::strtod(f.value.c_str(), nullptr);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // The field ends at its first zero byte or at its full length, so a text filling the column
  // needs no terminator.
  return compare_text(field, strnlen(field, static_cast<std::size_t>(f.length)), f.value.data(),
                      f.value.size());
}

}  // namespace

namespace storage {

bool passes_filters(const Handle& h, const std::string& record) {
  for (const Filter& f : h.filters) {
    int c = compare(f, record);
    // Every filter must hold: from 10 and to 20 on one column pass 10 and 20 but reject 9 and 21.
    if ((f.op == kFrom && c < 0) || (f.op == kTo && c > 0) || (f.op == kEqual && c != 0)) return false;
  }
  return !h.condition || sql::holds(h.condition->tree, record);
}

}  // namespace storage

int dbi_deffltr(int handle, const char* column, int op, const char* value) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  if (!column || !value || (op != kFrom && op != kTo && op != kEqual)) return leave(dbstatus::error);
  dictionary::ColumnPlace place;
  if (!dictionary::column_place(h->table->layout().dictionary_name, h->path, column, place)) {
    StoredTable::set_last_error(std::string("no column ") + column + " in " + h->path);
    return leave(dbstatus::missing);
  }
  // For numbers this is the size number_at reads, whatever length the dictionary gives. An 8-byte
  // column at offset 96 of a 100-byte record ends at 104 and is refused, so compare never reads
  // past the row.
  int width = numeric_type(place.type) ? (place.type == 51 ? 2 : (place.type == 5 || place.type == 6 ||
                                                                   place.type == 12 ? 8 : 4))
                                       : place.length;
  if (place.offset < 0 || place.offset + width > h->table->layout().record_length)
    return leave(dbstatus::error);
  // Added to the filters already set, so repeated calls narrow the reads until dbi_clrfltr.
  h->filters.push_back({place.offset, place.length, place.type, op, value});
  return leave(dbstatus::ok);
}

int dbi_clrfltr(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  // The handle's condition is kept, and passes_filters goes on testing it.
  h->filters.clear();
  return leave(dbstatus::ok);
}
