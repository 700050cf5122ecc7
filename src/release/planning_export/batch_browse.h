// The browse of planning batches ("select_tpb") behind F2 on the batch number.
#pragma once

// The operator picks which batches to see (all, all but planned, or one
// status), then a batch from the typed number onward: 1 with the number
// (9 bytes) set; 0 when nothing was chosen (F1 in the browse clears it).
int batch_browse(char* number);
