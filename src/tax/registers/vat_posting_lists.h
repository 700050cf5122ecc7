// Lists of nominal posting lines that VAT adjustments collect: the posting
// line keyed by currency, nominal, year, period, reference and account, and
// the summary line of a second list keyed with a flag in front.
#pragma once

#include <cstddef>

#include "src/datafile/list/linked_list.h"

// The shared currency conversion record copied with a line (132 bytes, a
// 16-bit value and a byte); kept as it stands.
inline constexpr int vat_conversion_size = 135;
// Key of a posting line: currency 3, nominal 16, year 4, period 2,
// reference 10, account 8.
inline constexpr int vat_posting_key_length = 43;
// Key of a merged posting line: currency, nominal, year, period, reference.
inline constexpr int vat_merge_key_length = 35;
// Key of a summary line: flag 1, year 4, period 2, currency 3, nominal 16,
// document 10, account 8.
inline constexpr int vat_summary_key_length = 44;

#pragma pack(push, 1)
struct vat_posting_line {
  char currency[3];  // key
  char nominal[16];
  char year[4];
  char period[2];
  char reference[10];
  char account[8];
  char key_end;
  char post_text[9];
  char rate_operator[2];  // "/": the base value is the transaction value divided by the rate
  double rate;
  double base_amount;
  double tran_amount;
  char ref_text[11];
  char conversion[vat_conversion_size];
};
struct vat_summary_line {
  char key[vat_summary_key_length + 1];
  char text[9];
  char rate_operator[2];
  double amount1;
  double amount2;
  double rate;
  char conversion[vat_conversion_size];
};
#pragma pack(pop)
static_assert(sizeof(vat_posting_line) == 225);
static_assert(offsetof(vat_posting_line, post_text) == 44);
static_assert(offsetof(vat_posting_line, rate) == 55);
static_assert(offsetof(vat_posting_line, ref_text) == 79);
static_assert(offsetof(vat_posting_line, conversion) == 90);
static_assert(offsetof(vat_summary_line, text) == 45);
static_assert(offsetof(vat_summary_line, amount1) == 56);
static_assert(offsetof(vat_summary_line, conversion) == 80);

// Creates an empty list of records of that size, unique by a key of that
// length from the start of the record: the VAT lists of this folder.
void vat_list_create(LinkedList* list, int record_size, int key_length);
// Creates an empty list of posting lines unique by a key of that length from
// the start of the line (vat_posting_key_length, or vat_merge_key_length for
// a list that vat_posting_line_merge fills).
void vat_posting_list_create(LinkedList* list, int key_length);
// Creates an empty list of summary lines unique by their key.
void vat_summary_list_create(LinkedList* list);

// Adds the line under the key of its currency, nominal, year, period and
// ref_text: an existing line takes its operator and adds both amounts; a new
// one keeps the operator, text, amounts, rate and conversion record.
void vat_posting_line_merge(LinkedList* list, const vat_posting_line* line);
// Sums both amounts of the lines of the currency (and, while intphase_check
// is true, of the year, period and reference); when the base sum is not 0
// both sums are subtracted from the two amounts.
void vat_posting_lines_subtract(LinkedList* list, double* base_amount, double* tran_amount, const char* currency,
                                const char* period, const char* year, const char* reference);
// Adds both amounts to the summary line of the key or creates it.
void vat_summary_line_add(LinkedList* list, const char* document, const char* year, const char* period,
                          const char* nominal, const char* account, const char* currency, const char* text,
                          const char* rate_operator, double amount1, double amount2, double rate, const char* flag);
// The next summary line (the first with the first flag), split back into
// its parts (texts of their widths and a NUL). -1 read, 0 none left.
int vat_summary_line_next(int first, LinkedList* list, char* document, char* year, char* period, char* nominal,
                          char* account, char* currency, char* text, char* rate_operator, double* amount1,
                          double* amount2, double* rate);
// The next posting line of a list of posting lines (the first with the
// restart flag), split into its reference, year, period, nominal and
// currency (the VAT group), its operator text and its base amount,
// transaction amount and rate; the other text is always empty. With
// alternative currencies its conversion becomes the run's current one.
// -1 read, 0 none left.
int vat_summary_read_next(int restart, LinkedList* list, char* reference, char* year, char* period, char* nominal,
                          char* unused, char* currency, char* empty_text, char* rate_operator, double* base_amount,
                          double* tran_amount, double* rate);
