// The project expense and revenue codes (prer.m) offered to the operator:
// the run's type filter, level filter and code format, and their look-ups
// and print. A detail code is a group code, a hyphen and a detail part.
#pragma once

struct prer_rec;

// With a non-zero flag stores the letter ("E", "R" or "B"; any other letter
// stores "B"); the stored letter (empty until the first setting).
char exprev_type_filter(int flag, char letter);
// With a non-zero flag stores the level (1 group codes only, 2 detail codes
// only, any other value all); the stored level.
int exprev_level_filter(int flag, int level);
// With a non-zero flag and a text of two numbers joined by a hyphen, cuts the
// text at the hyphen and takes them as the lengths of the group and detail
// parts, which must both be above 0 and together with the hyphen at most 20;
// otherwise 0, the format staying as it was. -1 with the stored lengths
// given back through the pointers that are not null.
int exprev_code_format(int flag, char* text, int* group_length, int* detail_length);
// The entry formats of a detail code ("S" and its full length) and of a
// group code; static texts.
const char* exprev_full_format();
const char* exprev_group_format();
// The text of "exp_desc", "rev_desc" or "exp_rev_desc" by the type filter.
const char* exprev_title_word();
// When the row's code holds a hyphen, its group part packed into the group
// key; otherwise the group key is left.
void exprev_group_of(const prer_rec* row, char* group_key);
// The filters of the look-ups: the type filter (none shown until it is set,
// all with "B") and the level filter. Non-zero shows the row.
int exprev_filter(char* row);

// From the code (21 bytes, in and out): -1 after F9 with the code copied
// back, else 0. The group and detail forms offer only group or only detail
// codes (the type filter does not apply).
int exprev_browse(char* code);
int exprev_group_browse(char* code);
int exprev_detail_browse(char* code);
// From the first of the codes (21 bytes each), the operator tagging up to
// count codes; after F9 the tagged codes fill the slots in order (a slot
// after the last tagged code stays). 1 after F9, else 0; nothing is shown
// for a count below 1.
int exprev_browse_multi(char* codes, int count);
