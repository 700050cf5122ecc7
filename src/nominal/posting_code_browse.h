// The look-up window over the nominal posting codes (nlmast.m) under a code
// structure.
#pragma once

// The code structure the window checks codes against: the five segment
// lengths given, kept until the next setting; until the first setting, the
// structure of "NLCODESTR".
void posting_code_structure(const int lengths[5]);
// The five segment lengths of that structure.
const int* posting_code_current_structure();

// From the code in the 1192-byte master row (laid out with hyphens by the
// structure first). Only the first character of each filter counts: a
// completeness filter "D" shows only complete codes of the structure, and
// with a direct-posting filter "D" as well (which forces completeness "D")
// only those that take direct postings ("Y" or "G"); a status filter "S"
// shows suspended codes too; a company prefix shows only codes that begin
// with it over the first segment. Codes the operator may not see are never
// shown. A preselect above 0 lets the operator tag up to that many codes.
// The chosen row is left in the row buffer; the got key (9 after a choice).
int posting_code_browse(int handle, void* master_row, int preselect, const char* completeness,
                        const char* direct_posting, const char* status, const char* company_prefix);
