// Time texts of cost queue and stock history rows.
#include "src/common/lines/stock_row_texts.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"

namespace {

// Reads the row of the key (the code cut or padded to the key's width) and
// copies its text field into out, or empties out.
template <class Row, std::size_t TextWidth>
void row_text(char* out, int file, const char* code, int key_width, char (Row::*text)[TextWidth]) {
  Row row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", key_width, key_width, code ? code : "");
  const int status = *Geterrcode();
  const bool found = FileRead(file, 1, "D", 1, key, 0, &row, 0) != 0;
  *Geterrcode() = status;
  const std::size_t n = found ? strnlen(row.*text, TextWidth - 1) : 0;
  std::memcpy(out, row.*text, n);
  out[n] = '\0';
}

}  // namespace

void queue_type_text(char* out, const char* code) {
  row_text(out, kStquetFile, code, 28, &stquet_rec::txntime);
}

void history_type_text(char* out, const char* code) {
  row_text(out, stkhstt_file, code, 35, &stkhstt_rec::txntime);
}
