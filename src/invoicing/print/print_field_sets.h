// The field sets the invoice forms print: the document header's fields, the
// batch and serial-number line of an invoice line, and the small texts
// around them (batch quantities, payment-type descriptions, the bank log).
#pragma once

#include <string>

class print_fields;
struct invoice_run;
struct slcust_rec;
struct stock_rec;
struct stmem_rec;
struct stque_rec;

// Declares the document header's fields from field 1 on and returns the
// number of the last field declared; the caller numbers on from it.
int invoice_header_fields(invoice_run& run);
// Declares the six fields that name the document: order, customer order,
// entry and despatch dates, invoice number and date.
void document_number_fields(const invoice_run& run, print_fields& fields);

// Makes "batch_line" the current form and declares the fields of one batch
// of the current line from the queue row (its bin, batch, lot, certificate,
// serial, expiry) and the quantity texts; "batch_expiry" only when DA0467 is
// off and "print_form3" has it. The number of the last field: 10 or 11.
int batch_line_fields(invoice_run& run, const stque_rec& queue, const char* qty_text, const char* unit_text);
// The same with fields 1 to 9, then the count serial numbers as elements
// 1 to count of "batch_serial_c". The number of the last field: 9 + count.
int batch_line_fields_serials(invoice_run& run, const stque_rec& queue, const char* qty_text, const char* unit_text,
                              const char (*serials)[22], int count);

// Declares one more field of the batch line after those bound; the number
// of the last field.
int batch_line_field_add(const char* field, const std::string& text);

// The quantity and unit texts of a batch: in the alternative unit (the
// quantity divided by its factor, rounded up to the decimals) when multiple
// units are kept in selling mode and the stock row has one; else in the
// stock unit.
void batch_qty_texts(const stock_rec& stock, const stmem_rec& memo, char* qty_text, int qty_size, char* unit_text,
                     int unit_size, const char* qty_format, int multi_unit, int decimals);

// The description of a payment type (4-character code); empty when the type
// is missing.
std::string paytype_description(const char* code);

// Copies at most count characters of source into destination from the
// 1-based position: the first characters for mode "l", else the last count
// characters right-aligned in the count. Stops at the end of the source.
void place_text(const char* mode, const char* source, char* destination, int count, int position);

// Prints "log_form"'s block "header" on the system print file: today, now,
// the user and the customer's number, alpha code and name (a customer due
// payment letters without bank details).
void bank_log_form(const slcust_rec& customer);
