// Numbers of sales documents: the number series of orders, quotations,
// standard orders, invoices, credit notes and credit reclaims (system
// records of sysdir.m, optionally per prefix), each number tested against
// the order headers so that none is handed out twice.
#pragma once

#include <functional>
#include <string>

#include "platform/core/run/sysrec.h"

// Highest number of a series; it is followed by 1.
inline constexpr long order_series_max = 999999;

// The number a series value begins with (0 when it begins with none; a
// larger one than the series holds counts as its highest).
long series_number(const char* value);

// The first number after last (series_max is followed by 1) that is not
// taken, trying each number of the series at most once; 0 when every number
// is taken.
long next_free_series_number(long last, const std::function<bool(long)>& taken, long series_max = order_series_max);

// The series record read by name with its lock: while another user holds it
// the locked message (with the name) at a terminal with no transaction open,
// else a bounded wait asking nothing; a wait that ends tells the locked
// message, a missing or unreadable record the missing message (both told
// once an open transaction has ended), and answers false, the read's status
// left in the status code.
bool read_number_series(int sysdir, const std::string& name, sysdir_rec& row, const char* locked_message,
                        const char* missing_message);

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
