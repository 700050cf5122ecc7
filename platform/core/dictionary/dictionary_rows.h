// The rows of the dictionary's four tables. Texts are blank-padded to their
// width; numbers are digits with leading zeros.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"

#pragma pack(push, 1)
struct dbtable_rec {            // 209 bytes
  char name[21];                // 0: dictionary name (key 1)
  char description[61];         // 21
  char audit_mark;              // 82: "N" for an audit row table
  char kind;                    // 83: S, U, T, G or A
  char directory_key[31];       // 84: system key of the file's directory
  char file[21];                // 115: file name without its dot (key 2)
  char record_length[5];        // 136
  char columns[5];              // 141
  char keys[5];                 // 146
  char fingerprint[9];          // 151: of the registered definition the rows came from
  char number2[9];              // 160
  char reserved1[5];            // 169
  char type_number[5];          // 174
  char reserved2[30];           // 179
};
struct dbcolumn_rec {           // 98 bytes; key 1 is table and column (0, 40)
  char table[20];
  char column[20];
  char end;                     // 40
  char type[5];                 // 41
  char offset[5];               // 46
  char length[5];               // 51
  char storage;                 // 56
  char usage;                   // 57: "T" free length, else "U"
  char decimals[5];             // 58
  char reserved[35];            // 63
};
struct dbkey_rec {              // 262 bytes; key 1 is table and key name (0, 40)
  char table[20];
  char name[20];
  char end;                     // 40
  char index_mark;              // 41: "I"
  char unique;                  // 42: "U" unique, "D" duplicates allowed
  char number[5];               // 43: 1 is the primary key
  char order;                   // 48: "A"
  char parts[5];                // 49
  char part[8][21];             // 54: column names
  char sequence[5];             // 222
  char text[35];                // 227
};
struct dbjoin_rec {             // 417 bytes; key 1 from-table and join name (0, 40), key 2 to-table (44, 20)
  char from_table[20];
  char name[20];
  char end;                     // 40
  char kind[3];                 // 41
  char to_table[21];            // 44
  char from_column[8][21];      // 65
  char to_column[8][21];        // 233
  char reserved[16];            // 401
};
#pragma pack(pop)

static_assert(sizeof(dbtable_rec) == 209);
static_assert(offsetof(dbtable_rec, kind) == 83);
static_assert(offsetof(dbtable_rec, directory_key) == 84);
static_assert(offsetof(dbtable_rec, file) == 115);
static_assert(offsetof(dbtable_rec, record_length) == 136);
static_assert(offsetof(dbtable_rec, fingerprint) == 151);
static_assert(offsetof(dbtable_rec, type_number) == 174);
static_assert(sizeof(dbcolumn_rec) == 98);
static_assert(offsetof(dbcolumn_rec, type) == 41);
static_assert(offsetof(dbcolumn_rec, storage) == 56);
static_assert(offsetof(dbcolumn_rec, decimals) == 58);
static_assert(sizeof(dbkey_rec) == 262);
static_assert(offsetof(dbkey_rec, number) == 43);
static_assert(offsetof(dbkey_rec, part) == 54);
static_assert(offsetof(dbkey_rec, sequence) == 222);
static_assert(sizeof(dbjoin_rec) == 417);
static_assert(offsetof(dbjoin_rec, to_table) == 44);
static_assert(offsetof(dbjoin_rec, from_column) == 65);
static_assert(offsetof(dbjoin_rec, to_column) == 233);

namespace dictionary {

// Blank-padded text of exactly width characters (cut when longer).
inline void put_text(char* field, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width; ++i) field[i] = i < text.size() ? text[i] : ' ';
}
// Digits with leading zeros, then a terminator.
void put_number(char* field, std::size_t width, long value);
// A field's text without trailing blanks or terminator.
std::string get_text(const char* field, std::size_t width);
long get_number(const char* field, std::size_t width);
// The key of a text in a key part: blank-padded to width.
std::string padded(const std::string& text, std::size_t width);

// Reads, through a handle on the columns, keys or joins table, each row of
// one table's name (the first 20 bytes of key 1) into row (length bytes; no
// bytes when null) and calls visit, which answers 0 or a failure. 0 once
// every row of the name was visited, else the failure of the table or of
// visit: a damaged table is never taken for the end of the name's rows.
template <class Visit>
int for_rows_of(int handle, const std::string& name, void* row, int length, Visit visit) {
  char key[121] = {};
  const std::string prefix = padded(name, 20);
  std::memcpy(key, prefix.data(), prefix.size());
  // Positions before the name's first row: no row has this key.
  int status = dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, nullptr, 0);
  if (status < 0 && status != dbstatus::missing) return status;
  while ((status = dbi_read(handle, 2, key, 1, 0, row, length)) >= 0 && std::memcmp(key, prefix.data(), 20) == 0) {
    status = visit();
    if (status < 0) return status;
  }
  return status >= 0 || status == dbstatus::end_of_file ? dbstatus::ok : status;
}

}  // namespace dictionary
