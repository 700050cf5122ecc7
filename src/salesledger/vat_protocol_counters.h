// The VAT protocol counters: system keys of a ledger and a letter
// ("SLLASTVPI") holding the last protocol number given, six digits.
#pragma once

// The operations on a counter.
enum vat_protocol_operation { vat_protocol_take_next = 1, vat_protocol_set_zero = 2, vat_protocol_read = 3 };

// One counter (key such as "SLLASTVPI"): next advances it by one under its
// lock (a stored number of 999999 or more, or one that is no number, is
// followed by 000001), reset sets it to 000000 under its lock, read only
// reads it. out (7 bytes) receives the resulting number. A missing counter
// (or one that cannot be read or rewritten): missing_mode 1 ends the run
// with "system_key_missing", -1 shows it, other values are silent; then 0.
// A counter another user holds is waited for: without limit at a terminal
// with no transaction open, else within the lock-wait bound, after which
// "system_key_locked" is told once the transaction has ended, the document's
// transaction is failed and the answer is 0, out untouched. -1 when done.
int vat_protocol_counter(char* out, int operation, const char* key, int missing_mode);

// The operation on every counter of the ledger's letter set: with
// "VATPROTSAM" "YES" one counter a ledger ("I" for "SL" and "PL", else "R");
// otherwise the first letter of the letter text, or, when it is empty, "I"
// and "C" ("SL", "PL") or "P" and "R" (other ledgers). out holds the last
// counter's number. -1 when every counter was found, else 0 (the others are
// still done).
int vat_protocol_counters(char* out, int operation, const char* ledger, const char* letters, int missing_mode);

// Advances the counters of the ledger's letter set.
int vat_protocol_next(char* out, const char* ledger, const char* letters, int missing_mode);
// Sets every counter of the ledger to 000000.
int vat_protocol_reset(const char* ledger, int missing_mode);
// Proves that every counter of the ledger exists, changing none; a missing
// one ends the run.
int vat_protocol_check(const char* ledger);
