// Small helpers of the posting routines: blank-padded texts in packed rows,
// bytes of a record by offset, and the conditions the postings share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

struct invoice_run;

// Writes the text as "%-w.ws" followed by a zero (the field holds w + 1).
template <std::size_t N>
void put_padded(char (&field)[N], std::string_view text, std::size_t width = N - 1) {
  static_assert(N >= 2);
  if (width > N - 1) width = N - 1;
  std::snprintf(field, width + 1, "%-*.*s", static_cast<int>(width), static_cast<int>(width),
                std::string(text.substr(0, std::min(text.size(), width))).c_str());
}

// A view of a field up to its zero or its end, without trailing blanks: no
// copy, valid while the row lives.
template <std::size_t N>
std::string_view field_view(const char (&field)[N]) {
  std::size_t length = strnlen(field, N);
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string_view(field, length);
}

template <std::size_t N>
bool is_blank(const char (&field)[N]) {
  return field_view(field).empty();
}

// The byte at an offset of a packed record.
template <typename Record>
char byte_at(const Record& record, std::size_t offset) {
  static_assert(sizeof(Record) > 0);
  return reinterpret_cast<const char*>(&record)[offset];
}

// Under legal paper, a document whose legal-paper posting flag is "n" or "N"
// (byte 298 of the legal-paper header record) posts no goods.
bool lp_posting_off(const invoice_run& run);

// A foreign-currency document (its currency not blank).
bool foreign_document(const invoice_run& run);

// An amount of the document in the home currency: through the document's
// conversion under DA0659, else by its exchange rate to the home decimals.
double document_home_amount(const invoice_run& run, double amount);

// The 24 characters that key a document's sales-ledger invoice rows: batch,
// statement account and document number, each blank-padded after its text,
// as the ledger keys its items (a short number is never shifted right).
std::string sl_document_key(const invoice_run& run);
