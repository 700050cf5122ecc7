// The dictionary definitions of the extended VAT register and of the
// deferred VAT of payment letters.
#include "src/tax/registers/vat_register_ext_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

#define EXT_TEXT(name, field) {name, 1, offsetof(cevatrg_rec, field), sizeof(cevatrg_rec::field)}
#define EXT_NUMBER(name, field, type) {name, type, offsetof(cevatrg_rec, field), sizeof(cevatrg_rec::field)}

const dictionary::Registration cevatrg_definition({
    cevatrg_file, "cevatrg", "cevatrg.m", "CEFILESDD", "VAT register with tax registers", 'S', sizeof(cevatrg_rec),
    {{"year_period", 1, offsetof(cevatrg_rec, year), 4}, EXT_TEXT("company", company), EXT_TEXT("vatcode", vatcode),
     {"source_type", 1, offsetof(cevatrg_rec, source), 5}, EXT_TEXT("tranno", tranno),
     EXT_TEXT("corscode", corscode), EXT_TEXT("tcurrcode", tcurrcode),
     {"register_protno", 1, offsetof(cevatrg_rec, register_code), 13},
     {"year_period2", 1, offsetof(cevatrg_rec, key2_year), 4}, EXT_TEXT("wdname", wdname),
     {"source_type2", 1, offsetof(cevatrg_rec, key2_source), 5}, EXT_TEXT("defer", defer),
     EXT_TEXT("protno", protno), EXT_TEXT("trannoind", trannoind), EXT_NUMBER("trandate", trandate, 7),
     EXT_NUMBER("regdate", regdate, 7), EXT_NUMBER("vatrate", vatrate, 5), EXT_NUMBER("netbase", netbase, 5),
     EXT_NUMBER("vatbase", vatbase, 5), EXT_NUMBER("nettran", nettran, 5), EXT_NUMBER("vattran", vattran, 5),
     EXT_TEXT("vattype", vattype), EXT_TEXT("batno", batno), EXT_TEXT("tax_point", tax_point),
     EXT_NUMBER("nonrec", nonrec, 5), EXT_NUMBER("vatbase_first", vatbase_first, 5),
     EXT_NUMBER("vattran_first", vattran_first, 5), EXT_NUMBER("exchange_rate", exchange_rate, 5),
     EXT_TEXT("second_register", second_register), EXT_TEXT("second_protno", second_protno),
     {"own_year_period", 1, offsetof(cevatrg_rec, key4), 4},
     {"own_company", 1, offsetof(cevatrg_rec, key4) + 4, 8},
     {"own_source_type", 1, offsetof(cevatrg_rec, key4) + 12, 5},
     {"own_tranno", 1, offsetof(cevatrg_rec, key4) + 17, 10},
     {"own_corscode", 1, offsetof(cevatrg_rec, key4) + 27, 8},
     {"own_currency", 1, offsetof(cevatrg_rec, key4) + 35, 3},
     {"own_register_protno", 1, offsetof(cevatrg_rec, key4) + 38, 13}, EXT_TEXT("pair_flag", pair_flag)},
    {{"cevatrg_key", {"year_period", "company", "vatcode", "source_type", "tranno", "corscode", "tcurrcode",
                      "register_protno"},
      true},
     {"cevatrg_protocol", {"year_period2", "wdname", "source_type2", "defer", "protno"}, false},
     {"cevatrg_document", {"tranno"}, false},
     {"cevatrg_own", {"own_year_period", "own_company", "own_source_type", "own_tranno", "own_corscode",
                      "own_currency", "own_register_protno"},
      false}},
    {}});

const dictionary::Registration cecpvat_definition({
    cecpvat_file, "cecpvat", "cecpvat.m", "CEFILESDD", "Deferred VAT of payment letters", 'S', sizeof(cecpvat_rec),
    {{"document_ref", 1, offsetof(cecpvat_rec, document_ref), 10},
     {"vatcode", 1, offsetof(cecpvat_rec, vatcode), 3},
     {"ledger", 1, offsetof(cecpvat_rec, ledger), 2},
     {"invoice_ref", 1, offsetof(cecpvat_rec, invoice_ref), 11},
     {"trantype", 1, offsetof(cecpvat_rec, trantype), 4},
     {"net_base", 5, offsetof(cecpvat_rec, net_base), 8},
     {"net_tran", 5, offsetof(cecpvat_rec, net_tran), 8},
     {"vat_first_base", 5, offsetof(cecpvat_rec, vat_first_base), 8},
     {"vat_first_tran", 5, offsetof(cecpvat_rec, vat_first_tran), 8},
     {"vat_left_base", 5, offsetof(cecpvat_rec, vat_left_base), 8},
     {"vat_left_tran", 5, offsetof(cecpvat_rec, vat_left_tran), 8}},
    {{"cecpvat_key", {"document_ref", "vatcode", "ledger"}, true}},
    {}});

}  // namespace

#undef EXT_TEXT
#undef EXT_NUMBER
