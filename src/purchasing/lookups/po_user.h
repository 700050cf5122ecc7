// The purchasing user's row and authorities, and the letter tests of
// purchasing codes.
#pragma once

#include "src/pricing/purchase_user_restrictions.h"

// Reads the user's row (key "%-8.8s") into buffer (167 bytes, cleared first),
// or only tests it when buffer is null; true when found.
bool read_po_user(const char* user_code, pouser_rec* buffer);
// The same with the extension of pouserx1.m and pouserx2.m (both cleared
// first; columns of inactive tables stay zero).
bool read_po_user_full(const char* user_code, pouser_rec* buffer, pouser_xstruct* extension);
// 1 when the user exists and holds the authority, else 0: "0", "1", "3", "4"
// by the row's flags, "2" by an authority amount above 0, "5" by the
// extension's allow_contract, "E", "P" and "R" for every user on file.
int po_user_allows(const char* user_code, char authority);

// True for a blank, "N", "T" or "V".
bool is_space_n_t_or_v(char letter);
// True for "d " (d and a blank), "dd", "dr" and "dx".
bool is_d_pair_code(const char* text);
