// The currency work list: built from the currency tables into a work table
// of the run, browsed with tagging, dropped when done.
#include "src/pricing/currency/currency_work_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/captions.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/work_tables.h"


namespace {

// Copies the currencies into one work table, lets the operator tag several of them in a browse,
// and drops the table at the end. A single static table serves the whole run, so the calls go in
// order: currency_list_file with "C", currency_list_build on the handle it gave,
// currency_list_select, then currency_list_drop. The choice stays in the table as the mark on the
// chosen rows, besides the count that is returned.
NamedWorkTable& work_list() {
  static NamedWorkTable table;
  return table;
}

// The status of the write.
int add_row(int handle, const std::string& code, const std::string& description) {
  // The code is padded to 3 characters, as currency_list_select pads the key it looks for. put
  // cuts the description to 31 characters to leave room for the end byte.
  currency_list_row row{};
  std::snprintf(row.currency_code, sizeof row.currency_code, "%-3.3s", code.c_str());
  currency_text::put(row.description, sizeof row.description, description);
  std::strcpy(row.mark, " ");
  return dbi_write(handle, &row, sizeof row, 0);
}

}  // namespace

int currency_list_file(const char* step) {
  NamedWorkTable& table = work_list();
  if (step && step[0] == 'C') {
    char name[32];
    std::snprintf(name, sizeof name, "cu%d.t", uniqueno());
    return table.create(name, sizeof(currency_list_row), 3);
  }
  if (step && step[0] == 'D') {
    table.drop();
    return -1;
  }
  return table.handle();
}

int currency_list_build(int* handle, int popup_flag) {
  if (popup_flag == -1) popup(fmsg("creating_temp", 0), nullptr);
  int count = 0;
  bool written = true;
  char key[121] = {};
  if (CurrencyCodeTables()) {
    cecucod_rec row{};
    // written is tested before FileRead, so a failed write ends the loop without a further read
    // that could replace its status code.
    for (const char* mode = "F"; written && FileRead(kCecucodFile, 1, mode, 1, key, 0, &row, 0) == 1; mode = "N") {
      written = add_row(*handle, field_text(row.currency_code, 3), field_text(row.description, 32)) >= 0;
      ++count;
    }
  } else {
    cencur_rec row{};
    std::string last;
    for (const char* mode = "F"; written && FileRead(kCencurFile, 1, mode, 2, key, 0, &row, 0) == 1; mode = "N") {
      const std::string code = field_text(row.key + 5, 3);
      // Key 2 starts with the currency, so rows of one currency stand together and comparing with
      // the last code drops the repeats: EUR, EUR, USD gives two rows.
      if (blank(code.c_str()) || code == last) continue;
      last = code;
      written = add_row(*handle, code, field_text(row.description, 32)) >= 0;
      ++count;
    }
  }
  // The list is whole only when its reads ended at the end of the table.
  const bool whole = written && dbstatus::no_row(*Geterrcode());
  if (popup_flag == -1) popdown();
  return whole ? count : -1;
}

int currency_list_select(int handle, int count, char* code) {
  currency_list_row shown{};
  const std::string code_heading = code_msg("currency_code"), description_heading = code_msg("description");
  BrFormat(1, code_heading.c_str(), 'S', 3, 0, shown.currency_code, 0);
  BrFormat(2, description_heading.c_str(), 'S', 31, 0, shown.description, 0);
  BrSelect(0, count, 0, 0);
  char key[121] = {};
  browse(2, handle, key, 3, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  code[0] = '\0';
  if (*Getgotkey() == 1 || *Getfnkey() != 9) return 0;
  std::vector<std::string> chosen;
  for (int i = 0; brselkey(i); ++i) chosen.emplace_back(brselkey(i), 3);
  // With nothing tagged, the row the browse left in shown is the choice.
  if (chosen.empty()) chosen.push_back(field_text(shown.currency_code, 3));
  for (const std::string& c : chosen) {
    char row_key[121] = {};
    std::snprintf(row_key, sizeof row_key, "%-3.3s", c.c_str());
    currency_list_row row{};
    const int found = dbi_read(handle, 1, row_key, 1, 1, &row, sizeof row);
    if (found == dbstatus::missing) continue;
    std::strcpy(row.mark, "Y");
    // A failed read stands in for the status of the rewrite, so both failures share one exit. The
    // status is stored only after the unlock, which therefore cannot overwrite it. Rows marked in
    // earlier turns keep their "Y".
    const int marked = found < 0 ? found : dbi_rewrt(handle, &row, sizeof row, 1);
    dbi_unlock(handle, 0);
    if (marked < 0) {
      *Geterrcode() = marked;
      code[0] = '\0';
      return -1;
    }
  }
  // The caller's code needs room for 4 bytes.
  if (chosen.size() == 1) std::snprintf(code, 4, "%s", field_text(chosen.front().c_str(), 3).c_str());
  return static_cast<int>(chosen.size());
}

void currency_list_drop() { currency_list_file("D"); }
