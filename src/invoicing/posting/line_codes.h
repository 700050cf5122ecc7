// Ledger codes of invoice lines and small routines of the posting rows:
// invalid nominal codes replaced and reported, the customer's legal-paper
// contra codes, the fixed-asset marker rows and the analysis-code rows.
#pragma once

#include <string>

struct invoice_run;
struct opdet_rec;
struct slinv_xstruct;

// Fills the missing nominal codes of a line and replaces invalid ones by the
// run's defaults, reporting each; -1 when a code was replaced, else 0.
int line_codes_check(invoice_run& run, opdet_rec& line);

// One account error line on the system print file.
void acc_error_line(const char* line_key, const std::string& message);

// The document's contra codes: the run's defaults, replaced by the valid
// codes of the customer's tax exemption row.
void contra_codes_load(invoice_run& run, const char* exemption_key);

// Fixed-asset marker rows (150 bytes): cleared, and copied into the
// sales-ledger row's fixed-asset columns when one exists for its key.
void tfa_flags_clear(char* marker_row);
void tfa_flags_copy(int handle, const char* sl_row_key, slinv_xstruct& destination, char* marker_row);

// Writes the sales-ledger analysis row of posting line `index` of the
// nominal-analysis row, unless its three codes are blank.
void anal_codes_write(int handle, const char* nl_anal_row, int index, int line_number);
