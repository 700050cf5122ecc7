// The dictionary definitions of the cash-book tables.
#include "src/tables/cash_book/cash_book_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cbbatch_definition({
    cbbatch_file, "cbbatch", "cbbatch.m", "CBFILESDD", "Cash-book batches", 'S', sizeof(cbbatch_rec),
    {{"batch_key", 1, offsetof(cbbatch_rec, key), 32}, DICTIONARY_FIELD("kind", 1, cbbatch_rec, kind)},
    {{"cbbatch_key", {"batch_key"}, true}},
    {}});

const dictionary::Registration cbtranh_definition({
    cbtranh_file, "cbtranh", "cbtranh.m", "CBFILESDD", "Cash-book transaction history", 'S',
    sizeof(cbtranh_rec),
    {DICTIONARY_FIELD_CHARS("history_key", 1, cbtranh_rec, key)},
    {{"cbtranh_key", {"history_key"}, true}},
    {}});

const dictionary::Registration cbdisth_definition({
    cbdisth_file, "cbdisth", "cbdisth.m", "CBFILESDD", "Cash-book distribution history", 'S',
    sizeof(cbdisth_rec),
    {DICTIONARY_FIELD_CHARS("history_key", 1, cbdisth_rec, key)},
    {{"cbdisth_key", {"history_key"}, true}},
    {}});

const dictionary::Registration cbchq_definition({
    cbchq_file, "cbchq", "cbchq.m", "CBFILESDD", "Cheque register", 'S', sizeof(cbchq_rec),
    {DICTIONARY_FIELD_CHARS("cheque_key", 1, cbchq_rec, key)},
    {{"cbchq_key", {"cheque_key"}, true}},
    {}});

const dictionary::Registration cbbank_definition({
    cbbank_file, "cbbank", "cbbank.m", "CBFILESDD", "Bank accounts", 'S', sizeof(cbbank_rec),
    {DICTIONARY_FIELD_CHARS("account_no", 1, cbbank_rec, account), DICTIONARY_FIELD_CHARS("account_name", 1, cbbank_rec, name)},
    {{"cbbank_key", {"account_no"}, true}},
    {}});

}  // namespace
