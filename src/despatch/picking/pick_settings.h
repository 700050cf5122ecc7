// The run-wide settings of the picking-list program read from the system
// keys: unit handling, print formats, batch details and the test start of
// the row sequence.
#pragma once

struct pick_run;

// Reads "ST_INSTAL", "OPMULTUNIT", "OPBACKPICK", "OPPLBATINF" and, with weights and
// volumes in use, "STWEIGHTDP" and "STVOLUMEDP" through the sysdir.m handle;
// builds qty_format from qty_decimals.
void pick_read_settings(pick_run& run, int sysdir_handle, bool weights_on);

// The print format of a quantity with the decimals: "%-20.<d>f".
void pick_quantity_format(char out[8], int decimals);

// The test start of the row sequence from the value of "PKTEST": a leading
// letter counts ten thousand and a thousand per letter from "A", then the
// number of the next four characters; otherwise the number. Characters that
// are not digits end a number; no digits give 0.
int pick_test_start(const char* value);

// The row sequence a list starts from: the test start of "PKTEST", shown in
// the pop-up "PK TEST MODE", when the variable is set; otherwise 0.
void pick_sequence_start(pick_run& run);
