// Landed costs of purchase receipts: up to four (or ten) cost elements beside
// the price of the goods, each a fixed amount or a percentage of a base,
// each posted to a pair of nominal accounts when the receipt's stock
// movement is posted.
#pragma once

#include <cstddef>

struct stnlmov_rec;

#pragma pack(push, 1)
// A landed-cost definition row of the caller's definition table; the doubles
// are unaligned, as stored.
struct lc_definition_rec {
  char key[7];  // six characters
  double rates[4];  // a rate (percentage elements) or a fixed amount
  char percentage[4][2];  // "Y" or "y": a percentage of the base
  char base[4][5];  // up to four of "1", "2", "3" (element amounts) and "V" (goods value)
  char first_accounts[4][17];
  char second_accounts[4][17];
};

// The landed-cost context that a receiving program fills before it posts
// the receipt; inactive, the receipt posts no landed costs.
struct lc_context_rec {
  int decimals;
  int active;
  lc_definition_rec definition;
  double amounts[4];
  double amounts10[10];
  double second_amounts10[10];
  char first_accounts10[6][17];  // elements 5 to 10
  char second_accounts10[6][17];
  int ten_elements;  // non-zero: the ten-element posting
};
#pragma pack(pop)
static_assert(sizeof(lc_definition_rec) == 203);
static_assert(offsetof(lc_definition_rec, percentage) == 39);
static_assert(offsetof(lc_definition_rec, base) == 47);
static_assert(offsetof(lc_definition_rec, first_accounts) == 67);
static_assert(offsetof(lc_definition_rec, second_accounts) == 135);
static_assert(sizeof(lc_context_rec) == 611);
static_assert(offsetof(lc_context_rec, amounts) == 211);
static_assert(offsetof(lc_context_rec, amounts10) == 243);
static_assert(offsetof(lc_context_rec, second_amounts10) == 323);
static_assert(offsetof(lc_context_rec, first_accounts10) == 403);
static_assert(offsetof(lc_context_rec, second_accounts10) == 505);
static_assert(offsetof(lc_context_rec, ten_elements) == 607);

inline constexpr int lc_receipt_size = 351;
inline constexpr int lc_receipt10_size = 667;

// The process-wide context that the receipt posting reads.
lc_context_rec* lc_context();

// 1 "ESTIMATED", 2 "ACTUAL", 0 anything else.
int lc_cost_basis(const char* text);
// With a basis of 1 or 2, whether the receipt record of the key is on the
// caller's table; false without reading for any other basis.
bool lc_record_exists(const char* basis, const char* key, int handle);
// Reads the definition row of the context's definition key into the
// context: -1 found, 0 not (the amounts then stay). Mode "CALC" works the
// four amounts, "READ" lets the operator key them (lc_actual_entry).
int lc_calculate(int definition_handle, lc_context_rec* context, double goods_value, const char* mode);
// The actual-cost form: the elements with a first account are offered; F9
// takes the amounts keyed (the others become 0), F1 keeps them.
void lc_actual_entry(lc_context_rec* context);

// Writes the receipt record of the four (or ten) amounts through the
// caller's handle when the context is active: the write's status, 0 when
// nothing was to be written. The caller's record is read at its offsets 0,
// 372, 383 and 394 (ten characters each).
int lc_receipt_write(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                     const char* stock_key, const char* text4, const char* text5, double goods_value,
                     const char* number_text, const lc_context_rec* context);
int lc_receipt_write10(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                       const char* stock_key, const char* text4, const char* text5, double goods_value,
                       double second_number, const lc_context_rec* context);

// What the receipt's own stock value leaves to the landed costs: the sum of
// the four (or ten) amounts, each rounded to the context's decimals.
double lc_costs_total(const lc_context_rec* context);
// Posts each non-zero amount of the shared context twice from the
// stock-to-nominal record: the amount on the element's first account, its
// negation on the second; as a project row with project posting, a
// transaction row with DA0403 or DA0501, else the record itself through the
// handle. The four-element form does nothing while the context is inactive.
// 0 when every row was written, else the first failing write's status.
int lc_post_costs(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part);
int lc_post_costs10(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part);
