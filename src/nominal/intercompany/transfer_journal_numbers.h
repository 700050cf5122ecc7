// The numbers of journals created from inter-company transfers.
#pragma once

// Takes the next journal number: with the series flag from "NLLASTJNIE"
// (format "NLFORMJNIE"); when that series is not there (or without the
// flag) from "NLLASTJN<source>" (format "NLFORMJN<source>", the source as
// two digits); else from "NLLASTJRN". A number already in the journal
// table (instance given) or in the register (instance given) is passed
// over. The number is registered "G" when generated, else "U". -1 with the
// nine-character number in out (10 bytes), 0 when no number could be had.
int ie_journal_number_next(char* out, int source, int series, int generated, int journal_instance,
                           int register_instance);
// The same, the number left as "%-10.10s" in out (11 bytes).
int ie_journal_number_new(char* out, int source, int series, int generated, int journal_instance,
                          int register_instance);
