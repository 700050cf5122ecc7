// The look-up of open ledger items of a table of 443-byte item rows keyed by
// account (8) and reference (10).
#pragma once

// Browses the open items (byte 96 "O") of the table from the account and
// reference; with an account, only that account's items. 1 when the
// operator chose one with F9 (its reference and account are then copied into
// the buffers, 11 and 9 bytes), else 0.
int item_browse(int handle, char* reference, char* account);
