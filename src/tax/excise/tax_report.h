// The tax report rows written for the invoices of Indian legal paper: a
// header per document and its numbered lines.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/excise/excise_rows.h"

// Stores the texts and amount in the document's header row, new or
// rewritten; 1 when stored.
int tax_report_header_write(double amount, const char* document_type, const char* document_number,
                            const char* first_text, const char* second_text);
// Gives row the key of the document's next line: the sequence after its
// last line, 1 for its first. 0 when the table could not be read.
int tax_report_next_key(cetaxrpd_rec* row, const char* document_type, const char* document_number);
// Writes the report line of an order line under the next key; 1 when
// written. Per-unit figures divide by the quantity (1 when it is 0).
int tax_report_detail_write(const char* document_type, const char* document_number,
                            const opdet_rec* line, const opdet_xstruct* extension,
                            const char* caller_text, const char* caller_code, double quantity,
                            int decimals);
