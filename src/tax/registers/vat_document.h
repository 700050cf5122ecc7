// The VAT of a ledger document with goods and VAT slots: totals by VAT code
// from the goods slots, the check against the VAT slots and the rebuild of
// the VAT slots. The caller hands over the access routines of its table.
#pragma once

#include <cstddef>

inline constexpr int vat_document_slots = 10;
// The row buffer the routines read a document row into: the caller's rows
// may be longer than the fields used here.
inline constexpr int vat_document_row_size = 8192;

#pragma pack(push, 1)
// The fields of a document row that the VAT routines use.
struct vat_doc_row {
  char head[33];
  char currency[4];  // empty for the base currency
  char slot_nominal[vat_document_slots][18];  // a slot is in use when its nominal is not empty
  char slot_text[vat_document_slots][32];
  char slot_type[vat_document_slots][2];  // "G" goods, "V" VAT, "D" and "C" contra VAT
  char slot_vat_code[vat_document_slots][4];
  char slot_text2[vat_document_slots][12];
  char slot_text3[vat_document_slots][12];
  double slot_amount[vat_document_slots];
  double slot_amount_base[vat_document_slots];
  double exchange_rate;  // 0 counts as 1
  double slot_rate[vat_document_slots];
  double slot_nonrec[vat_document_slots];
  double slot_nonrec_base[vat_document_slots];
  double slot_gross[vat_document_slots];
  char conversion[135];
};
#pragma pack(pop)
static_assert(offsetof(vat_doc_row, slot_nominal) == 37);
static_assert(offsetof(vat_doc_row, slot_type) == 537);
static_assert(offsetof(vat_doc_row, slot_vat_code) == 557);
static_assert(offsetof(vat_doc_row, slot_amount) == 837);
static_assert(offsetof(vat_doc_row, exchange_rate) == 997);
static_assert(offsetof(vat_doc_row, slot_rate) == 1005);
static_assert(offsetof(vat_doc_row, slot_gross) == 1245);
static_assert(sizeof(vat_doc_row) == 1460);

// The access routines of the caller's document table. rewrite and write
// give the status of the change (negative: not made); a change not made
// marks the document in hand failed, so that it is rolled back rather than
// left with its VAT lines cleared or only partly written.
struct vat_doc_ops {
  int (*read_next)(int handle, void* row, const char* document_key);  // non-zero: a row was read
  int (*rewrite)(int handle, void* row);
  int (*write)(int handle, void* row, const char* document_key);
  void (*set_key)(void* row, const char* key_part, int line_number);
  void (*key_part)(const void* row, char* key_part);
  void (*line_number)(const void* row, int* number);
};

// One VAT code's totals of the running operation (the fields after rate
// serve DA0370).
struct vat_total {
  char code[4];
  char nominal[17];
  double posted_vat;    // carried by the VAT slots
  double computed_vat;  // called for by the goods slots
  double rate;          // 1 for a code not on file
  double nonrec_pct;
  double nonrec_vat;     // non-recoverable VAT computed
  double nonrec_posted;  // non-recoverable VAT carried by the slots
  double computed_vat_base;
  char rounding_rule[4];
  char nominal_purchase[17];
  char nominal_other[17];
  double contra_negative;  // negative VAT of a contra document
  char contra_debit_nominal[17];  // "D" and "C" in the companion entries
  char contra_credit_nominal[17];
  double acc_recoverable_all, acc_recoverable_pos, acc_vat_all, acc_vat_pos, acc_base_pos, acc_base_neg;
};

// What vat_total_pop hands out.
#pragma pack(push, 1)
struct vat_total_result {
  char code[4];
  char nominal[17];
  double computed_vat;
  double rate;
  double nonrec_vat;
  double computed_vat_base;
  char nominal_purchase[17];
  char nominal_other[17];
  char contra_debit_nominal[17];
  char contra_credit_nominal[17];
};
#pragma pack(pop)
static_assert(sizeof(vat_total_result) == 121);
static_assert(offsetof(vat_total_result, computed_vat) == 21);
static_assert(offsetof(vat_total_result, nominal_purchase) == 53);

// Checks the document's VAT slots against its goods slots, code by code,
// showing each difference ("vat_check_incorrect") or "vat_check_success".
// 0.
int vat_document_check(int handle, int decimals, int vat_handle, const char* document_key, double discount_total,
                       double discount_amount, const char* discount_option, int nonrec_flag, int base_decimals,
                       const char* rounding_mode, const char* kind, const char* default_nominal,
                       const vat_doc_ops* ops);
// Clears the document's VAT slots and writes the VAT the goods slots call
// for as new VAT slots, continuing on new rows when a row is full. A code
// not on file is reported ("vat_code_missing") and gets no slot; inside a
// transaction the report is told once the transaction is over. 0.
int vat_document_rebuild(int handle, int decimals, int vat_handle, const char* nominal_prefix,
                         const char* document_key, double discount_total, double discount_amount,
                         const char* discount_option, int nonrec_flag, int base_decimals, const char* rounding_mode,
                         const char* default_nominal, const char* kind, const vat_doc_ops* ops);

// Builds the totals list: mode 1 rebuild (goods slots only; VAT slots are
// cleared and each row rewritten), 2 check (every slot).
void vat_totals_collect(int handle, int decimals, int vat_handle, int mode, const char* document_key,
                        double discount_total, double discount_amount, const char* discount_option, int nonrec_flag,
                        int base_decimals, const char* rounding_mode, const char* default_nominal, const char* kind,
                        const vat_doc_ops* ops);
// Adds one slot's amount to its code's entry (first flag "F" starts a new
// list). 0 only when memory ran out.
int vat_total_add(const char* first_flag, const char* code, const char* slot_type, double amount, int decimals,
                  int vat_handle, double discount_total, double discount_amount, const char* discount_option,
                  int nonrec_flag, double slot_nonrec, double* nonrec_part, const char* default_nominal,
                  const char* kind, int mode);
// Mode "N" searches from the head; any other mode from the entry after the
// given one. -1 found (entry set), 0 not (entry: the last one, or null).
int vat_total_find(const char* code, vat_total** entry, const char* mode);
// Fills a new entry from the VAT code row (rate 1 and empty texts for a
// code not on file).
void vat_total_init(const char* code, vat_total* entry, int vat_handle, const char* default_nominal);
// The VAT of an amount: with discount option "NO" less its share of the
// settlement discount; unrounded.
double vat_on_amount(double amount, double rate, double discount_total, double discount_amount,
                     const char* discount_option);
// Shows the differences and frees the list: -1 all agreed, 0 one shown.
int vat_totals_report(int decimals, int nonrec_flag, const char* kind);
// The first entry's result, freed: -1, or 0 when the list is empty.
int vat_total_pop(vat_total_result* result);
// Writes the totals as VAT slots of the document and frees the list (the
// kind text "P" takes the purchase nominals under DA0370).
void vat_totals_write(int handle, const char* nominal_prefix, const char* document_key, const char* default_nominal,
                      const vat_doc_ops* ops, int decimals, const char* kind = "");
void vat_slot_fill(vat_doc_row* row, const vat_total_result* result, int slot, const char* nominal_prefix,
                   const char* kind, int decimals);
void vat_slot_clear(vat_doc_row* row, int slot);
void vat_slots_clear(vat_doc_row* row);

// DA0370: rounds the totals by their codes' rules (the row is the document's
// last, for its exchange rate and currency); with the non-recoverable flag
// the non-recoverable VAT of codes with a rule, spread over the goods slots
// in rebuild mode (1).
void vat_totals_round(vat_doc_row* row, int handle, int decimals, int mode, int nonrec_flag, int base_decimals,
                      const char* rounding_mode, const char* document_key, const vat_doc_ops* ops);
// Spreads the positive and negative non-recoverable parts over the code's
// goods slots in proportion to their nets, the remainders going to the last
// slot of each sign.
void vat_nonrec_spread(const vat_total* entry, int handle, const char* document_key, double positive_part,
                       double positive_bases, double negative_part, double negative_bases, int decimals,
                       const vat_doc_ops* ops);
// Adds the remainder to the slot of the row of that key part and line.
void vat_nonrec_remainder(int handle, const char* document_key, const char* row_key, int slot, double remainder,
                          int decimals, const vat_doc_ops* ops);
// The contra twin of an entry: same code and rate, the other ledger's
// nominal, the computed VAT negated, nothing posted or non-recoverable.
void vat_total_contra_copy(vat_total* twin, const vat_total* entry);
// The companion entry of a contra nominal ("D" debit, "C" credit) after the
// entry, created on first need; entry then points to it.
void vat_total_split(vat_total** entry, const char* nominal, const char* mark);

// For a VAT-inclusive code ("y" or "Y"): the amount grossed up by its rate,
// respectively the VAT within a gross amount; otherwise the amount,
// respectively 0.
double gross_up_if_inclusive(double amount, const char* vat_code);
double vat_in_gross(double amount, const char* vat_code);
