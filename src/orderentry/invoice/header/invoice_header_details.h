// The header details of invoice entry (form "header_details"): the address
// block, then the analysis codes, due date, settlement terms, price list,
// transaction codes, flags, narrative codes and document links, each
// checked before the header is stored.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

enum class header_details_result {
  back_to_main,  // F1 in the address block
  accepted,
};

header_details_result header_details(invoice_entry_run* run, invoice_document* document);

// The refusal of the detail flags, or null: comment only and produce
// documents "N" or "Y", direct debit blank or "D".
const char* header_flags_refusal(unsigned mode, const ophead_rec& header);

// Whether a due date may stand on a document entered on the day given
// (dates "dd/mm/yy"): blank, today or later.
bool due_date_valid(const char* due_date, const char* today);

// An exchange rate typed on a foreign credit document: false when it is no
// number; a rate of zero or less is taken as 1.
bool exchange_rate_entry(const char* text, int decimals, double* rate);
