// Packing and unpacking the keys of the cash-book tables and the
// purchase-ledger cash key.
#include "src/tables/cash_book/cash_book_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/tables/key_converters.h"

namespace {

// The number held in characters from .. from + width - 1 of the key, 0 when none.
std::int32_t key_number(const char* key, std::size_t from, int width) {
  // Room for 11 characters and a terminator; the callers here ask for 6 and 3.
  char text[12];
  key_part(key, from, width, text);
  // atoi skips leading blanks and reads decimal, so "    12" gives 12 and "007" gives 7.
  return static_cast<std::int32_t>(std::atoi(text));
}

}  // namespace

int cbbatch_key1_pack(char* key, const cbbatch_key1_fields* fields) {
  // Width and precision are equal, so a short text is blank-padded on the left and a long one cut:
  // batch "12" becomes six blanks and "12". The key buffer needs 33 bytes, 8 + 10 + 8 + 6 and the
  // terminator; a line of more than six places loses its last digits and makes the result exceed
  // 32.
  return std::snprintf(key, 33, "%*.*s%*.*s%*.*s%6d", 8, 8, fields->batch, 10, 10, fields->reference, 8, 8,
                       fields->third, static_cast<int>(fields->line));
}

int cbbatch_key1_unpack(const char* key, cbbatch_key1_fields* fields) {
  key_part(key, 0, 8, fields->batch);
  key_part(key, 8, 10, fields->reference);
  key_part(key, 18, 8, fields->third);
  fields->line = key_number(key, 26, 6);
  // The width of the last part, here the number's six places.
  return 6;
}

void cbbatch_key_copy(cbbatch_key1_fields* to, const cbbatch_key1_fields* from) {
  // Stops at the line field, so the target keeps its own line number.
  std::memcpy(to, from, offsetof(cbbatch_key1_fields, line));
}

int cb_entry_key_pack(char* key, const cb_entry_key_fields* fields) {
  return std::snprintf(key, 23, "%*.*s/%*.*s", 16, 16, fields->first, 5, 5, fields->second);
}

int cb_entry_key_unpack(const char* key, cb_entry_key_fields* fields) {
  // Character 16 is the "/", so the second part starts at 17; the separator itself is not checked.
  key_part(key, 0, 16, fields->first);
  return key_part(key, 17, 5, fields->second);
}

int cb_dist_key_pack(char* key, const cb_dist_key_fields* fields) {
  return std::snprintf(key, 33, "%*.*s%*.*s", 16, 16, fields->first, 16, 16, fields->second);
}

int cb_dist_key_unpack(const char* key, cb_dist_key_fields* fields) {
  key_part(key, 0, 16, fields->first);
  return key_part(key, 16, 16, fields->second);
}

int cbtranh_key1_pack(char* key, const cbtranh_key1_fields* fields) {
  return std::snprintf(key, 26, "%*.*s%*.*s%*.*s%*.*s", 16, 16, fields->bank, 2, 2, fields->year, 2, 2,
                       fields->period, 5, 5, fields->number);
}

int cbtranh_key1_unpack(const char* key, cbtranh_key1_fields* fields) {
  key_part(key, 0, 16, fields->bank);
  key_part(key, 16, 2, fields->year);
  key_part(key, 18, 2, fields->period);
  return key_part(key, 20, 5, fields->number);
}

// A distribution row carries its transaction's key, so both tables must keep one layout.
int cbdisth_key1_pack(char* key, const cbtranh_key1_fields* fields) { return cbtranh_key1_pack(key, fields); }
int cbdisth_key1_unpack(const char* key, cbtranh_key1_fields* fields) { return cbtranh_key1_unpack(key, fields); }

int cbchq_key1_pack(char* key, const cbchq_key1_fields* fields) {
  // The minus sign pads on the right: cheque "123" is followed by seven blanks. Right-justifying
  // it would build a different key and miss the stored row.
  return std::snprintf(key, 27, "%-*.*s%-*.*s", 16, 16, fields->bank, 10, 10, fields->cheque);
}

int cbchq_key1_unpack(const char* key, cbchq_key1_fields* fields) {
  key_part(key, 0, 16, fields->bank);
  return key_part(key, 16, 10, fields->cheque);
}

int plcash_key1_unpack(const char* key, plcash_key1_fields* fields) {
  key_part(key, 0, 6, fields->prefix);
  key_part(key, 6, 8, fields->supplier);
  key_part(key, 14, 10, fields->reference);
  // The three texts fill characters 0 to 23 and the "/" is 24, so the number starts at 25.
  fields->row = key_number(key, 25, 3);
  return 3;
}
