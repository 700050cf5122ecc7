// Named sets of payment terms: slpayt.m, or cmpayt.m with the
// cash-management tables, one row per instalment of a set.
#pragma once

#include <cstddef>

inline constexpr int payterms_sl_file = 788;
inline constexpr int payterms_cm_file = 274;
inline constexpr int payterms_set_key_length = 12;
inline constexpr int cm_payterms_set_key_length = 14;

#pragma pack(push, 1)
// An instalment of a set in slpayt.m.
struct payterms_rec {
  char set_key[12];   // "%-2.2s%-8.8s%-2.2s" method, class, sales type
  char term_no[4];    // "001" ...
  char terms[4];      // days, or months x 32 + day
  double percentage;
  char description[22];  // of the set on its term "001"
};
// An instalment of a set in cmpayt.m, the cash-management form.
struct cm_payterms_rec {
  char set_key[14];   // "%-4.4s%-8.8s%-2.2s" category, class, sales type
  char term_no[4];
  char terms[4];
  double percentage;
  char description[22];
  double amount;
  char balance_ind[2];
  char payment_type[5];
  char status[2];
};
#pragma pack(pop)
static_assert(sizeof(cm_payterms_rec) == 69);
static_assert(offsetof(cm_payterms_rec, description) == 30);
static_assert(offsetof(cm_payterms_rec, amount) == 52);
static_assert(sizeof(payterms_rec) == 50);
static_assert(offsetof(payterms_rec, terms) == 16);
static_assert(offsetof(payterms_rec, percentage) == 20);
static_assert(offsetof(payterms_rec, description) == 28);

// The holder of the payment terms table (1 open, 2 close, 4 adopt, else the handle).
int payterms_handle(int action, int mode);

// Key reads of slpayt.m (50-byte rows): exact by key, the row after the
// row's own key (at the end the table is placed at its start again, status
// -4), and placing the table on a key; 1 read (placed), 0 not.
int read_payterms(const char* key, int key_no, int lock, payterms_rec* row);
int next_payterms(int lock, payterms_rec* row);
int position_payterms(const char* key, int key_no);

// The set key of method, class and sales type.
void payterms_set_key(char* key, const char* method, const char* terms_class, const char* sales_type);
// The next row of the set after the row's key (a key holding only the set
// starts at its first term); 1 while the row belongs to the set.
int next_payterms_sl(const char* set_key, int lock, payterms_rec* row);
// 1 when the set has a row; its first row is left in the row.
int payterms_exists_sl(const char* set_key, int lock, payterms_rec* row);
// The next row of cmpayt.m's set after the row's key (a key holding only
// the set starts at its first term); true while the row belongs to the set.
bool next_payterms_cm(const char* set_key, int lock, cm_payterms_rec* row);
// True when cmpayt.m holds a row of the set (key "%-4.4s%-8.8s%-2.2s",
// the table open through its holder);
// its first row is left in the row.
bool PaymentTermsExist(const char* set_key, int lock, cm_payterms_rec* row);
