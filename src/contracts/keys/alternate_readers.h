// Readers of contract rows by an alternate key: the rows whose alternate key
// equals the given text (every row when it is empty), with the first flag of
// the row readers.
#pragma once

#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/installed_rows.h"

// rbcontc.m by key 2, the coverage group.
int ContractCoverageByGroup(int instance, const char* group, rbcontc_rec* row, int* first);
// rbincom.m by key 2, the model (10) and serial (20) of the key text, which
// the table keeps with the model's terminating byte as a blank between them;
// with a model given only the rows of that model.
int ComponentBySerial(int instance, const char* model, const char* serial_key, rbincom_rec* row, int* first);
// rbincom.m by key 3, the asset number.
int ComponentByAsset(int instance, const char* asset, rbincom_rec* row, int* first);
// rbmeter.m by key 2: with a card number the first call returns that card
// when it exists; the pass then reads on, ended by a row of another run
// when a run number is given.
int MeterCardRead(int instance, const char* run_number, const char* card_number, rbmeter_rec* row, int* first);
