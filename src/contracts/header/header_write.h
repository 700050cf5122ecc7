// Writing a new contract header with its first authorised user, and the
// window that asks for another number when the number is taken.
#pragma once

#include "src/contracts/forms/contract_context.h"

struct held_terms;

// Writes the context's header as a new row and its customer as the first
// authorised user, with the payer's payment details when given, in one
// transaction; a number already taken asks for another (with no
// transaction open). 1 when written, 0 when the operator abandoned or the
// write failed.
int contract_header_write_new(contract_maint_ctx* context, const held_terms* payment_details = nullptr);
// Form "another_contract": F6 the next number of the "RBLASTCONT" series,
// F9 a number without a header. 1 with the number (16 bytes) in contract,
// 0 on F1.
int another_contract_number(char* contract);
