// The work-in-progress postings of works orders that stock movements hand
// over: the second-set movements Y and Z, and the works-order cost lists of
// stock-to-project rows.
#pragma once

#include "src/datafile/list/linked_list.h"

struct stnlmov_rec;
struct stnlref_xstruct;
struct stock_settings_rec;

// The two lists of works-order cost rows (each entry a stprtr.m row),
// sequential, created on first use.
LinkedList* WorksOrderCostListA();
LinkedList* WorksOrderCostListB();
// Writes each row of the list to stprtr.m under the key of its account and
// reference with the next sequence, with the posting letter.
void WriteWorksOrderCostList(char letter, LinkedList* list);

// Posts the value of movement Y (or Z, negated) to work in progress: with
// the movement's project, and "BMPRMATBRK" not "TOTAL", by element to the
// extension's element accounts under the element expense codes; otherwise
// whole to the W contra field. An account is the project's mapped account
// where the project takes the posting, else the field resolved with the
// posting letter's key; rows go to stgltr.m (stnlmov.m on the plain route).
// The movement values are left as found.
void WipElementPosting(char movement, const char* w_field, stnlref_xstruct* extension, char letter,
                       const stnlmov_rec* posting, stock_settings_rec* settings);
