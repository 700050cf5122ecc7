// Row building: where a field goes, whether its value suits the column, and
// the blank padding of key texts.
#include "tools/fixture_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fixture {

// Codes not listed count as text, so an unfamiliar type takes quoted texts and refuses numbers.
Storage storage_of(int type) {
  switch (type) {
    case 5: case 6: case 12: return Storage::real;
    case 51: return Storage::int16;
    case 3: case 7: case 9: case 11: case 52: case 58: case 59: return Storage::int32;
    default: return Storage::text;
  }
}

namespace {

// Half-open range: a key at offset 10 of 5 bytes is 10 to 15, its last byte being 14.
struct Span {
  int begin = 0;
  int end = 0;  // one past the last byte
};

class RowBuilder {
 public:
  // Starts from a row of zero bytes and gathers the key spans and key text columns once; set() and
  // finish() rely on both.
  explicit RowBuilder(const dictionary::TableDefinition& d)
      : d_(d), bytes_(static_cast<std::size_t>(d.record_length), '\0') {
    for (const auto& pair : dictionary::key_pairs_of(d)) keys_.push_back({pair.offset, pair.offset + pair.length});
    for (const auto& key : d.keys)
      for (const auto& name : key.columns) {
        const dictionary::ColumnDef* c = column_named(name);
        // Number columns are left out because finish() would turn their zero bytes into blanks. A
        // column shared by several keys is entered once.
        if (c && storage_of(c->type) == Storage::text &&
            std::find(key_columns_.begin(), key_columns_.end(), c) == key_columns_.end())
          key_columns_.push_back(c);
      }
  }

  // Finds the offset and column of a field, then writes by the kind of its value. Fields apply in
  // call order, so a later one overwrites the bytes of an earlier one.
  void set(const Field& f) {
    const dictionary::ColumnDef* column = nullptr;
    // Declared out here because column may point to it until the value is written.
    dictionary::ColumnDef element;
    int offset = f.offset;
    if (!f.column.empty()) {
      column = column_named(f.column);
      if (!column) throw Error(f.line, "table " + d_.name + " has no column " + f.column);
      if (f.element > 0) column = element_of(f, *column, &element);
      offset = column->offset;
    } else {
      // Only an offset where a column starts finds that column; one inside a column gives null,
      // and the value is then stored by its own kind, unchecked against a type.
      column = column_at(offset);
    }
    if (offset >= d_.record_length)
      throw Error(f.line, "offset " + std::to_string(offset) + " lies outside the " +
                              std::to_string(d_.record_length) + "-byte row of " + d_.name);
    switch (f.value.kind) {
      case Value::Kind::text: put_text(f, offset, column); break;
      case Value::Kind::integer: put_integer(f, offset, column); break;
      case Value::Kind::real: put_real(f, offset, column); break;
    }
  }

  // The text columns of keys are blank wherever nothing was written, as the
  // "%-n.ns" key formats build them.
  std::string finish() {
    // Done after the last field, so that blanks fill just what no field wrote: "P1" in a 10-byte
    // key column ends as P1 and eight blanks.
    for (const auto* c : key_columns_) {
      char* p = bytes_.data() + c->offset;
      std::replace(p, p + c->length, '\0', ' ');
    }
    return bytes_;
  }

 private:
  const dictionary::ColumnDef* column_named(const std::string& name) const {
    for (const auto& c : d_.columns)
      if (c.name == name) return &c;
    return nullptr;
  }

  // The one value of a repeated column that "name[n]" names, as a column
  // of its own.
  static const dictionary::ColumnDef* element_of(const Field& f, const dictionary::ColumnDef& column,
                                                 dictionary::ColumnDef* element) {
    // Since set() passes only elements above 0, getting past this check also means repeats is at
    // least 1, so the division below cannot be by zero.
    if (f.element > column.repeats)
      throw Error(f.line, name_of(column) + " holds " + std::to_string(column.repeats) + " value(s), not " +
                              std::to_string(f.element));
    *element = column;
    // For a column at offset 100 of 40 bytes with 5 repeats, each value has 8 bytes and the third
    // starts at 100 + 2 * 8 = 116.
    element->length = column.length / column.repeats;
    element->offset = column.offset + (f.element - 1) * element->length;
    element->repeats = 1;
    return element;
  }

  const dictionary::ColumnDef* column_at(int offset) const {
    for (const auto& c : d_.columns)
      if (c.offset == offset) return &c;
    return nullptr;
  }

  // The key span covering a byte, or null outside the keys; it decides whether a text follows the
  // key rules or those of a terminated text.
  const Span* key_holding(int offset) const {
    for (const auto& k : keys_)
      if (offset >= k.begin && offset < k.end) return &k;
    return nullptr;
  }

  // A value may end exactly at the row's end: in a 100-byte row, 4 bytes fit at offset 96 but not
  // at 97.
  void check_room(const Field& f, int offset, int width) const {
    if (offset + width > d_.record_length)
      throw Error(f.line, "a value of " + std::to_string(width) + " bytes at offset " + std::to_string(offset) +
                              " runs past the " + std::to_string(d_.record_length) + "-byte row of " + d_.name);
  }

  static std::string name_of(const dictionary::ColumnDef& c) { return "column " + c.name; }

  void put_text(const Field& f, int offset, const dictionary::ColumnDef* column) {
    const std::string& text = f.value.text;
    if (text.find('\0') != std::string::npos) throw Error(f.line, "a text may not hold a zero byte");
    if (column && storage_of(column->type) != Storage::text)
      throw Error(f.line, name_of(*column) + " holds a number, not a text");
    const int length = static_cast<int>(text.size());
    // Tested before the column's length, because a key text is limited by the end of its key and
    // gets no terminator.
    if (const Span* key = key_holding(offset)) {
      put_key_text(f, offset, *key);
      return;
    }
    if (column) {
      // A longer column keeps a byte for the terminating zero, so 31 bytes take 30 characters; a
      // one-byte column is a bare character without one.
      const int room = column->length == 1 ? 1 : column->length - 1;
      if (length > room)
        throw Error(f.line, "a text of " + std::to_string(length) + " characters does not fit " + name_of(*column) +
                                " (" + std::to_string(room) + " characters)");
    } else {
      check_room(f, offset, length + 1);
    }
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    // The terminator cuts off what an earlier, longer text left here. After a one-byte column it
    // would overwrite the next column's first byte, so none is written.
    if (offset + length < d_.record_length && (!column || column->length > 1)) bytes_[offset + length] = '\0';
  }

  // A text inside a key may run on through the key's next columns, but not
  // past the key's end.
  void put_key_text(const Field& f, int offset, const Span& key) {
    // The text may fill the key to its last byte: with the key ending before offset 24, four
    // characters fit at offset 20.
    const int length = static_cast<int>(f.value.text.size());
    if (offset + length > key.end)
      throw Error(f.line, "a text of " + std::to_string(length) + " characters at offset " + std::to_string(offset) +
                              " runs past the end of its key (bytes " + std::to_string(key.begin) + "-" +
                              std::to_string(key.end - 1) + ")");
    std::memcpy(bytes_.data() + offset, f.value.text.data(), f.value.text.size());
  }

  void put_integer(const Field& f, int offset, const dictionary::ColumnDef* column) {
    // Without a column an integer takes four bytes. The other storages come only from a column, so
    // the messages below can use it without a null check.
    Storage s = column ? storage_of(column->type) : Storage::int32;
    if (s == Storage::text) throw Error(f.line, name_of(*column) + " holds a text; give it a quoted text");
    // A whole number is accepted for a real column and widened, 5 becoming 5.0; put_real() allows
    // no conversion the other way.
    if (s == Storage::real) {
      put_double(f, offset, static_cast<double>(f.value.integer));
      return;
    }
    if (s == Storage::int16) {
      // Checked before the cast, which would otherwise change the value silently: 32767 passes,
      // 32768 is refused.
      if (f.value.integer < INT16_MIN || f.value.integer > INT16_MAX)
        throw Error(f.line, std::to_string(f.value.integer) + " does not fit the 16-bit " + name_of(*column));
      std::int16_t v = static_cast<std::int16_t>(f.value.integer);
      check_room(f, offset, sizeof v);
      // Copied bytewise in the machine's own byte order, since the offset need not be aligned for
      // the type.
      std::memcpy(bytes_.data() + offset, &v, sizeof v);
      return;
    }
    std::int32_t v = static_cast<std::int32_t>(f.value.integer);
    check_room(f, offset, sizeof v);
    std::memcpy(bytes_.data() + offset, &v, sizeof v);
  }

  // At an offset where no column starts, the value is stored as a double without a type check.
  void put_real(const Field& f, int offset, const dictionary::ColumnDef* column) {
    if (column && storage_of(column->type) != Storage::real)
      throw Error(f.line, name_of(*column) + (storage_of(column->type) == Storage::text
                                                   ? " holds a text; give it a quoted text"
                                                   : " holds an integer; give it without a point"));
    put_double(f, offset, f.value.real);
  }

  void put_double(const Field& f, int offset, double v) {
    check_room(f, offset, sizeof v);
    std::memcpy(bytes_.data() + offset, &v, sizeof v);
  }

  // Held by reference, and key_columns_ points into its columns, so the definition must outlive
  // the builder.
  const dictionary::TableDefinition& d_;
  std::string bytes_;
  std::vector<Span> keys_;
  std::vector<const dictionary::ColumnDef*> key_columns_;
};

// The empty string is refused explicitly, as all_of is true for it and std::stoi would then throw.
bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Tries the dictionary name first, then the file name, then the number, so a name made of digits
// is matched as a name before it is read as a number.
const dictionary::TableDefinition* find_definition(const std::string& name) {
  if (const auto* d = dictionary::registered(name)) return d;
  for (const auto& d : dictionary::registered_tables())
    if (d.file == name) return &d;
  // At most four digits keeps std::stoi within range; leading zeros are dropped, "0012" giving 12.
  if (all_digits(name) && name.size() <= 4) return dictionary::registered_file(std::stoi(name));
  return nullptr;
}

// The first field that does not fit throws out of here, so no partly built row is returned.
std::string build_row(const dictionary::TableDefinition& definition, const Row& row) {
  RowBuilder builder(definition);
  for (const auto& f : row.fields) builder.set(f);
  return builder.finish();
}

}  // namespace fixture
