// A work table of every currency for choosing several at once.
#pragma once

#pragma pack(push, 1)
struct currency_list_row {
  char currency_code[4];  // key
  char description[32];
  char mark[2];           // "Y" once chosen
};
#pragma pack(pop)
static_assert(sizeof(currency_list_row) == 38);

// "C" creates the work table empty and opens it, "D" closes and drops it.
// The handle (-1 after "D" or on failure).
int currency_list_file(const char* step);
// Writes every currency into the table; with pop-up flag -1 a box shows
// "creating_temp" meanwhile. The number written, or -1 when a currency table
// or the work table failed (the status code tells how).
int currency_list_build(int* handle, int popup_flag);
// Browse allowing up to count tagged rows; tagged rows (or the row chosen
// with F9 when none is tagged) get the mark "Y". The number chosen; the code
// out is the single chosen code, blank when several or none; -1 when a
// mark could not be read or written (the status code tells how).
int currency_list_select(int handle, int count, char* code);
void currency_list_drop();
