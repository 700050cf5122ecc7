// The dictionary definitions of the extended VAT register and of the
// deferred VAT of payment letters.
#include "src/tax/registers/vat_register_ext_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes two tables to the dictionary, each through a constant object at namespace scope whose
// construction does the registering, so no function here has to be called. A definition names the
// fields by their place in the record structure and then builds the keys from those names. A
// renamed field must therefore be renamed in the keys as well. Offsets follow the structure by
// themselves, but widths written as numbers do not.
#define EXT_TEXT(name, field) DICTIONARY_FIELD(name, 1, cevatrg_rec, field)
#define EXT_NUMBER(name, field, type) DICTIONARY_FIELD(name, type, cevatrg_rec, field)

// Neighbouring key parts are joined into one field: year_period covers 4 characters, and
// register_protno 13, the register code of 3 and its number of 10. The own_ fields divide key4 at
// 0, 4, 12, 17, 27, 35 and 38, ending at 51. These offsets repeat the widths that
// VatRegisterWriteExt formats into key4, so the two must change together, or cevatrg_own would
// order rows by misplaced text.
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

// The key is the document reference, VAT code and ledger. The invoice reference and transaction
// type stand outside it, so they cannot tell two rows apart by key. The net, first and remaining
// VAT amounts are each held as a pair, in base and transaction currency.
const dictionary::Registration cecpvat_definition({
    cecpvat_file, "cecpvat", "cecpvat.m", "CEFILESDD", "Deferred VAT of payment letters", 'S', sizeof(cecpvat_rec),
    {DICTIONARY_FIELD("document_ref", 1, cecpvat_rec, document_ref),
     DICTIONARY_FIELD("vatcode", 1, cecpvat_rec, vatcode),
     DICTIONARY_FIELD("ledger", 1, cecpvat_rec, ledger),
     DICTIONARY_FIELD("invoice_ref", 1, cecpvat_rec, invoice_ref),
     DICTIONARY_FIELD("trantype", 1, cecpvat_rec, trantype),
     DICTIONARY_FIELD("net_base", 5, cecpvat_rec, net_base),
     DICTIONARY_FIELD("net_tran", 5, cecpvat_rec, net_tran),
     DICTIONARY_FIELD("vat_first_base", 5, cecpvat_rec, vat_first_base),
     DICTIONARY_FIELD("vat_first_tran", 5, cecpvat_rec, vat_first_tran),
     DICTIONARY_FIELD("vat_left_base", 5, cecpvat_rec, vat_left_base),
     DICTIONARY_FIELD("vat_left_tran", 5, cecpvat_rec, vat_left_tran)},
    {{"cecpvat_key", {"document_ref", "vatcode", "ledger"}, true}},
    {}});

}  // namespace

#undef EXT_TEXT
#undef EXT_NUMBER
