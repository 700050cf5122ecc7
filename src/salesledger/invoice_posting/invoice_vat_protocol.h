// The VAT protocol number an invoice takes in its VAT register when it is
// posted (DA0370).
#pragma once

#include <string>

#include "src/salesledger/invoice_posting/invoice_post_run.h"

struct invoice_protocol {
  std::string vat_register;     // blank: the invoice has no register
  std::string normal_register;  // the pair's second (normal) register
  char kind = ' ';              // "C" a register pair
  std::string number;           // the protocol number
  std::string second_number;    // the second register's number of a pair
};

// Reads the register of the invoice's first row and takes its number
// ("VATPROTSEQ": in document-date order): 1 numbered (or no register), 0
// refused by the register (logged on the "vat_protocol" block and
// counted), -1 when the row could not be read.
int invoice_protocol_number(invoice_posting& run, const slinv_rec& first_row, invoice_protocol* protocol);
