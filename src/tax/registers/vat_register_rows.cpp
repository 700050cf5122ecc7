// The dictionary definition of the VAT register.
#include "src/tax/registers/vat_register_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the packed row cevatreg_rec to the dictionary: its size, its fields and three indexes.
// The definition is a constant at namespace scope, so it is constructed without a call from
// elsewhere. Both macros fix the record type of an entry, and the text one also fixes its type
// number to 1.
#define VATREG_TEXT(name, field) DICTIONARY_FIELD(name, 1, cevatreg_rec, field)
#define VATREG_NUMBER(name, field, type) DICTIONARY_FIELD(name, type, cevatreg_rec, field)

// The two year_period entries are written out because each spans two adjacent members, year and
// period, as one 4-byte field. The first index covers 4+8+3+2+3+10+8+3 = 41 bytes, which is
// vat_register_key1_length.
const dictionary::Registration cevatreg_definition({
    cevatreg_file, "cevatreg", "cevatreg.m", "CEFILESDD", "VAT register", 'S', sizeof(cevatreg_rec),
    {{"year_period", 1, offsetof(cevatreg_rec, year), 4}, VATREG_TEXT("company", company),
     VATREG_TEXT("vatcode", vatcode), VATREG_TEXT("source", source), VATREG_TEXT("trantype", trantype),
     VATREG_TEXT("tranno", tranno), VATREG_TEXT("corscode", corscode), VATREG_TEXT("tcurrcode", tcurrcode),
     {"year_period2", 1, offsetof(cevatreg_rec, key2_year), 4}, VATREG_TEXT("wdname", wdname),
     VATREG_TEXT("source2", key2_source), VATREG_TEXT("trantype2", key2_trantype),
     VATREG_TEXT("defer", defer), VATREG_TEXT("protno", protno), VATREG_TEXT("trannoind", trannoind),
     VATREG_NUMBER("trandate", trandate, 7), VATREG_NUMBER("regdate", regdate, 7),
     VATREG_NUMBER("vatrate", vatrate, 5), VATREG_NUMBER("netbase", netbase, 5),
     VATREG_NUMBER("vatbase", vatbase, 5), VATREG_NUMBER("nettran", nettran, 5),
     VATREG_NUMBER("vattran", vattran, 5), VATREG_TEXT("vattype", vattype), VATREG_TEXT("batno", batno),
     VATREG_TEXT("tax_point", tax_point)},
    {{"cevatreg_key", {"year_period", "company", "vatcode", "source", "trantype", "tranno", "corscode",
                       "tcurrcode"},
      true},
     {"cevatreg_protocol", {"year_period2", "wdname", "source2", "trantype2", "defer", "protno"}, false},
     {"cevatreg_document", {"tranno"}, false}},
    {}});

}  // namespace

#undef VATREG_TEXT
#undef VATREG_NUMBER
