// The work-in-progress postings of works orders that stock movements hand
// over: the second-set movements Y and Z, and the works-order cost lists of
// stock-to-project rows.
#pragma once

#include "src/datafile/list/linked_list.h"

struct stnlmov_rec;
struct stnlref_xstruct;
struct stock_settings_rec;

// The debit and credit lists of works-order cost records
// (wip_booking_record), sequential; wip_lists_create starts them.
LinkedList* WorksOrderCostListA();
LinkedList* WorksOrderCostListB();
// Writes each record of the list as a stprtr.m row under the key of its
// account and reference with the next sequence, with the posting letter;
// with DA0552 a row with project and expense code names its posting
// reference. The list is left as it was (the booking program frees it); a
// list never created posts nothing.
void WriteWorksOrderCostList(char letter, LinkedList* list);

// Posts the value of movement Y (or Z, negated) to work in progress. Without
// a loaded works-order context (bm_mat_context) one line of the whole value
// on the fallback account resolved with the posting letter's key; with one
// and "BMPRMATBRK" "TOTAL" one line under the context's material code; else
// four lines (material, overhead, labour, outwork) under the context's codes
// with the extension's element accounts as fallbacks. The movement values
// are left as found.
void WipElementPosting(char movement, const char* w_field, stnlref_xstruct* extension, char letter,
                       const stnlmov_rec* posting, stock_settings_rec* settings);

// The account of one material line, set in the posting record: the
// project's mapped account of the expense code when the project check
// (messages to the log only) answers exactly 1 with an account, else the
// fallback resolved with the posting letter's key.
void bm_mat_line_account(const char* project, const char* expense_code, stnlmov_rec* posting,
                         const char* fallback, char letter);
// Writes one line unless its amount is 0: a stgltr.m row with DA0403 or
// DA0501, else the record itself to stnlmov.m.
void bm_cost_line_post(char letter, const stnlmov_rec* posting);
