// Payment letters of an invoice: the amount split by the document's letter
// terms into numbered letters with due dates, bank details, charges and
// print classes, each queued in a remittance file for printing, and the
// invoice's tax shared out over the letters.
#pragma once

#include <vector>

#include "src/cheques/letters/letter_generation_call.h"
#include "src/cheques/letters/letter_split.h"
#include "src/cheques/letters/remittance_files.h"

struct LinkedList;

// Writes the letters of one invoice; the number written (0 when none, or
// when a second payment type below its minimum stopped the call).
int create_payment_letters(const letter_generation_call& call);
