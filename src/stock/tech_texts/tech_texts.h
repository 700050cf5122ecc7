// Technical text pages of products printed onto documents, chosen by a page
// list such as "1-3,5", resumed after a full document page, and optionally
// captured into a text table.
#pragma once

#include <cstddef>

inline constexpr int sttech_file = 817;
inline constexpr int tech_page_lines = 12;

#pragma pack(push, 1)
// A page of a product's technical text; key 1 "%-22.22s%03.3d".
struct sttech_rec {
  char key[26];
  char lines[tech_page_lines][62];
  char unused_770[50];
};
// A captured line: key prefix and "%04d" counter, type "d ", 40 characters.
struct captured_text_rec {
  char key[20];
  char line_type[2];
  char unused_22[36];
  char text[41];
  char unused_99[45];
};
#pragma pack(pop)
static_assert(sizeof(sttech_rec) == 820);
static_assert(offsetof(sttech_rec, lines) == 26);
static_assert(sizeof(captured_text_rec) == 144);
static_assert(offsetof(captured_text_rec, text) == 58);

// Answers of the page-list tokenizer and the printing routines.
namespace tech_text {
inline constexpr int invalid = 0;
inline constexpr int done = 1;
inline constexpr int list_end = 1;
inline constexpr int page_missing = 2;
inline constexpr int syntax_error = 2;
inline constexpr int page_given = 3;
inline constexpr int page_printed = 3;
inline constexpr int filled_at_end = 3;
inline constexpr int page_full = 4;
}  // namespace tech_text

// Prints the listed pages of the product (warehouse and product) with the
// print block: done, invalid (the list), page_full (start a new document
// page and call again with the same arguments), or filled_at_end (the page
// filled up when nothing was left).
int PrintTechText(const char* product_key, const char* page_list, const char* block);
// 1 when the list is valid; the list is trimmed and loses a trailing comma.
int page_list_valid(char* page_list);
// The next page of the list from the cursor into page (4 bytes), b set by a
// leading "b": page_given, list_end or syntax_error.
int NextTechPage(const char** cursor, char* page, int* b_flag);
// Prints one page from the line it stopped at: page_missing, page_printed or
// page_full.
int PrintTechPage(int handle, const char* product_key, const char* page, int b_flag, const char* block);
// Sets the top-level flag when set is true; the flag.
int TechTopLevel(int set, int value);
// Switches capture of the printed lines into the table under the key prefix
// (16 characters) on or off; the row counter starts again.
void TechTextCapture(int on, int handle, const char* key_prefix);
// Writes a printed line as one or two captured rows (characters 1-40, then
// 41-60), advancing the counter for each; none after row 9999.
void CaptureTextLine(int handle, const char* key_prefix, int* counter, const char* line);
