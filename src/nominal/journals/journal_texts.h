// Text notes and disputes of nominal journal lines: rows of the common text
// table cegtext.m under the text type "NL001", and the look-ups of open
// disputes.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int cegtext_file = 599;

#pragma pack(push, 1)
struct cegtext_rec {
  char key1[47];  // "NL001 %-10.10s%-10.10s%4d%-16.16s": journal, page part, line
  char key2[27];  // "NL001 ", the journal and the transaction sequence number
  char filler_74[20];
  char text[5][61];
  char reason[3];  // dispute reason, narrative class "065"
  char dispute_date[9];  // set while a dispute is open
  char dispute_time[9];
  char comment[5][31];
};
#pragma pack(pop)
static_assert(sizeof(cegtext_rec) == 575);
static_assert(offsetof(cegtext_rec, key2) == 47);
static_assert(offsetof(cegtext_rec, text) == 94);
static_assert(offsetof(cegtext_rec, reason) == 399);
static_assert(offsetof(cegtext_rec, dispute_date) == 402);
static_assert(offsetof(cegtext_rec, comment) == 420);

// Key 1 of a journal line's note: the journal (the first 10 characters of
// its page key), the page part (the rest of the page key) and the line's
// position in the journal (slot plus page number times the lines of a page).
std::string journal_text_key(const char* page_key, int slot);

// -1 when a note row of the journal has an open dispute, else 0 (also
// without the journal text feature DA0583).
int nl_journal_disputed(const char* journal);
// -1 when the note row of the line has an open dispute, else 0 (also
// without DA0583).
int nl_journal_line_disputed(const char* page_key, int slot);
