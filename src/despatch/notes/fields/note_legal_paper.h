// Legal paper on ship notes: the order's legal-paper header record, its
// third-party customer, the lists the heading prints (tax comments,
// packages, payment instalments) and the legal-paper fields of every page
// heading and page tail.
#pragma once

#include <string>

#include "src/cheques/letters/amount_words.h"
#include "src/datafile/list/linked_list.h"
#include "src/despatch/notes/ship/ship_note_legal_fields.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct note_run;
class note_fields;

struct note_legal_paper {
  bool mode = false;                // legal-paper mode
  bool on = false;                  // and a ship note: its fields and lists
  opheadl_rec header{};             // the order's legal-paper header record
  bool header_found = false;
  // The third party of the second legal-paper screen, when the order names
  // one: its customer row takes the place of the order's customer and its
  // carrier, vehicle, gross weight and delivery state of the header's.
  bool third_party = false;
  bool third_party_found = false;
  slcust_rec third_party_row{};
  int letters_handle = -1;          // the payment letters the instalments come from
  LinkedList comments{};
  LinkedList packages{};
  LinkedList payments{};
  lp_instalment_fields instalments;
  int comment_slots = 0;            // elements of the heading's "tax_comments_lp"
  const char* words_form = nullptr; // the head form with "line1", if any
  std::string last_object;          // object of the last tax comment printed, over the run
  double base_amount = 0;           // set by the page heading or tail before its fields
  char words[amount_word_lines][amount_word_line_size] = {};
};

// Once the document's forms are chosen: which heading form has the tax
// comments, how many instalment fields the headings have and which has the
// amount in words.
void ship_head_lp_field_counts(note_run& run);

// Reads the order's legal-paper header record with a lock (after its order
// header) and, when it names a third party, that customer's row. A record
// that cannot be read (rather than not found) ends the run.
void legal_paper_header_read(note_run& run);
// Rewrites the header record after its order header was rewritten, and
// releases its lock: false when it could not be rewritten.
[[nodiscard]] bool legal_paper_header_rewrite(note_run& run);
void legal_paper_header_unlock(note_run& run);

// Opens, for the run, the payment letters that legal-paper ship notes take
// their instalments from: of cash management with DA0417, else of the sales
// ledger. The open's status: negative when the table cannot be opened.
[[nodiscard]] int legal_paper_letters_open(note_run& run);

// The order's three lists, built afresh for each ship note, and freed.
void legal_paper_lists_build(note_run& run);
void legal_paper_lists_free(note_run& run);
// The end of the run: the lists freed and the letters table closed.
void legal_paper_finish(note_run& run);

// The customer whose accounts and addresses the note shows: the third
// party's row when the order names one and it was found.
const slcust_rec* legal_paper_customer(const note_run& run);

// The legal-paper fields of a page heading or tail, from the base amount
// the caller set.
void legal_paper_header_fields(note_run& run, note_fields& fields);
