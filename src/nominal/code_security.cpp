// The security grade of a nominal code and the security table's definition.
#include "src/nominal/code_security.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/upper_calls.h"

namespace {

const dictionary::Registration cesec_definition({
    cesec_file, "cesec", "cesec.m", "CEFILESDD", "Security grades of user groups", 'S', sizeof(cesec_rec),
    {DICTIONARY_FIELD_CHARS("group_code", 1, cesec_rec, key),
     DICTIONARY_FIELD("enquiry", 1, cesec_rec, enquiry),
     DICTIONARY_FIELD("posting", 1, cesec_rec, posting)},
    {{"cesec_key", {"group_code"}, true}},
    {}});

}  // namespace

int nl_code_security(const char* short_code) {
  static const bool security = SysKeyYes("SECURITY", "10") != 0;  // held for the run
  if (!security) return 1;
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s%-4.4s", Get_ugroup(), short_code ? short_code : "");
  cesec_rec row{};
  // No row grants full access; a table that cannot be read grants none.
  if (!FileRead(cesec_file, 2, "D", 1, key, 0, &row, 0)) return *Geterrcode() == dbstatus::missing ? 1 : 0;
  const char enquiry = row.enquiry[0], posting = row.posting[0];
  if (enquiry == 'n' && posting == 'n') return 0;
  if (enquiry == 'y' && posting == 'y') return 1;
  if (enquiry == 'y' && posting == 'n') return 2;
  if (enquiry == 'n' && posting == 'y') return 3;
  return 1;
}

namespace {
// Provided to pricing: the grade of a security short code.
[[maybe_unused]] const bool nl_code_security_provided_to_pricing =
    pricing_upper_calls().nl_code_security.provide(nl_code_security);
}  // namespace
