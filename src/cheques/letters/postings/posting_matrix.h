// The accounts of a payment letter's status moves: the posting matrix of
// payment type and status (cmmatrix.m), the defaults of a status without a
// matrix row, the account roles a matrix field may name, and the accounts
// of the presenting bank (cbbank.m with its extension).
#pragma once

#include <cstddef>
#include <string>

inline constexpr int posting_matrix_file = 1019;

#pragma pack(push, 1)
struct posting_matrix_rec {
  char key[6];             // "%-4.4s%c": payment type and status letter
  char first_account[17];  // an account code or the text of a role message
  char no_posting[2];      // "n": the status move is not posted
  char second_account[17];
  char document_kind[2];   // "C": a letter document
};
#pragma pack(pop)
static_assert(sizeof(posting_matrix_rec) == 44);
static_assert(offsetof(posting_matrix_rec, first_account) == 6);
static_assert(offsetof(posting_matrix_rec, no_posting) == 23);
static_assert(offsetof(posting_matrix_rec, second_account) == 25);
static_assert(offsetof(posting_matrix_rec, document_kind) == 42);

// The codes the ledger's control records are keyed by for the letter's
// party: with the ledger they pick its control accounts.
struct letter_party {
  std::string account_code;
  std::string transaction_code;
  std::string currency;
};

// The first account of a status move for the ledger ('R' customer letters,
// any other supplier letters): the matrix row's account, the account of the
// role it names, or without a row the status default (blank for a status
// without one). -1, or 0 when the row's account is blank (no account), or
// posting_matrix_unreadable (no account, the system log says why).
inline constexpr int posting_matrix_unreadable = 1;
int posting_account_for_status(const char* payment_type, char status, char ledger, const letter_party& party,
                               const char* bank_code, std::string& account);
// The second account: the matrix row's second field the same way; without a
// row the bank's dishonour account for 'A' and 'H' (-1), else none (0).
int second_account_for_status(const char* payment_type, char status, char ledger, const letter_party& party,
                              const char* bank_code, std::string& account);
// The account of a status without a matrix row; -1 when one was found.
int status_default_account(char status, char ledger, const letter_party& party, const char* bank_code,
                           std::string& account);
// The account of role 1 to 11 (the order of the role messages); -1 found.
int account_of_role(int role, char ledger, const letter_party& party, const char* bank_code, std::string& account);
// The account of the bank (the row named by "CBBANK" and the bank code) for
// the account letter: 'P' presented, 'D' dishonoured, 'L' loans, 'd'
// discounted, 'X' receipts suspense, 'Y' payments suspense, 'H' honoured. 1
// when the account is not blank; 0 after "syskey_not_found" or
// "cannot_find_bank", or when the field is blank.
int bank_account_for_letter(const char* bank_code, char account_letter, std::string& account);
// "COP" when the matrix row exists and is of a letter document, else "INV".
const char* status_document_type(const char* payment_type, char status);
// -1 when letters of the type close when presented: its own flag 'y', or
// a blank flag and "CMCLOSE" "PRESENTED"; else 0.
int closes_at_presentation(const char* payment_type);
// 0 when the matrix row of the pair says the move is not posted, else -1.
int matrix_posts_status(const char* payment_type, char status);
// -1 when the pair has a second account, or without a row when the status
// is 'A' or 'H'; else 0.
int matrix_has_second_account(const char* payment_type, char status);
