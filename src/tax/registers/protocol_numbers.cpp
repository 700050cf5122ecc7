// The next protocol number of one register or of a register pair, taken
// under the number row's lock and kept in document-date order on request.
#include "src/tax/registers/protocol_numbers.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/tax/locked_reads.h"
#include "src/tax/registers/tax_registers.h"

namespace {

constexpr int first_number_instance = 2;
constexpr int second_number_instance = 4;

// Reads and locks the number row of the register on the instance: 1, 0
// when it is missing or stays held, -1 when the number rows could not be
// read.
int lock_number_row(const char* code, int instance, cevprot_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code ? code : "");
  if (FileReadLockedRetrying(cevprot_file, instance, 1, key, row)) return 1;
  const int status = *Geterrcode();
  return dbstatus::no_row(status) || status == dbstatus::locked || status == dbstatus::table_held ? 0 : -1;
}

// Advances the row's number to the caller, dates it and rewrites it; the
// row is unlocked in every case. True when the rewrite succeeded.
bool take_number(cevprot_rec* row, int instance, long day, char* number) {
  char text[protocol_number_width + 1];
  std::snprintf(text, sizeof text, "%-10.10s", row->last_number);
  advance_doc_number(text);
  std::snprintf(row->last_number, sizeof row->last_number, "%s", text);
  row->last_day = static_cast<std::int32_t>(day);
  const bool rewritten = FileRewrite(cevprot_file, instance, row) != 0;
  FileUnlock(cevprot_file, instance);
  if (rewritten) std::snprintf(number, protocol_number_width + 1, "%-10.10s", text);
  return rewritten;
}

}  // namespace

void advance_doc_number(char* number) {
  for (int i = static_cast<int>(strnlen(number, protocol_number_width)) - 1; i >= 0; --i) {
    if (number[i] < '0' || number[i] > '9') continue;
    if (number[i] != '9') {
      ++number[i];
      return;
    }
    number[i] = '0';
  }
}

int tax_register_next_number(char* number, const char* code, const char* date_text, int date_check) {
  const int exists = tax_register_read(code, nullptr);
  if (exists <= 0) return exists == 0 ? 1 : -1;
  const long day = datchk(date_text);
  cevprot_rec row{};
  const int locked = lock_number_row(code, first_number_instance, &row);
  if (locked <= 0) return locked;
  if (date_check && day < row.last_day) {
    FileUnlock(cevprot_file, first_number_instance);
    return 0;
  }
  // A row that could not be rewritten is no refusal: the number rows failed.
  return take_number(&row, first_number_instance, day, number) ? 1 : -1;
}

int tax_register_next_pair(char* number, char* second_number, const char* code, const char* second_code,
                           const char* date_text, int date_check) {
  const int first_exists = tax_register_read(code, nullptr);
  const int second_exists = first_exists == 1 ? tax_register_read(second_code, nullptr) : 1;
  if (first_exists < 0 || second_exists < 0) return -1;
  if (first_exists == 0 || second_exists == 0) return 0;
  const long day = datchk(date_text);
  cevprot_rec first{}, second{};
  const int first_locked = lock_number_row(code, first_number_instance, &first);
  if (first_locked <= 0) return first_locked;
  const int second_locked = lock_number_row(second_code, second_number_instance, &second);
  if (second_locked <= 0) {
    FileUnlock(cevprot_file, first_number_instance);
    return second_locked;
  }
  if (date_check && (day < first.last_day || day < second.last_day)) {
    FileUnlock(cevprot_file, first_number_instance);
    FileUnlock(cevprot_file, second_number_instance);
    return 0;
  }
  // Both numbers are taken or neither: a register must not keep a number
  // that no document carries.
  TransactionScope both;
  char first_number[protocol_number_width + 1] = "", second_number_text[protocol_number_width + 1] = "";
  const bool first_taken = take_number(&first, first_number_instance, day, first_number);
  if (!first_taken) FileUnlock(cevprot_file, second_number_instance);
  if (!first_taken || !take_number(&second, second_number_instance, day, second_number_text) || !both.commit()) {
    both.fail("a pair of protocol numbers could not be taken");
    return -1;
  }
  std::snprintf(number, protocol_number_width + 1, "%s", first_number);
  std::snprintf(second_number, protocol_number_width + 1, "%s", second_number_text);
  return 1;
}
