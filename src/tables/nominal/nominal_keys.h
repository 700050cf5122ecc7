// The key converters of the nominal-ledger tables. Their text parts are
// written right-justified to their full width.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct nljrn_key1_fields {
  char journal[12];        // journal number, 10 characters
  std::int32_t row;        // row number, 0 for none
};
struct nltran_key_fields {
  char first[3];           // 2 characters: the last part of the key
  char second[18];         // 16 characters
  char third[3];           // 2 characters: the first part of the key
};
struct nlacc_key_fields {
  char first[11];          // 10 characters
  char second[5];          // 4 characters
};
#pragma pack(pop)
static_assert(sizeof(nljrn_key1_fields) == 16);
static_assert(offsetof(nltran_key_fields, third) == 21);
static_assert(sizeof(nlacc_key_fields) == 16);

// Journal keys: the journal number, then, for a row number other than 0,
// "/" and the row number as three digits ("%*.*s/%0*d"). Unpacking takes
// characters 1 to 10 as the number and 12 to 14 as the row number (0 when
// the key has none).
int nljrn_key1_pack(char* key, const nljrn_key1_fields* fields);
int nljrn_key1_unpack(const char* key, nljrn_key1_fields* fields);
int nljaud_key1_pack(char* key, const nljrn_key1_fields* fields);
int nljaud_key1_unpack(const char* key, nljrn_key1_fields* fields);
// Transactions: 20 characters, the third field (2), the second (16), the first (2).
int nltran_key_pack(char* key, const nltran_key_fields* fields);
int nltran_key_unpack(const char* key, nltran_key_fields* fields);
// Accounts: 14 characters, 10 and 4.
int nlacc_key_pack(char* key, const nlacc_key_fields* fields);
int nlacc_key_unpack(const char* key, nlacc_key_fields* fields);
