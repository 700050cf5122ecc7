// The bin entered at the last batch inspection of a transfer, offered again
// for the same batch and product ("STBININSPA" "YES").
#pragma once

// Mode 0 stores the batch, product and bin (1). Any other mode fills the bin
// text (10 characters and the end) and answers 1 when the batch and product
// are the ones stored, else 0. 0 whenever the memory is off.
int InspectionBinRecall(int mode, const char* batch, const char* product, char* bin);

// 0 when the batch and product are the ones stored; otherwise stores them
// and answers 1 (always 1 when the memory is off).
int InspectionBinNewBatch(const char* batch, const char* product);
