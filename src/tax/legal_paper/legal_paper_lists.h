// The lists a legal-paper despatch note prints beside its lines: the
// order's payment instalments, the fiscal comments of its lines as wrapped
// text lines, and its packages by package type.
#pragma once

#include <cstdint>

struct LinkedList;

#pragma pack(push, 1)
struct lp_payment_entry {
  char sequence[4];             // key "%03d"
  char date[9];
  double amount;
  char code[4];
};
struct lp_comment_entry {
  char key[31];                 // comment, source and line "%-6.6s%-22.22s%02d"
  char sequence[4];             // key 2 "%03d"
  char source[23];
  char text[241];
};
struct lp_package_entry {
  char type[11];                // key
  char sequence[4];             // key 2 "%03d"
  char description[61];
  std::int32_t count;
};
#pragma pack(pop)
static_assert(sizeof(lp_payment_entry) == 25);
static_assert(sizeof(lp_comment_entry) == 299);
static_assert(sizeof(lp_package_entry) == 80);

// Builds the three lists of the order from empty, reading on the caller's
// handles; comment lines are at most width characters.
void lp_document_lists(const char* order_no, int comment_handle, int narrative_handle, int payment_handle,
                       int header_handle, int header_lp_handle, int line_handle, int line_lp_handle,
                       LinkedList* comments, LinkedList* packages, LinkedList* payments, int width);
// The payment rows of the key (customer and order reference), or one entry
// holding the text when there are none.
void lp_payment_lines(int payment_handle, const char* key, LinkedList* list, int* counter, const char* text_when_none);
// The standard comment's lines wrapped to the width, listed once per source;
// 0 when the comment is missing.
int lp_comment_lines(int comment_handle, const char* code, LinkedList* list, int* counter, int width,
                     const char* source);
// Adds the count to the package type's entry, made when the type is new; a
// type that is no narrative code of type "019" adds nothing.
void lp_package_count(int narrative_handle, const char* type, LinkedList* list, int* counter, int count);
