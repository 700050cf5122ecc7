// The supplier look-up window over plsupp.m, in seven orders, of this
// company or another.
#pragma once

struct plsupp_rec;

// Starts at the code (its first 11 characters; without "DA0389" and with a
// sequence choice other than 0, "a/" or "c/" and five characters start at
// that alpha code or code). The order: with "DA0389" and a mode other than
// 99 the system key "PLSUPPBROW" ("CODE", "ALPHA", "SELECT" and, with
// "DA1000", "BANKACCT", "ADDRESS4", "ADDRESS5", "POSTCODE", "NAME"),
// otherwise the sequence choice (1 alpha, else code); "SELECT", or a choice
// of 0 without "DA0389", lets the operator choose, and leaving that choice
// abandons the window. With the other-company flag the suppliers of the
// company ("POPLMULTI" "YES"; looked up in the company directory) or of the
// purchase ledger's own directory are shown. F5 (with the F5 flag) shows the
// supplier's EC trade details; F8 (with "DA0389", or mode -1) changes the
// order. 1 after F9 (the code "%-8.8s" copied back, the row in *record),
// else 0.
int supplier_browse(int handle, char* code, const char* title, int sequence_choice, int mode, const char* company,
                    int other_company, int f5, plsupp_rec* record);
// The same, the operator tagging up to the maximum of suppliers.
int supplier_browse_tagged(int handle, char* code, const char* title, int sequence_choice, int mode,
                           const char* company, int other_company, int f5, plsupp_rec* record, int maximum_tags);
