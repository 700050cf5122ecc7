// Transfer file names and the inter-company error report.
#include "src/nominal/intercompany/transfer_services.h"

#include <cctype>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/home_path.h"
#include "platform/core/run/tlink.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Checks company codes and transfer file names, turns them into paths and directory listings, and
// starts the error report as a separate command. Paths and listings share one rule for the
// directory: the IEINDD setting followed directly by the company code, blanks removed from both.
// Input is checked before it becomes part of a path or command, and a refusal comes back as an
// empty result or 0.
std::string transfer_without_blanks(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ') kept += c;
  return kept;
}

// Empty text fails, so callers that accept a blank must test for it themselves. The cast is needed
// because the character tests are undefined for negative values.
bool transfer_all_of(const std::string& text, int (*test)(int)) {
  if (text.empty()) return false;
  for (char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return true;
}

// A date parameter of the report: the text when it is a date, the default
// when it is blank, nothing (refused) otherwise.
bool transfer_report_date(const char* text, const char* fallback, std::string* out) {
  const std::string given = trimmed_right(text ? text : "");
  // A zero from datchk counts as blank and takes the default; a negative result refuses the date.
  if (given.empty() || datchk(given.c_str()) == 0) {
    *out = fallback;
    return true;
  }
  if (datchk(given.c_str()) < 0) return false;
  *out = given;
  return true;
}

// A company code that may name a directory: three letters or digits.
bool transfer_company_ok(const char* company) {
  // The order matters: a null or short code fails the first test, so the second does not read
  // three characters that may not be there.
  return is_three_char_code(company, 3) && transfer_all_of(std::string(company, 3), std::isalnum);
}

}  // namespace

bool is_three_char_code(const char* text, int length) {
  // Just the first length characters count. With length 3, "ABCD" passes as "ABC", while "AB " and
  // "A C" fail.
  const std::string code = trimmed_right(std::string(text ? text : "").substr(0, static_cast<std::size_t>(length)));
  return code.size() == 3 && code.find(' ') == std::string::npos;
}

int yes_no_valid(const char* text) {
  // The first character decides, in either case, so "yes" passes; null and empty text give 0.
  const char c = text ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))) : '\0';
  return c == 'Y' || c == 'N' ? 1 : 0;
}

int ie_transfer_name_valid(const char* name, int show) {
  const std::string text = trimmed_right(name ? name : "");
  // The last dot marks the suffix, so "A.B.IUF" is accepted, while ".IUF" has no name before the
  // dot and is refused. The suffix must be wholly upper or wholly lower case: "Iuf" fails.
  const std::size_t dot = text.rfind('.');
  const char* reason = nullptr;
  if (dot == std::string::npos || dot == 0 || text.size() > ie_transfer_name_limit ||
      text.find('/') != std::string::npos || text.find('\\') != std::string::npos)
    reason = "ie_ascii_format_err";
  else if (text.substr(dot + 1) != "IUF" && text.substr(dot + 1) != "iuf")
    reason = "ie_ascii_suffix_err";
  if (!reason) return -1;
  if (show) {
    const ScopedApp checking("ie", "ie_exp_val_ascii");
    fpopmsg(reason, text.c_str(), 0);
  }
  return 0;
}

std::string ie_transfer_path(const char* company, const char* name) {
  // The name is checked with messages off, so the caller has to test for the empty string. For
  // company "ABC" and "X1.IUF" the path ends in "ABC/X1.IUF".
  if (!transfer_company_ok(company) || ie_transfer_name_valid(name, 0) != -1) return "";
  return transfer_without_blanks(SysKeyValue("IEINDD", "11")) + transfer_without_blanks(std::string(company, 3)) +
         "/" + transfer_without_blanks(name);
}

std::vector<std::string> ie_transfer_files(const char* company) {
  std::vector<std::string> files;
  if (!transfer_company_ok(company)) return files;
  // This has to be built as in ie_transfer_path, or a listed name would lead to a different
  // directory when its path is made.
  const std::string directory =
      transfer_without_blanks(SysKeyValue("IEINDD", "11")) + transfer_without_blanks(std::string(company, 3));
  std::vector<std::string> found;
  if (findfiles(directory.c_str(), "*.IUF", found) < 0) return files;
  // Longer names are left out because ie_transfer_name_valid would refuse them and they would be
  // cut off in the 18-byte list entries.
  for (const std::string& name : found)
    if (name.size() <= ie_transfer_name_limit) files.push_back(name);
  return files;
}

int ie_run_error_report(const char* report_type, const char* first_transaction, const char* last_transaction,
                        const char* first_date, const char* last_date, const char* background) {
  const std::string type = trimmed_right(report_type ? report_type : "");
  const std::string first = trimmed_right(first_transaction ? first_transaction : "");
  const std::string last = trimmed_right(last_transaction ? last_transaction : "");
  const std::string in_background = trimmed_right(background ? background : "");
  std::string from, to;
  // A blank transaction number is allowed and leaves its end of the range empty in the command.
  const auto number_ok = [](const std::string& n) { return n.empty() || transfer_all_of(n, std::isdigit); };
  // These values go into the command without quotes, so each must pass here first: letters and
  // digits for the type, digits for the numbers, checked dates, and exactly "Y" or "N" in upper
  // case. A new parameter needs a check of its own.
  if (!transfer_all_of(type, std::isalnum) || !number_ok(first) || !number_ok(last) || (in_background != "Y" && in_background != "N") ||
      !transfer_report_date(first_date, "31/12/1899", &from) || !transfer_report_date(last_date, "31/12/2199", &to))
    return 0;
  const std::string module = std::string(HomePath()) + "/master/rw/rwieencm";
  // The module is the one word that comes from outside as it stands: it is
  // quoted, and a home that could end the quoting is refused.
  if (module.find('\'') != std::string::npos) return 0;
  const std::string command = "qel -n -x -i '" + module + "' -m ie -a ie_error_report ie_error_report report_type=" +
                              type + " start_tran_range=" + first + " end_tran_range=" + last +
                              " start_date_range=" + from + " end_date_range=" + to + " background=" + in_background;
  // Just a negative result from t_link counts as failure; zero and above return 1.
  return t_link(command.c_str(), 0) < 0 ? 0 : 1;
}
