// Consuming the received-not-invoiced ("R") rows of gross commitments when an
// invoice for the received goods is posted.
#pragma once

#include "src/purchasing/commitments/projects/project_commitment_table.h"

// The first "R" row of the commitment of the history key (its first 37
// characters) in nlcohisg.m: when larger in size than the amount it gives up
// the amount (value and base value less it, outstanding values more by its
// size) and is rewritten, otherwise it is deleted. No "R" row: nothing.
void reduce_received_gross_row(const char* history_key, double amount, double base_amount);
// The same on the first "R" row of the project commitment of the key fields
// (any sequence) in prcog.m; the walk ends with the rows of that commitment.
void reduce_received_gross_project_row(prco_key_fields fields, double amount, double base_amount);
