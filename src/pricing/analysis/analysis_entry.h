// The entry of a document line's analysis codes: the screen over its ten
// analysis lines with look-ups and validation, and the six further
// purchase analysis fields of forms.
#pragma once

#include "platform/core/values/lists.h"
#include "src/pricing/analysis/analysis_list.h"

// The codes of a document line's ten analysis lines, three each.
using analysis_codes = char[analysis_lines_a_document_line][3][analysis_code_size];

// Edits the working codes of the document line's analysis lines on form
// "main" of program "analysis_codes" (of module "po" for purchase orders
// with "PLABCANAL", else "ce"); F9 keeps the changes.
void analysis_codes_entry(ListHead* list, const char* first_part, const char* second_part, int lines_in_use,
                          int document_line);
// The screen over the lines in use: 1 accepted with F9, 0 abandoned.
int analysis_codes_screen(analysis_codes codes, int lines_in_use);

// The narrative type of a code position (0 to 2) of the sales ledger, and of
// the purchase ledger (a purchase order's department position: "009").
const char* sales_analysis_type(int position);
const char* purchase_analysis_type(int position);

// Each code of the lines in use checked in turn (pop-ups on, blank
// allowed): 1 valid, else 0 with the failing field (line x 3 + position).
int sales_analysis_validate(analysis_codes codes, int lines, int* field);
// The same for the purchase ledger: valid at once without "PLABCANAL";
// the not-applicable lines of purchase orders are passed over.
int purchase_analysis_validate(analysis_codes codes, int lines, int* field);
// The look-up (F2) of the current field.
void purchase_analysis_lookup(analysis_codes codes);

// The six further purchase analysis fields (field numbers, -1 when the form
// lacks one) of narrative types "052" to "057"; only with "PLABCANAL".
// The look-up of the current field: 1 when it is one of the six.
int abc_analysis_lookup(const int fields[6], char codes[6][analysis_code_size], int* field);
// 1 valid, else 0 with the first failing field.
int abc_analysis_check(const int fields[6], char codes[6][analysis_code_size], int* field);
