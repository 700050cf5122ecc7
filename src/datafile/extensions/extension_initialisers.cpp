// Defaults of new extension rows, the cecuraud.m hook and the nltran.m key.
#include "src/datafile/extensions/extension_initialisers.h"

#include <cstdio>
#include <cstring>

namespace {

// A text of `count` copies of a character, terminated, at the row offset.
void put_repeated(char* row, int offset, char c, int count) {
  std::memset(row + offset, c, count);
  row[offset + count] = '\0';
}

void put_text(char* row, int offset, const char* text) { std::strcpy(row + offset, text); }

}  // namespace

void fx_init_zeros(char*) {}

void fx_init_slcustp(char* row) { put_text(row, 10, "N"); }    // partial_release
void fx_init_opheadp(char* row) { put_text(row, 12, "N"); }    // partial_release
void fx_init_opdetp(char* row) { put_text(row, 16, "N"); }     // partial_release
void fx_init_stockt(char* row) { put_text(row, 24, "N"); }     // excise_included
void fx_init_opservt(char* row) { put_text(row, 22, "N"); }    // excise_included

void fx_init_opdett(char* row) {
  put_text(row, 31, "N");  // excise_included
  put_text(row, 33, "N");  // excise_exempt
}

void fx_init_cencure(char* row) {
  put_text(row, 30, "N");  // fixed_indicator
  put_text(row, 36, "N");  // sub_denomination
  put_text(row, 38, "N");  // obsolete_indicator
}

void fx_init_nlprx(char* row) { put_text(row, 18, " "); }  // post_type

void fx_init_stkwhmt(char* row) {
  put_repeated(row, 4, ' ', 3);   // currency
  put_repeated(row, 8, ' ', 8);   // company
  put_repeated(row, 17, ' ', 1);  // central_local; value_dp stays 0
}

void fx_init_poservpg(char* row) {
  for (int offset : {22, 34, 46}) put_repeated(row, offset, ' ', 10);  // pgroupd/e/f
}

void fx_init_cecontx(char* row) {
  for (int account = 0; account < 10; ++account) put_repeated(row, 11 + 17 * account, ' ', 16);
}

void fx_init_nlxdifx(char* row) {
  for (int account = 0; account < 4; ++account) put_repeated(row, 38 + 17 * account, ' ', 16);
  for (int text = 0; text < 4; ++text) put_repeated(row, 106 + 31 * text, ' ', 30);
}

void fx_init_stkhstc(char* row) {
  put_repeated(row, 36, ' ', 8);  // company
  put_repeated(row, 61, ' ', 3);  // currency
  put_repeated(row, 65, ' ', 1);  // invoice_status; both prices stay 0
}

// default_ret_code and the first retention type "n"; the rest of the
// columns' bytes stay zero.
void fx_init_plinvg(char* row) {
  for (int offset = 30; offset <= 48; offset += 2) put_text(row, offset, "n");
  for (int offset = 50; offset <= 140; offset += 10) put_text(row, offset, "");
}

void fx_init_stauds(char* row) { std::memset(row + 12, 'C', 10); }  // ten line_status codes

void fx_init_exch_rate_one(char* row) {
  const double one = 1.0;
  std::memcpy(row + 40, &one, sizeof one);  // exch_rate
}

void fx_hook_cecuraud(char* row, char* xstruct, char direction) {
  constexpr int row_offset = 185, x_offset = 170, width = 21;
  char* from = direction == 'I' ? row + row_offset : xstruct + x_offset;
  char* to = direction == 'I' ? xstruct + x_offset : row + row_offset;
  const std::size_t length = strnlen(from, width - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

std::string nltran_base_key(const char* base_row) {
  char key[41];
  std::snprintf(key, sizeof key, "%-20.20s%-10.10s%-10.10s", base_row, base_row + 371, base_row + 381);
  return key;
}
