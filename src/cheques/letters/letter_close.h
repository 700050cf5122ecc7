// Closing a payment letter once the ledger item that stands for it is paid
// off, and the audit row of a letter's posting between two accounts.
#pragma once

struct letter_rec;

// The letter named by a letter item's reference (its last eight
// characters are the letter number) read with lock, set "C" and rewritten,
// with its audit row between the two accounts and "CMLETTPOST" "YES".
// Called inside the caller's transaction, so a letter another user holds
// is waited on within the lock bound and never by asking the operator.
// 1 closed; 0 the letter is not on file; -1 a storage failure or a letter
// still held (the caller's transaction must not commit).
int letter_close(const char* item_reference, const char* control_account, const char* letter_account);

// The key of the letter a letter item's reference (ten characters) names.
void letter_close_key(const char* item_reference, char* key, int key_size);

// Whether the letter a letter item's reference names is on file: 1 it is,
// 0 not, -1 it could not be read.
int letter_on_file(const char* item_reference);

// Adds the audit row of the letter in its present status: the first
// account takes the letter's amount negated, the second the amount as it
// stands. The period code is the letter's own text unless one is given.
// 1 written, 0 not.
int letter_audit_write(const letter_rec& letter, const char* first_account, const char* second_account,
                       const char* period_code = nullptr);
