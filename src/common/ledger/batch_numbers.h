// Ledger batch numbers and the switches of two number series.
#pragma once

// Advances a batch number ("%c%03d", 5 bytes) in place: the digit "0" runs
// 001 to 999, the digits 1 to 9 000 to 999, the letters A to Z 001 to 999.
// -1 advanced; 0 when the series is exhausted (after Z999), with the
// pop-up "cant_get_next_batch" when interactive is -1.
int next_batch_number(char* batch, int interactive);

// 1 when system key "PLLASTINVA" (respectively "SLLASTCSHA") is missing or
// blank, else 0; read once a run.
int pl_inv_series_blank();
int sl_cash_series_blank();
