// Opening the purchase commitment tables of a document and the locked reads
// that every commitment posting uses.
#pragma once

#include "src/purchasing/commitments/commitment_tables.h"

// Opens the tables the settings keep for the tagged header: the currency
// table (always asked; -1 when not kept or not opened), the vote ledger's
// copy and the gross table (each only when its pointer is given). With
// projects installed, instance 2 of the project commitment tables kept is
// opened too.
void open_commitment_tables(const char* tagged_header, int* currency, int* vote_ledger, int* gross);

// Closes the tables open_commitment_tables opened for the document; the
// run's shared instances (DA0585 without "POPLMULTI") stay open. -1 handles
// are passed over.
void close_commitment_tables(int currency, int vote_ledger, int gross);

// Reads the row whose whole key 1 is the text in row->key1, under lock,
// waiting while another user holds it; its extension into extension (may be
// null). When missing, with complain set, pops up "commitment_missing" with
// the line key and nominal code. 1 or 0; a row that cannot be read or is
// held past the bound is not missing: 0 with the posting failed.
int read_commitment_row(nlcohis_rec* row, int handle, nlcohis_ext* extension, int complain);
// The same on the gross table ("commitment_missing_g").
int read_gross_commitment_row(nlcohis_rec* row, int handle, nlcohis_ext* extension, int complain);
// The next row from where the handle stands when its key 1 begins with the
// 31-character prefix (nominal code, kind, line key), read again under lock;
// otherwise the "commitment_missing" pop-up and 0 (no pop-up, the posting
// failed, when the table cannot be read).
int read_first_commitment_row(nlcohis_rec* row, int handle, const char* prefix, nlcohis_ext* extension);
