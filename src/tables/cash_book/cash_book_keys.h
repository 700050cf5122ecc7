// The key converters of the cash-book tables and of the purchase-ledger cash
// key. Their text parts are written right-justified to their full width,
// except those of the cheque register, which are left-justified.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct cbbatch_key1_fields {
  char batch[9];           // 8 characters
  char reference[11];      // 10 characters
  char third[9];           // 8 characters
  std::int32_t line;       // the 6-place number at the key's end
};
struct cb_entry_key_fields {
  char first[17];          // 16 characters
  char second[6];          // 5 characters, after the "/"
};
struct cb_dist_key_fields {
  char first[17];          // 16 characters
  char second[18];         // 16 characters
};
struct cbtranh_key1_fields {
  char bank[17];           // 16 characters
  char year[3];
  char period[3];
  char number[6];          // 5 characters
};
struct cbchq_key1_fields {
  char bank[17];           // 16 characters
  char cheque[11];         // 10 characters
};
struct plcash_key1_fields {
  char prefix[7];          // 6 characters
  char supplier[10];       // 8 characters
  char reference[12];      // 10 characters
  std::int32_t row;        // the 3-digit number after the "/"
};
#pragma pack(pop)
static_assert(offsetof(cbbatch_key1_fields, line) == 29);
static_assert(sizeof(cb_entry_key_fields) == 23);
static_assert(sizeof(cb_dist_key_fields) == 35);
static_assert(sizeof(cbtranh_key1_fields) == 29);
static_assert(sizeof(cbchq_key1_fields) == 28);
static_assert(offsetof(plcash_key1_fields, reference) == 17);
static_assert(offsetof(plcash_key1_fields, row) == 29);

// Batch rows: 32 characters, texts of 8, 10 and 8 and the number in 6 places
// ("%*.*s%*.*s%*.*s%6d"); unpacking takes the number from characters 27 to 32.
int cbbatch_key1_pack(char* key, const cbbatch_key1_fields* fields);
int cbbatch_key1_unpack(const char* key, cbbatch_key1_fields* fields);
// Copies the three text parts of an unpacked batch key (its first 29 bytes).
void cbbatch_key_copy(cbbatch_key1_fields* to, const cbbatch_key1_fields* from);
// Cash-book entries: 22 characters, 16, "/" and 5 ("%*.*s/%*.*s").
int cb_entry_key_pack(char* key, const cb_entry_key_fields* fields);
int cb_entry_key_unpack(const char* key, cb_entry_key_fields* fields);
// Distribution lines: 32 characters, two of 16.
int cb_dist_key_pack(char* key, const cb_dist_key_fields* fields);
int cb_dist_key_unpack(const char* key, cb_dist_key_fields* fields);
// Transaction and distribution history: 25 characters, 16, 2, 2 and 5.
int cbtranh_key1_pack(char* key, const cbtranh_key1_fields* fields);
int cbtranh_key1_unpack(const char* key, cbtranh_key1_fields* fields);
int cbdisth_key1_pack(char* key, const cbtranh_key1_fields* fields);
int cbdisth_key1_unpack(const char* key, cbtranh_key1_fields* fields);
// Cheque register: 26 characters, 16 and 10, both left-justified.
int cbchq_key1_pack(char* key, const cbchq_key1_fields* fields);
int cbchq_key1_unpack(const char* key, cbchq_key1_fields* fields);
// Purchase-ledger cash rows: 28 characters, prefix 6, supplier 8, reference
// 10, "/" and the 3-digit row number (characters 26 to 28).
int plcash_key1_unpack(const char* key, plcash_key1_fields* fields);
