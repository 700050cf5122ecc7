// The rows below a charge code as the charge translations build them: the
// keys of details, rates and rate lines, and the writing of rows, formula
// lines and criteria lines.
#pragma once

#include <string>
#include <vector>

#include "src/charges/charge_rows.h"

// "%04d": detail, rate and line sequences.
std::string sequence_of(int n);
// The charge code padded to 8 and the sequence: a detail's key, which is
// also its rate code and base-calculation id.
std::string detail_key(const std::string& charge_code, int n);

// A detail whose rate code and base-calculation id are its own key.
cgchgdet_rec detail_row(const std::string& charge_code, int n);
cgratcod_rec rate_row(const std::string& rate_code, const std::string& qualifier);
cgratdet_rec rate_line_row(const std::string& rate_code, int n, const std::string& value);
cgbascal_rec base_row(const std::string& id, const std::string& qualifier);

// Replaces the formula of the base calculation with the lines given (line
// "0001" first); the free quantity goes with line "0001". False when a table
// failed.
bool formula_write(const std::string& base_id, const std::vector<std::string>& lines,
                   const std::string& free_quantity = "");
// Writes the criteria lines of the kind and 16-character id.
bool criteria_write(const char* kind, const std::string& id, const std::vector<std::string>& lines);
// Removes every detail, rate, rate line, base calculation, formula line and
// rate-line criteria below the charge code. False when a table failed.
bool charge_rows_remove(const std::string& charge_code);
