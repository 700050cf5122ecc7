// Tax registers: reading and checking register codes, the normal register of
// a "C" or "P" register, the look-up window and the date order of numbers.
#pragma once

#include "src/tax/registers/tax_register_rows.h"

// The register row of the code (no lock): 1 found, 0 not, -1 when the
// registers could not be read (the status code says why).
int tax_register_read(const char* code, ceregs_rec* row);
// A nonblank code must exist and, with nonblank letters, have one of them as
// its type; a blank code passes only when blank codes are allowed. 1 valid.
// The row, when given, receives the register. A code refused because the
// registers could not be read leaves the read's status in the status code.
int tax_register_check(const char* code, ceregs_rec* row, int blank_allowed, const char* types);
// The check of a register field: a blank code passes unless "N" is wanted;
// with "N" the register must exist with type "N" ("invalid_normal_reg"),
// otherwise it must exist ("invalid_reg"). -1 valid, 0 not; registers that
// cannot be read refuse the code with "register_unreadable".
int tax_register_validate(const char* code, const char* type_wanted);
// The register's normal register as "%-3.3s" in result (4 bytes), or an
// empty text when the register does not exist. The answer of the read: 1
// found, 0 not, -1 when the registers could not be read.
int tax_register_normal(const char* code, char* result);
// Look-up window of the registers (only type "N" when "N" is wanted); F9
// copies the chosen code (4 bytes) back. 1 chosen, 0 not.
int tax_register_browse(char* code, const char* type_wanted);
// 0 with the last number's date as text in last_date (9 bytes) when the
// register's last number is dated after the date; 1 otherwise, also when
// the register or its number row does not exist.
int tax_register_date_ok(const char* code, const char* date_text, char* last_date);
