// Small routines of line entry: the two steps that do nothing but move, the
// function key taken from the got key, the mode-letter and contract tests,
// and the kept texts of the supplementary VAT details.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// A step that does nothing: 1.
int linestep_skip(order_ctx* order, line_ctx* line, stock_context* work);
// The step that ends a row: -99.
int linestep_end(order_ctx* order, line_ctx* line, stock_context* work);

// The function-key value becomes the got-key value of the last wait.
void fnkey_from_gotkey();

// True when the mode bit is set and the letter does not occur in the text.
bool order_mode_letter_absent(unsigned bit, const char* text, char letter);

// True when the line's contract code begins with neither "N" nor a blank.
bool line_has_contract(const char* contract);

// Action 2 keeps the pointer and the two texts (24 characters each); action
// 1 gives them back (null and empty texts before any action 2); other
// actions do nothing. The texts take 25 bytes.
void svat_details_cache(int action, void** pointer, char* text1, char* text2);
