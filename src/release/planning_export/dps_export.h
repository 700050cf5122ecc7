// The transport-planning export program: choosing, numbering, building,
// amending, printing, deleting and exporting planning batches.
#pragma once

#include "src/release/transport/transport_tables.h"

// The program ("op:dps_export"); ends through finish.
void dps_export();

// Form "main": a batch chosen (held locked; is_new 0) or numbered (is_new
// -1, the row cleared with the number): 1; 0 when the operator leaves.
int batch_select_screen(tpexpb_rec* batch, int* is_new);

// The actions on one batch held locked; -1 when they end.
int batch_actions(tpexpb_rec& batch);

// "OPTPLLASTB" holds eight digits (not negative).
bool check_last_batch_key();

// The next batch number from "OPTPLLASTB" ("%08d"), passing over numbers
// already on file: -1 with the number (9 bytes); 0 when the record could
// not be advanced or every number is taken; 1 when a batch could not be
// read to know whether its number is free ("batch_read_error" shown).
int next_batch_number(char* number);
