// Dictionary definitions of the currency tables.
#include "src/pricing/currency/currency_tables.h"

#include <cstdio>

#include "src/datafile/extensions/extension.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::Registration;

// Describes the rows of seven currency tables to the dictionary and reads a row by a pair of
// codes. Each definition gives a file number, names, the directory setting, the row length, the
// columns and the indexes. Columns written out by hand state a type, an offset and a length, where
// 1 goes with characters, 3 with 4-byte integers and 5 with doubles; the others take their place
// from the packed structs. Offsets and row lengths must therefore change together with those
// structs, and the order of the indexes matters because reads choose an index by number.
const Registration cencur_table({kCencurFile, "cencur", "cencur.m", "CEFILESDD",
                                 "Currencies, currency types and rate rows", 'S', 112,
                                 {{"from_currency", 1, 0, 3},
                                  {"year", 1, 3, 2},
                                  {"to_currency", 1, 5, 3},
                                  {"currency_type", 1, 8, 2},
                                  {"key_end", 1, 10, 1},
                                  DICTIONARY_FIELD("description", 1, cencur_rec, description),
                                  DICTIONARY_FIELD("operator", 1, cencur_rec, currency_operator),
                                  DICTIONARY_FIELD("type_description", 1, cencur_rec, type_description),
                                  DICTIONARY_FIELD("frequency", 1, cencur_rec, frequency),
                                  DICTIONARY_FIELD("decimals", 3, cencur_rec, decimals),
                                  DICTIONARY_FIELD("cheque_language", 1, cencur_rec, cheque_language),
                                  DICTIONARY_FIELD("text2", 1, cencur_rec, text2),
                                  DICTIONARY_FIELD("value2", 5, cencur_rec, value2)},
                                 {{"cencur_key", {"from_currency", "year", "to_currency", "currency_type"}, true},
                                  {"cencur_currency", {"to_currency"}, false},
                                  {"cencur_type", {"currency_type"}, false}},
                                 {}});

// The offsets are those of cencur_ext moved up by the 11 bytes of the base key: significant_digits
// lies at 7 there and at 18 here, and price_decplaces at 29 ends the row at 40 + 4 = 44. The base
// key is one 10-character column, while the pair key drops the year and type, so "USD00EUR  "
// becomes "USDEUR". The pair index must stay second, because pair_row_by_key reads by key 2.
const Registration cencure_table({kCencureFile, "cencure", "cencure.m", "CEFILESDD",
                                  "Currency pair columns", 'S', 44,
                                  {{"cencur_key", 1, 0, 10},
                                   {"cencur_key_end", 1, 10, 1},
                                   {"currency_pair_key", 1, 11, 6},
                                   {"pair_key_end", 1, 17, 1},
                                   {"significant_digits", 3, 18, 4},
                                   {"cross_currency", 1, 22, 4},
                                   {"cross_date", 3, 26, 4},
                                   {"fixed_indicator", 1, 30, 2},
                                   {"fixed_date", 3, 32, 4},
                                   {"sub_denomination", 1, 36, 2},
                                   {"obsolete_indicator", 1, 38, 2},
                                   {"price_decplaces", 3, 40, 4}},
                                  {{"cencure_key", {"cencur_key"}, true},
                                   {"cencure_pair", {"currency_pair_key"}, false}},
                                  {}});

// The code is declared as its 3 characters, with the end byte at offset 3 as a column of its own.
// That keeps the end byte out of the key, which is the bare code, while the two columns together
// still cover the 4-byte struct field.
const Registration cecucod_table({kCecucodFile, "cecucod", "cecucod.m", "CEFILESDD", "Currency codes", 'S',
                                  75,
                                  {DICTIONARY_FIELD_CHARS("currency_code", 1, cecucod_rec, currency_code),
                                   {"code_end", 1, 3, 1},
                                   DICTIONARY_FIELD("description", 1, cecucod_rec, description),
                                   DICTIONARY_FIELD("decimals", 3, cecucod_rec, decimals),
                                   DICTIONARY_FIELD("cheque_language", 1, cecucod_rec, cheque_language),
                                   DICTIONARY_FIELD("text2", 1, cecucod_rec, text2),
                                   DICTIONARY_FIELD("value2", 5, cecucod_rec, value2),
                                   DICTIONARY_FIELD("obsolete_indicator", 1, cecucod_rec, obsolete_indicator),
                                   DICTIONARY_FIELD("price_decplaces", 3, cecucod_rec, price_decplaces)},
                                  {{"cecucod_key", {"currency_code"}, true}},
                                  {}});

// Same split as for the currency codes: 2 characters of type form the key, and the end byte at
// offset 2 stays outside it.
const Registration cecutyp_table({kCecutypFile, "cecutyp", "cecutyp.m", "CEFILESDD", "Currency types", 'S',
                                  37,
                                  {DICTIONARY_FIELD_CHARS("currency_type", 1, cecutyp_rec, currency_type),
                                   {"type_end", 1, 2, 1},
                                   DICTIONARY_FIELD("description", 1, cecutyp_rec, description),
                                   DICTIONARY_FIELD("frequency", 1, cecutyp_rec, frequency)},
                                  {{"cecutyp_key", {"currency_type"}, true}},
                                  {}});

// cecuop.m and cecupai.m hold their rows wholly in extension records: on disk
// a row is the two currency codes as its key, then the columns at the places
// the extension definitions give.
const Registration cecuop_table({kCecuopFile, "cecuop", "cecuop.m", "CEFILESDD", "Currency operators", 'S', 9,
                                 {{"from_curr", 1, 0, 3}, {"to_curr", 1, 3, 3}, {"currconv", 1, 7, 2}},
                                 {{"cecuop_key", {"from_curr", "to_curr"}, true}},
                                 {}});

// A disk row is one byte shorter than currency_pair, 27 against 28. The codes take 3 bytes each
// here but 4 in the struct, and the columns begin at 7 after an undeclared byte 6, where the
// struct has them at 8. Each later column is likewise one byte earlier on disk, so a raw row must
// not be laid over the struct.
const Registration cecupai_table({kCecupaiFile, "cecupai", "cecupai.m", "CEFILESDD", "Currency pairs", 'S', 27,
                                  {{"from_curr", 1, 0, 3},
                                   {"to_curr", 1, 3, 3},
                                   {"significant_digits", 3, 7, 4},
                                   {"cross_currency", 1, 11, 4},
                                   {"cross_date", 3, 15, 4},
                                   {"fixed_indicator", 1, 19, 2},
                                   {"fixed_date", 3, 21, 4},
                                   {"sub_denomination", 1, 25, 2}},
                                  {{"cecupai_key", {"from_curr", "to_curr"}, true}},
                                  {}});

// The six key parts fill bytes 0 to 19 (3 + 2 + 3 + 2 + 8 + 2), the end byte is 20, and the rate
// takes 21 to 28. The date part is a day number right-justified in 8 characters, so comparing as
// text keeps the order of days: "    9999" sorts before "   36525" because a blank precedes a
// digit.
const Registration cerate_table({kCerateFile, "cerate", "cerate.m", "CEFILESDD", "Exchange rates", 'S', 29,
                                 {{"from_currency", 1, 0, 3},
                                  {"year", 1, 3, 2},
                                  {"to_currency", 1, 5, 3},
                                  {"currency_type", 1, 8, 2},
                                  {"rate_date", 1, 10, 8},
                                  {"rate_period", 1, 18, 2},
                                  {"key_end", 1, 20, 1},
                                  {"rate", 5, 21, 8}},
                                 {{"cerate_key",
                                   {"from_currency", "year", "to_currency", "currency_type", "rate_date",
                                    "rate_period"},
                                   true}},
                                 {}});

}  // namespace

// The record must be the struct that belongs to the file number, with size as its sizeof:
// cecuop_rec for the operators, currency_pair for the pairs.
int code_pair_read(int file, int handle, const char* a, const char* b, void* record, unsigned size) {
  char key[121] = {};
  // Blank padding keeps the second code at offset 3 even when the first is short, matching the
  // from_curr and to_curr columns. Only this order is tried; currency_pair_operator makes its own
  // second request for the reverse.
  std::snprintf(key, sizeof key, "%-3.3s%-3.3s", a, b);
  // Only an answer of exactly 1 counts as found, and the result is reduced to 1 or 0 so that
  // callers can use it directly as a condition.
  return readx(file, handle, "D", 1, key, 0, nullptr, record, 0, 0, size) == 1 ? 1 : 0;
}
