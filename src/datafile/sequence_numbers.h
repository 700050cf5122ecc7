// The text of sequence numbers in fixed-width key fields.
#pragma once

// The number right-justified in width characters without decimals, in a
// run-wide buffer valid until the next call. A width above 20 ends the run.
const char* EncodeSequenceNumber(double number, int width);
// The highest number of width digits (999999 for 6), in the same buffer.
const char* max_sequence_number(int width);
// 999999.
int max_six_digits();
