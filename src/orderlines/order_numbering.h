// Numbers of sales documents: the number series of orders, quotations,
// standard orders, invoices, credit notes and credit reclaims (system
// records of sysdir.m, optionally per prefix), each number tested against
// the order headers so that none is handed out twice.
#pragma once

// Transaction types of GetTranNo.
namespace tran_type {
constexpr int invoice = 4;
constexpr int credit_note = 8;
constexpr int order = 16;
constexpr int standard_order = 32;
constexpr int quotation = 64;
constexpr int credit_reclaim = 512;
}  // namespace tran_type

// The next number of the series the kind's first letter names ("Q"
// quotations, "S" standard orders, anything else orders, which also pass
// over the last invoice number and a number in use without its prefix). On
// entry the buffer holds the prefix typed (used when "OPPREFIX" is set), on
// success the 10-character number. 0 when taken, -1 when not (series record
// missing, every number in use).
int next_order_number(int ophead, const char* kind, char* buffer);

// The same for invoice entry by transaction type: invoices and credit notes
// share the invoice series (the order series when its value is blank);
// credit notes are tested as "CN" numbers and carry the prefix only with
// "OPPSTPREFX" "YES"; the buffer receives a credit note's number without
// "CN". An unknown type: "invalid_tran_type" and -1.
int GetTranNo(int ophead, int type, char* buffer);

// The series prefix (0 to 2 characters) of a document number: the longest
// whose series record exists, by kind "C" credit note, "I" invoice, anything
// else order. A static text, valid until the next call.
const char* doc_number_prefix(const char* number, const char* kind);
