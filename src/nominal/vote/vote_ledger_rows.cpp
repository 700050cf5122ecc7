// The dictionary definitions of the ledger rows the vote ledger keeps.
#include "src/nominal/vote/vote_ledger_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::ColumnDef;

// The record length comes from sizeof, so the packed struct in the header sets the stored layout:
// 30 key bytes, 8 for the total and 80 for ten line amounts make 118. The sales table below uses
// the same struct, so a change to it alters both tables.
const dictionary::Registration plvlex_definition({
    plvlex_file, "plvlex", "plvlex.m", "PLFILESDD", "Purchase invoice vote lines paid", 'S', sizeof(vl_paid_rec),
    {DICTIONARY_FIELD("invoice_key", 1, vl_paid_rec, key), DICTIONARY_FIELD("paid_total", 5, vl_paid_rec, paid_total),
     DICTIONARY_FIELD("line_paid", 5, vl_paid_rec, line_paid)},
    {{"plvlex_key", {"invoice_key"}, true}},
    {}});

const dictionary::Registration slvlex_definition({
    slvlex_file, "slvlex", "slvlex.m", "SLFILESDD", "Sales invoice vote lines paid", 'S', sizeof(vl_paid_rec),
    {DICTIONARY_FIELD("invoice_key", 1, vl_paid_rec, key), DICTIONARY_FIELD("paid_total", 5, vl_paid_rec, paid_total),
     DICTIONARY_FIELD("line_paid", 5, vl_paid_rec, line_paid)},
    {{"slvlex_key", {"invoice_key"}, true}},
    {}});

// This table is registered with -1 where the other four pass a file number constant, so it cannot
// be found here by such a number.
const dictionary::Registration plcashd_definition({
    -1, "plcashd", "plcashd.m", "PLFILESDD", "Purchase cash discounts", 'S', sizeof(vl_cash_discount_rec),
    {DICTIONARY_FIELD("cash_key", 1, vl_cash_discount_rec, key),
     DICTIONARY_FIELD("discount", 5, vl_cash_discount_rec, discount)},
    {{"plcashd_key", {"cash_key"}, true}},
    {}});

// The discount array is defined with all 31 doubles, entry 0 included although entries start at 1,
// which gives 30 + 248 = 278 bytes.
const dictionary::Registration slcashd_definition({
    slcashd_file, "slcashd", "slcashd.m", "SLFILESDD", "Sales cash discounts", 'S', sizeof(vl_cash_discount_rec),
    {DICTIONARY_FIELD("cash_key", 1, vl_cash_discount_rec, key),
     DICTIONARY_FIELD("discount", 5, vl_cash_discount_rec, discount)},
    {{"slcashd_key", {"cash_key"}, true}},
    {}});

// Only five fields are named, but the length covers the whole 428-byte row; the unnamed stretches
// are filler members that hold the amounts at 56 and 72 and the control key at 336.
const dictionary::Registration plitem_definition({
    plitem_file, "plitem", "plitem.m", "PLFILESDD", "Purchase-ledger items", 'S', sizeof(vl_plitem_rec),
    {DICTIONARY_FIELD("account", 1, vl_plitem_rec, account), DICTIONARY_FIELD("reference", 1, vl_plitem_rec, reference),
     DICTIONARY_FIELD("first_amount", 5, vl_plitem_rec, first_amount),
     DICTIONARY_FIELD("second_amount", 5, vl_plitem_rec, second_amount),
     DICTIONARY_FIELD("control_key", 1, vl_plitem_rec, control_key)},
    {{"plitem_key", {"account", "reference"}, true}},
    {}});

}  // namespace
