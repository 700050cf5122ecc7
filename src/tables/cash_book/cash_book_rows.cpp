// The dictionary definitions of the cash-book tables.
#include "src/tables/cash_book/cash_book_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cbbatch_definition({
    cbbatch_file, "cbbatch", "cbbatch.m", "CBFILESDD", "Cash-book batches", 'S', sizeof(cbbatch_rec),
    {{"batch_key", 1, offsetof(cbbatch_rec, key), 32}, {"kind", 1, offsetof(cbbatch_rec, kind), 2}},
    {{"cbbatch_key", {"batch_key"}, true}},
    {}});

const dictionary::Registration cbtranh_definition({
    cbtranh_file, "cbtranh", "cbtranh.m", "CBFILESDD", "Cash-book transaction history", 'S',
    sizeof(cbtranh_rec),
    {{"history_key", 1, offsetof(cbtranh_rec, key), 25}},
    {{"cbtranh_key", {"history_key"}, true}},
    {}});

const dictionary::Registration cbdisth_definition({
    cbdisth_file, "cbdisth", "cbdisth.m", "CBFILESDD", "Cash-book distribution history", 'S',
    sizeof(cbdisth_rec),
    {{"history_key", 1, offsetof(cbdisth_rec, key), 25}},
    {{"cbdisth_key", {"history_key"}, true}},
    {}});

const dictionary::Registration cbchq_definition({
    cbchq_file, "cbchq", "cbchq.m", "CBFILESDD", "Cheque register", 'S', sizeof(cbchq_rec),
    {{"cheque_key", 1, offsetof(cbchq_rec, key), 26}},
    {{"cbchq_key", {"cheque_key"}, true}},
    {}});

const dictionary::Registration cbbank_definition({
    cbbank_file, "cbbank", "cbbank.m", "CBFILESDD", "Bank accounts", 'S', sizeof(cbbank_rec),
    {{"account_no", 1, offsetof(cbbank_rec, account), 17}, {"account_name", 1, offsetof(cbbank_rec, name), 31}},
    {{"cbbank_key", {"account_no"}, true}},
    {}});

}  // namespace
