// The customer look-up window over slcust.m, by customer code or alpha code,
// of this company or another.
#pragma once

#include "src/salesledger/tables/slcust_table.h"

// Starts at the code (its first 11 characters; without "DA0389" and with a
// sequence choice other than 0, "a/" or "c/" and five characters start at
// that alpha code or code). The sequence: with "DA0389" and a mode other
// than 99 the system key "SLCUSTBROW" ("CODE", "ALPHA", "SELECT"), otherwise
// the sequence choice (1 alpha, else code); "SELECT", or a sequence choice of
// 0 without "DA0389", lets the operator choose. With the other-company flag
// the customers of the company are shown (the company is looked up in the
// company directory). F5 (with the F5 flag) shows the customer's EC trade
// details; F8 (with "DA0389", or mode -1) changes the sequence. A maximum
// above 0 lets the operator tag customers. 1 after F9 (without tagging the
// code "%-8.8s" copied back; the row is in *record), else 0.
int customer_browse(int handle, char* code, const char* title, int sequence_choice, int mode,
                    const char* company, int other_company, int f5, int maximum_tags, slcust_rec* record);
