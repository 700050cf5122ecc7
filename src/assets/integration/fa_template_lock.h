// A template row read with its lock for the integration's changes and
// report lines: another user's hold is waited for.
#pragma once

#include "src/assets/fixed_assets/fa_template_row.h"

// Reads the template of the number (8 characters) by key 1 with lock, with
// its extension unless that is null.
// The read's status: 0 or more found, -2 not on file, any other failure.
// Another user's hold is waited for: at a terminal with "template_locked"
// while no transaction is open, else a bounded while asking nothing (then
// -8, the transaction failed, and at a terminal "template_locked" told once
// it is over).
int fa_template_read_locked(int handle, const char* number, fatemp_rec* row, fatempa_xstruct* extension);
