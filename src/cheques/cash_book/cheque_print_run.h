// The print run of a payment batch before it is posted: cheques (with the
// amount in words and the fill of their fields) and remittances by
// "CBCHEQREM", numbered from a starting cheque number the operator gives,
// and the giro forms of a transfer batch.
#pragma once

#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_run.h"

// Asks whether remittances are printed (unless "CBCHEQREM" is "C") and the
// starting number (cheque types "C" and "P"), prints, and asks whether the
// cheques, remittances or giro forms came out right ("check_prints": F9
// goes on, F10 prints them again with the remittance answer given, cheques
// from a starting number asked again, F1 stops). The cheque
// number of each document (its key of 26 characters) goes into the map;
// adjacent documents of one payee share one cheque. A cheque the printer
// could not take is voided and printed on the next number. True when the
// posting may go on.
bool cheque_print_run(cash_book_run* run, std::map<std::string, std::string>* cheques);

// One specimen of every block of the batch's cheque, remittance and giro
// forms, asterisks in every field, on their spools. False when a spool
// failed.
bool cheque_specimen_print(const cash_book_run& run);
