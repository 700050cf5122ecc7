// The letter terms of a document (oplttrm.m): one row per instalment, keyed
// by document number and three-digit term number, with the extension row
// (oplttrc.m) of fixed amount, balance indicator, payment type and status
// when the cash-management tables are in use.
#pragma once

#include <cstddef>

#include "src/cheques/held_table.h"

inline constexpr int letter_terms_file = 268;
inline constexpr int letter_terms_ext_file = 269;
inline constexpr int letter_term_doc_length = 10;

#pragma pack(push, 1)
struct letter_term_rec {
  char key[14];      // "%-10.10s%-3.3s" of document and term number
  char terms[4];     // days, or months x 32 + day, "%-3d"
  double percentage;
};
struct letter_term_ext {
  double amount;        // fixed amount of the instalment
  char balance_ind[2];  // "B": the instalment takes the balance
  char payment_type[5];
  char status[2];       // "A" accepted, "U" unaccepted
};
#pragma pack(pop)
static_assert(sizeof(letter_term_rec) == 26);
static_assert(offsetof(letter_term_rec, terms) == 14);
static_assert(offsetof(letter_term_rec, percentage) == 18);
static_assert(sizeof(letter_term_ext) == 17);

// The table's one handle for the letters routines: action 1 opens it in the
// mode given, 2 closes it, 4 adopts the mode as the handle, anything else
// only answers the handle (-1 while closed).
int letter_terms_handle(int action, int mode);

// Exact read by key 1; 1 found, 0 not (the detail in the status code). The
// extension is read with the row when the cash-management tables are in use
// and cleared otherwise.
int read_letter_term(const char* key, int lock, letter_term_rec* row, letter_term_ext* extension);
// The document's next term after the row's key (a key holding only the
// document number starts at its first term). 1 while the row belongs to
// the document; at the end of the table the status stays -4 and the table
// is positioned at its start again.
int next_letter_term(const char* document, int lock, letter_term_rec* row, letter_term_ext* extension);
// Action '1' writes a new row, '2' rewrites the stored row when the row
// differs, '3' erases the row of the key. 1 done, 0 failed.
int write_letter_term(letter_term_rec* row, letter_term_ext* extension, char action);
// Erases every term of the document; 0, or the failing status.
int delete_letter_terms(const char* document);
// Writes every term of one document again under another document number,
// same term number and extension. -1, or 0 when a write failed.
int letter_terms_copy(const char* from_document, const char* to_document);

// The letter terms opened for read and update for a routine's life when no
// caller holds them.
using letter_terms_session = held_table<letter_terms_handle, 1>;

// The document's key part, "%-10.10s", and a term's key.
void letter_term_key(char* key, const char* document, const char* term_number);
