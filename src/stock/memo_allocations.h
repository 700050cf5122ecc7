// Memo allocation rows: which cost-queue record an issued quantity came from
// and for which document, in the memo table of the issuing module.
#pragma once

struct stque_rec;

// Writes one memo row ("op" into opmem.m, "bm" into bmmem.m, any other module
// into stmem.m): 0 written, -1 refused (quantity not above 0, or the table
// did not open).
int WriteMemoAllocation(const char* module, const stque_rec* queue, double quantity, const char* date,
                        const char* account, const char* reference, const char* batch_text, const char* memo_text);
