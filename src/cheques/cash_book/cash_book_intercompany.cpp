// The inter-company check of a cash-book line.
#include "src/cheques/cash_book/cash_book_intercompany.h"

#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/intercompany_lines.h"
#include "src/salesledger/posting_files/posting_line.h"

namespace {

// Must be neither 0, which means success in the balancing result, nor 1, the number of the line
// being checked, so a failure can be traced to the bank's side.
constexpr int intercompany_bank_line = 9999;

intercompany_line intercompany_line_of(const std::string& code, int number) {
  nl_detail_line line;
  line.account = code;
  intercompany_line entry;
  entry.text = nl_detail_line_text(line);
  // Drops one trailing newline; the empty test comes first because back() on an empty string is
  // undefined.
  if (!entry.text.empty() && entry.text.back() == '\n') entry.text.pop_back();
  entry.number = number;
  return entry;
}

}  // namespace

// True means the code may be used, which includes the cases where no check applies, such as an
// empty code.
bool cash_book_intercompany_check(const cash_book_run& run, const std::string& code) {
  if (!run.settings.nl_post || run.settings.intphase4 || code.empty()) return true;
  if (upper_text(trimmed_right(SysKeyValue("NLMULTI", "10")).c_str()) != "YES") return true;
  const std::string bank = cash_book_bank_nominal(run);
  const std::string company = intercompany_nl_code(bank);
  intercompany_context context;
  context.company_length = intercompany_segment_length(trimmed_right(SysKeyValue("NLCCSTR", "10")).c_str());
  // Static, so pairs cached in one call are still there for later calls, whichever run they come
  // from.
  static intercompany_pair_cache cache;
  intercompany_lines lines{intercompany_line_of(code, 1), intercompany_line_of(bank, intercompany_bank_line)};
  const int result = intercompany_balance_lines(lines, cache, false, nullptr, company, context);
  if (result == 0) return true;
  // A result of 9999 picks the bank's message; any other non-zero result, such as 1, picks the
  // general one.
  fpopmsg(result == intercompany_bank_line ? "bank_cant_interco" : "cant_interco", code.c_str(), 0);
  return false;
}
