// Dictionary definitions and keyed reads of the token tables.
#include "src/charges/token_tables.h"

#include "platform/core/dictionary.h"
#include "src/charges/charge_table_reads.h"

namespace {

const dictionary::Registration cgtoken_definition({
    cgtoken_file, "cg_tokens", "cgtoken.m", "CEFILESDD", "Charge tokens", 'S', sizeof(cgtoken_rec),
    {{"token_name", 1, offsetof(cgtoken_rec, token_name), 20},
     {"kind_word", 1, offsetof(cgtoken_rec, kind_word), 21}},
    {{"cgtoken_key", {"token_name"}, true}},
    {}});

const dictionary::Registration cgtkxref_definition({
    cgtkxref_file, "cg_token_xref", "cgtkxref.m", "CEFILESDD", "Charge token columns", 'S',
    sizeof(cgtkxref_rec),
    {{"charge_class", 1, offsetof(cgtkxref_rec, charge_class), 4},
     {"option_name", 1, offsetof(cgtkxref_rec, option_name), 20},
     {"token_name", 1, offsetof(cgtkxref_rec, token_name), 20},
     {"order", 1, offsetof(cgtkxref_rec, order), 4},
     {"table_name", 1, offsetof(cgtkxref_rec, table_name), 21},
     {"column_name", 1, offsetof(cgtkxref_rec, column_name), 21}},
    {{"cgtkxref_key", {"charge_class", "option_name", "token_name", "order"}, true}},
    {}});

}  // namespace

int CGReadTokenRow(const char* mode, char* key, cgtoken_rec* row) {
  return cg_table_read(cgtoken_file, mode, key, row) == 1 ? -1 : 0;
}

int CGReadTokenXref(const char* mode, char* key, cgtkxref_rec* row) {
  return cg_table_read(cgtkxref_file, mode, key, row) == 1 ? -1 : 0;
}
