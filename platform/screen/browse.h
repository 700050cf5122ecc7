// Browse windows: the settings of the next browse (title, columns, captions,
// filter, key range, key routines, tagging, duplicates) and the window over a
// table handle or any row source. After a browse the function-key and got-key
// values are 9 with the chosen row in the row buffer, 1 when the operator left,
// or the key of a brhold routine.
#pragma once

#include "platform/screen/browse_rows.h"

using BrowseFormat = void (*)(char* text, char* row);  // text: BROWSE_TEXT_SIZE bytes
using BrowseFilter = int (*)(char* row);               // non-zero shows the row
using BrowseKeyRoutine = int (*)(char* key);           // gets the highlighted row's key
using BrowseEmptyRoutine = int (*)();                  // 0 ends a browse with nothing to show
using BrowseReposition = void (*)(const char* typed, char* key);  // key: BROWSE_KEY_SIZE bytes

constexpr int BROWSE_LINES = 10;       // rows a page shows
constexpr int BROWSE_TEXT_SIZE = 402;  // the text buffer a format routine fills
constexpr int BROWSE_KEY_SIZE = 256;   // the key a reposition routine fills

void BrTitle(const char* text);
void brmsg(int line, const char* text);  // key captions, lines 1 to 3
// A column from 1: type 'S' text, 'N' double, 'D' date text, 'Y' a Y/N
// character, at the value address (in the row buffer, or a text that a
// brfmtfld routine fills).
void BrFormat(int column, const char* heading, int type, int width, int decimals, void* value, int);
void brfmtfld(int column, BrowseFormat routine);
// A date column from a 32-bit day number (day 1 is 01/01/1900), as dd/mm/yy.
void BrFmtJdate(int column, const char* heading, int width, const int* day_number, int);
void BrSelrec(BrowseFilter filter, int);
void brrange(const char* low, const char* high);  // keys whose leading characters lie in the range
void brfunc(int key, BrowseKeyRoutine routine);
int brhold(char* key);
// Called by a key routine: the window ends when the routine returns, with
// the function-key value the routine left (the row under the cursor kept).
void BrEnsue();                 // as a key routine: ends the browse with its key
// Called by a key routine: when it returns, the window shows the rows from
// the key (the row at it, or the first after it) with the cursor on the first.
void BrMoveTo(const char* key);
void BrSelect(int, int maximum, int, int);  // F5 tags up to maximum rows
const char* brselkey(int index);       // key of a tagged row (from 0), null past the last
void BrNodupl(int n);                  // only the first row of equal leading n key characters
// Non-zero: an empty range ends the browse at once with that key (1 as
// leaving, 3 where the caller tells an empty table apart).
void BrEmpres(int key);
// The routine is called when the range holds nothing to show; when it
// answers 0 the browse ends at once with key 1, else the empty window shows.
void BrEmpres(BrowseEmptyRoutine routine);
// Characters typed in the window build a text (Backspace takes the last one
// off, any other key starts it afresh); after each the routine makes the key
// the window moves to from the text.
void WBrRepos(BrowseReposition routine);

// The window over a table handle (read through the table reader).
int browse(int columns, int handle, char* start_key, int key_length, int key_no, char* row, int row_length);
// The window over any row source.
int browse_rows(int columns, BrowseRows& rows, char* start_key, int key_length, char* row, int row_length);
