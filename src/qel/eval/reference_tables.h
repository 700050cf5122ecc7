// The dictionary tables behind money and unit values, read by name, and the
// helpers that build their keys and read their columns.
#pragma once

#include <string>
#include <vector>

struct DbTable;

namespace qel {

inline constexpr const char* kCurrencyCodeTable = "currency_code";
inline constexpr const char* kCurrencyTypeTable = "currency_type";
inline constexpr const char* kDefaultTypeTable = "currency_def_type";
inline constexpr const char* kCurrencyRateTable = "currency_rate";

// The units are the stock unit tables: a unit's row of stunitd.m (key the
// code in 6 characters) and its conversions in stunitc.m, whose one key
// column holds the unit, the unit converted to (6 characters each) and the
// conversion class (1).
inline constexpr const char* kUnitDescriptionTable = "stunitd";
inline constexpr const char* kUnitConversionTable = "stunitc";
inline constexpr int kUnitCodeWidth = 6;
struct unit_columns {
  const char* description = "description";
  const char* long_description = "long_description";
  const char* decimals = "no_of_decs";
  const char* conversion_key = "conversion_key";
  int converted_at = 6;  // the unit converted to, in the conversion key
  int class_at = 12;     // the conversion class
  const char* factor = "factor";
  const char* method = "method";
};
inline constexpr unit_columns kUnitColumns{};

// The table described, once a run; a table the dictionary does not know
// ends the run with "Missing dictionary table: <shown>".
DbTable* reference_table(DbTable*& held, const char* name, const char* shown);
// Opens a reference table for reading: true when open, false when the
// company has no such table, whose lookups then answer none (as for a
// currency, rate or unit that is not on file). A table that is there but
// cannot be opened ends the run with "Cannot read dictionary table: <name>"
// and the storage's reason.
bool reference_open(DbTable* table);
// A read's status: true for a row, false for none; a storage failure (any
// other negative status) ends the run as reference_open does.
bool reference_found(const DbTable* table, int status);
// Key buffers of the reference tables hold this many bytes.
inline constexpr int kReferenceKeySize = 256;
// The first key of a table from the values of its first columns, each
// padded with blanks to its column's width, into key (kReferenceKeySize
// bytes); the key's length.
int reference_key(const DbTable* table, const std::vector<std::string>& values, char* key);
// A code padded with blanks to a width, into key (kReferenceKeySize bytes);
// the width.
int reference_code_key(const char* code, int width, char* key);
// A column of a row: as text with its blanks stripped; as a double; as a
// whole number (a text column read as its digits). A missing column is "".
std::string reference_text(const DbTable* table, const void* row, const char* column);
// Characters [at, at + width) of a text column, stripped.
std::string reference_text_part(const DbTable* table, const void* row, const char* column, int at, int width);
double reference_real(const DbTable* table, const void* row, const char* column);
long reference_whole(const DbTable* table, const void* row, const char* column);

}  // namespace qel
