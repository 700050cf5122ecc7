// The texts of planned orders carried over to the orders raised from them
// (mrmrtext.m to mrpotext.m or mrwotext.m), the message that tells the
// stock-roll user what a raise did, and the purchase-order type look-up.
#pragma once

#include <cstddef>

inline constexpr int mrmrtext_file = 715;
inline constexpr int mrpotext_file = 721;
inline constexpr int mrwotext_file = 724;

#pragma pack(push, 1)
// One text, laid out alike in the three tables: the planned record's key,
// the order line key ("%-10s%4d") or the works order number.
struct mr_text_rec {
  char key[36];
  char lines[5][61];
  char short_text[7];
  int number;
  char unused_352[100];  // not carried over
};
#pragma pack(pop)
static_assert(sizeof(mr_text_rec) == 452);
static_assert(offsetof(mr_text_rec, short_text) == 341);
static_assert(offsetof(mr_text_rec, number) == 348);

// Moves the planned record's text, when it has one, to the order line (the
// line row's key) or to the works order (10 characters). The planned text is
// erased only once the order's text is written; a text that cannot be
// written (one is already stored under that key) leaves the planned text in
// place. Runs in the caller's transaction, or in one of its own. False when
// a table could not be read or written; true also when there was no text.
bool mr_copy_text_to_po(const void* planned_record, const void* order_line);
bool mr_copy_text_to_wo(const void* planned_record, const char* works_order_number);

// Pops up what a direct raise did: result 1 amended, 2 created; the raised
// text is "P", "Q" or "W" and the 10-character order number. Any other
// result or letter shows nothing.
void mr_raise_message(int result, const char* raised);

// -1 when the purchase-order type exists (its description, at most 40
// characters, into description of 41 bytes), else 0.
int mr_po_type_lookup(const char* type_code, char* description);
