// Packing and unpacking the keys of the nominal-ledger tables.
#include "src/tables/nominal/nominal_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/tables/key_converters.h"

// Builds and splits the nominal-ledger keys by fixed positions, packing with bounded prints that
// pad on the left and cut on the right, unpacking with key_part. Journal "123" becomes seven
// blanks and "123", and with row 7 "/007" follows, 14 characters in all. Unpacked parts keep their
// leading blanks, so packing them again gives the same key.
int nljrn_key1_pack(char* key, const nljrn_key1_fields* fields) {
  if (fields->row == 0) return std::snprintf(key, 11, "%*.*s", 10, 10, fields->journal);
  return std::snprintf(key, 15, "%*.*s/%0*d", 10, 10, fields->journal, 3, static_cast<int>(fields->row));
}

int nljrn_key1_unpack(const char* key, nljrn_key1_fields* fields) {
  key_part(key, 0, 10, fields->journal);
  char row[4];
  // Starts at 11 to skip the "/" at 10. A key of 10 characters gives an empty text, hence row 0
  // and the answer 0.
  key_part(key, 11, 3, row);
  fields->row = row[0] ? std::atoi(row) : 0;
  return static_cast<int>(std::strlen(row));
}

int nljaud_key1_pack(char* key, const nljrn_key1_fields* fields) { return nljrn_key1_pack(key, fields); }
int nljaud_key1_unpack(const char* key, nljrn_key1_fields* fields) { return nljrn_key1_unpack(key, fields); }

int nltran_key_pack(char* key, const nltran_key_fields* fields) {
  // The key order is the reverse of the struct order, so the offsets in unpacking are 0, 2 and 18.
  return std::snprintf(key, 21, "%*.*s%*.*s%*.*s", 2, 2, fields->third, 16, 16, fields->second, 2, 2, fields->first);
}

int nltran_key_unpack(const char* key, nltran_key_fields* fields) {
  key_part(key, 0, 2, fields->third);
  key_part(key, 2, 16, fields->second);
  key_part(key, 18, 2, fields->first);
  return static_cast<int>(std::strlen(fields->first));
}

int nlacc_key_pack(char* key, const nlacc_key_fields* fields) {
  return std::snprintf(key, 15, "%*.*s%*.*s", 10, 10, fields->first, 4, 4, fields->second);
}

int nlacc_key_unpack(const char* key, nlacc_key_fields* fields) {
  key_part(key, 0, 10, fields->first);
  key_part(key, 10, 4, fields->second);
  return static_cast<int>(std::strlen(fields->second));
}
