// The further tables of the letters library: the letter audit rows, the
// remittance batches, the charges and the order headers the letters read,
// each kept open by a holder (1 open, 2 close, 4 adopt, else the handle;
// -1 while closed), and the look-up windows over letters and charges.
#pragma once

#include <cstddef>

struct charge_rec;
struct letter_rec;

inline constexpr int cm_letter_audit_file = 280;
inline constexpr int cm_remit_batch_file = 278;

#pragma pack(push, 1)
// The posting record of a letter: up to nine accounts with their amounts
// (a negative amount is the opposite side).
struct letter_audit_rec {
  char letter_status[12];  // key 1, "%-10.10s%c" of letter number and status
  char cust_invoice[19];
  char unused_31[1];
  char document[11];
  char unused_43[1];
  char invoice_date[9];
  char unused_53[1];
  char due_date[9];
  char unused_63[1];
  char account[9][18];
  double amount[9];
  char bank_code[4];
  char period_code[11];
};
// A remittance batch; only its key is used by the letters.
struct remit_batch_rec {
  char key[34];
};
#pragma pack(pop)
static_assert(sizeof(letter_audit_rec) == 313);
static_assert(offsetof(letter_audit_rec, due_date) == 54);
static_assert(offsetof(letter_audit_rec, account) == 64);
static_assert(offsetof(letter_audit_rec, amount) == 226);
static_assert(offsetof(letter_audit_rec, bank_code) == 298);
static_assert(sizeof(remit_batch_rec) == 34);

// cmletaud.m with the cash-management tables, else slletaud.m; the open's
// result is also left as the status code.
int letter_audit_handle(int action, int mode);
// cmbat.m, else slrem.m of the sales-ledger directory; as the audit holder.
int remit_batch_handle(int action, int mode);
// cmcharge.m.
int charge_handle(int action, int mode);
// ophead.m, for the letters' questions about orders.
int letters_ophead_handle(int action, int mode);

// The audit rows: exact read by key 1, the row after the row's own key
// (at the end of the table it is placed at its start again, status -4), and
// placing the table on a key; 1 read (placed), 0 not.
int read_letter_audit(const char* key, int key_no, int lock, letter_audit_rec* row);
int next_letter_audit(int lock, letter_audit_rec* row);
int position_letter_audit(const char* key, int key_no);
// Clears an audit row after its key (offset 12 on).
void clear_letter_audit(letter_audit_rec* row);
// The remittance batches, as the audit rows (key 1 only).
int read_remit_batch(const char* key, int lock, remit_batch_rec* row);
int next_remit_batch(int lock, remit_batch_rec* row);
int position_remit_batch(const char* key);
// The charge of the code (two characters) through charge_handle; 1 found.
int read_charge(const char* code, int lock, charge_rec* row);

// Whether the order header is on file (through letters_ophead_handle).
bool read_order_header(const char* order_no);

// The look-up window over the letters from the key (letter number): number,
// customer and invoice, reference, status text, days indicator and the two
// dates. 1 after F9 with the row copied into *row, else 0.
int letter_browse(const char* start_key, letter_rec* row);
// The look-up window over the charges of cmcharge.m; 1 after F9 with the
// code (two characters) copied into code, else 0.
int charge_browse(char* code);
