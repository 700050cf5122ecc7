// The segments of a nominal code: what follows its first hyphen, one segment
// by number, the code cut by the current code structure, and the length of
// the cost-centre part.
#pragma once

// What follows the first hyphen of the text into out (empty when there is
// none); out holds at least as many bytes as the text.
void code_tail(const char* text, char* out);

// Segment n (from 1) of the text: the characters after its (n-1)-th hyphen
// up to the next hyphen or the end, at most 16. The result is one of eight
// buffers used in turn, so that eight results stay valid together.
const char* code_segment(const char* text, int segment);

// The code cut by the code structure the posting-code look-ups work with:
// segment 1 is its first L1 characters ("%-16.16s", 17 bytes); each next
// segment starts after the hyphen that follows the one before and is written
// "%-14.14s", "%-12.12s", "%-10.10s" and "%-8.8s" (15, 13, 11 and 9 bytes),
// or as that many blanks where the structure has no such segment.
void nl_split_code_segments(const char* code, char* segment1, char* segment2, char* segment3, char* segment4,
                            char* segment5);

// The length of the cost-centre part of a code by system key "NLCCSTR" (held
// for the run): 0 without cost centres.
int cost_centre_part_length();
