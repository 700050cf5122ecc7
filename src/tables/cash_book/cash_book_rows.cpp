// The dictionary definitions of the cash-book tables.
#include "src/tables/cash_book/cash_book_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Nothing here uses this object by name; constructing it hands the definition over. The key is
// given as 32 characters although its array has 34 bytes, matching what cbbatch_key1_pack writes.
// It is unique: pages of one document differ in their page number, and a second lock marker for
// the same batch would repeat the first one's key.
const dictionary::Registration cbbatch_definition({
    cbbatch_file, "cbbatch", "cbbatch.m", "CBFILESDD", "Cash-book batches", 'S', sizeof(cbbatch_rec),
    {{"batch_key", 1, offsetof(cbbatch_rec, key), 32},
     DICTIONARY_FIELD("kind", 1, cbbatch_rec, kind),
     DICTIONARY_FIELD("bank_account", 1, cbbatch_rec, bank_account),
     DICTIONARY_FIELD("name", 1, cbbatch_rec, name),
     DICTIONARY_FIELD("doc_date", 1, cbbatch_rec, date),
     DICTIONARY_FIELD("status", 1, cbbatch_rec, status),
     DICTIONARY_FIELD("payment_type", 1, cbbatch_rec, payment_type),
     DICTIONARY_FIELD("amount", 5, cbbatch_rec, amount, 2)},
    {{"cbbatch_key", {"batch_key"}, true}},
    {}});

// Only the key is a named field, yet the row size covers the whole record, so the other columns
// are stored without being reachable by name here. Bank, year, period and number together must be
// unique.
const dictionary::Registration cbtranh_definition({
    cbtranh_file, "cbtranh", "cbtranh.m", "CBFILESDD", "Cash-book transaction history", 'S',
    sizeof(cbtranh_rec),
    {DICTIONARY_FIELD_CHARS("history_key", 1, cbtranh_rec, key)},
    {{"cbtranh_key", {"history_key"}, true}},
    {}});

// Offsets follow the struct, but these lengths are written by hand and leave out the spare bytes
// of each array, such as 22 of the key's 24. A change to a field's width must be made here too.
const dictionary::Registration cbtran_definition({
    cbtran_file, "cbtran", "cbtran.m", "CBFILESDD", "Cash-book transactions", 'S', sizeof(cbtran_rec),
    {{"tran_key", 1, offsetof(cbtran_rec, key), 22},
     {"period_key", 1, offsetof(cbtran_rec, period_key), 5},
     {"reference", 1, offsetof(cbtran_rec, reference), 10},
     {"tran_date", 1, offsetof(cbtran_rec, date), 8},
     {"tran_type", 1, offsetof(cbtran_rec, type), 3},
     {"account", 1, offsetof(cbtran_rec, account), 8},
     {"amount", 5, offsetof(cbtran_rec, amount), 8}},
    {{"cbtran_key", {"tran_key"}, true}},
    {}});

const dictionary::Registration cbdisth_definition({
    cbdisth_file, "cbdisth", "cbdisth.m", "CBFILESDD", "Cash-book distribution history", 'S',
    sizeof(cbdisth_rec),
    {DICTIONARY_FIELD_CHARS("history_key", 1, cbdisth_rec, key)},
    // A transaction has a row for each of its distribution lines.
    {{"cbdisth_key", {"history_key"}, false}},
    {}});

// The same cheque number may occur under two banks, but only once under each, since the unique key
// joins both.
const dictionary::Registration cbchq_definition({
    cbchq_file, "cbchq", "cbchq.m", "CBFILESDD", "Cheque register", 'S', sizeof(cbchq_rec),
    {DICTIONARY_FIELD_CHARS("cheque_key", 1, cbchq_rec, key)},
    {{"cbchq_key", {"cheque_key"}, true}},
    {}});

// The fields are not listed in row order; their offsets place them. Type 5 goes with doubles and 3
// with the 32-bit integer. Each periods field is one block of 18 doubles, 18 * 8 = 144 bytes, so
// period 3 begins at byte 16 of its block.
const dictionary::Registration cbbank_definition({
    cbbank_file, "cbbank", "cbbank.m", "CBFILESDD", "Bank accounts", 'S', sizeof(cbbank_rec),
    {{"account_no", 1, offsetof(cbbank_rec, account), 17},
     {"account_name", 1, offsetof(cbbank_rec, name), 31},
     {"nominal_code", 1, offsetof(cbbank_rec, nominal_code), 16},
     {"payment_suspense", 1, offsetof(cbbank_rec, payment_suspense), 16},
     {"receipt_suspense", 1, offsetof(cbbank_rec, receipt_suspense), 16},
     {"currency", 1, offsetof(cbbank_rec, currency), 4},
     {"prev_year_bal", 5, offsetof(cbbank_rec, previous_year_balance), 8},
     {"current_bal", 5, offsetof(cbbank_rec, current_balance), 8},
     {"current_periods", 5, offsetof(cbbank_rec, current_periods), 144},
     {"previous_periods", 5, offsetof(cbbank_rec, previous_periods), 144},
     {"last_tran_no", 3, offsetof(cbbank_rec, last_transaction), 4},
     {"next_periods", 5, offsetof(cbbank_rec, next_periods), 144}},
    {{"cbbank_key", {"account_no"}, true}},
    {}});

}  // namespace
