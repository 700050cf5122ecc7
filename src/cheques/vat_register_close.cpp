// Closing dates of VAT registers.
#include "src/cheques/vat_register_close.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

const dictionary::Registration cevregc_definition({
    cevregc_file, "vat_register_close", "cevregc.m", "CEFILESDD", "VAT Register Closing Dates", 'S',
    sizeof(cevregc_rec),
    {DICTIONARY_FIELD_CHARS("register_code", 1, cevregc_rec, code),
     DICTIONARY_FIELD("closing_date", 1, cevregc_rec, closing_date)},
    {{"cevregc_key", {"register_code"}, true}},
    {}});

}  // namespace

int vat_reg_closed(const char* register_code, const char* date) {
  if (!register_code || blank(register_code, 3) || !date || blank(date, 10)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", register_code);
  cevregc_rec row{};
  // The registers are kept once, in the first company's directories. A
  // table that is there but fails, or a row that cannot be read, says
  // nothing of the closing date: the document is refused, never let in.
  const bool opened = CompanyFileOpen("01", cevregc_file, 0, 0) >= 0;
  int status = opened ? dbstatus::ok : *Geterrcode();
  const bool found = opened && FileRead(cevregc_file, 0, "D", 1, key, 0, &row, 0) != 0;
  if (opened && !found) status = *Geterrcode();
  if (opened) FileClose(cevregc_file, 0);
  if (status == dbstatus::damaged || (opened && !found && !dbstatus::no_row(status))) {
    fpopmsg("vat_reg_unreadable", key, std::to_string(status).c_str(), 0);
    return -1;
  }
  if (!found || blank(row.closing_date, sizeof row.closing_date)) return 0;
  char closing[11];
  std::snprintf(closing, sizeof closing, "%.*s", static_cast<int>(sizeof row.closing_date), row.closing_date);
  if (datchk(date) > datchk(closing)) return 0;
  fpopmsg("vat_reg_close", key, 0);
  return -1;
}
