// Transaction codes of orders and lines: three free analysis codes on the
// header ("tran_code1" to "tran_code3") and on each line, each given a kind
// by its system key that decides where it belongs, where a new line's code
// comes from and how it is checked and looked up.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/salesledger/tables/slcust_table.h"

// The kinds of the three codes from "OPTRANCOA", "OPTRANCOB", "OPTRANCOC"
// (empty "M", not one of "CHDNIB" "C") and a fourth character: "N" when all
// three are "M", else "Y". kinds holds 5 bytes.
void oi_tran_code_kinds(char* kinds);
// -1 when a code of the kind belongs to the header (no line) or to a line.
int oi_tran_code_applies(const ophead_rec* header, const opdet_rec* line, char kind);
// Fills the three codes of the header (no line) or of the line: from the
// customer, the header or the form's initial values, by kind.
void oi_tran_code_defaults(ophead_rec* header, opdet_rec* line, const slcust_rec* customer,
                           const char* form, const char* kinds);
// The look-up (F2) on the current transaction-code field.
void oi_tran_code_pick(ophead_rec* header, opdet_rec* line, int field1, int field2, int unused,
                       int current_field, int master_flag, const char* kinds);
// -1 when every code that applies is valid; else 0 with the failing field's
// number in *failing_field (the check's own pop-up says why).
int oi_tran_codes_valid(ophead_rec* header, opdet_rec* line, int field1, int field2, int field3,
                        int* failing_field, int master_flag, const char* kinds);
