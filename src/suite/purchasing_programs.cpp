// Purchasing programs as suite commands.
#include "src/suite/purchasing_programs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_nl_coding.h"
#include "src/purchasing/invoice_enquiry/linked_invoice_enquiry.h"
#include "src/suite/command_arguments.h"

// Runs two purchasing screens from a command's argument. The linked enquiry takes the argument
// whole, while the coding screen splits it into 16 parts, checks them, converts them and prints
// the outcome. Refusals go through command_refused, which does not return, so the code after a
// check runs only when it passed.
void linked_enquiry_program(const char* argument) {
  if (!po_linked_invoice_enquiry(argument ? argument : "")) command_refused(exit_status::refused);
}

namespace {

constexpr int max_line_decimals = 9;

// The fault of a coding screen's argument, shown as the screen's own
// message; false when there is none.
bool line_nl_code_refused(const std::vector<std::string>& part) {
  const ScopedApp app("po", "line_nl_code");
  if (part[0] != "edit" && part[0] != "enquiry") {
    fpopmsg("invalid_mode", part[0].c_str(), 0);
    return true;
  }
  if (blank(part[2].c_str())) {
    fpopmsg("no_reference", 0);
    return true;
  }
  double number = 0;
  // Worked out before the other checks because they reuse the same number variable; the range is
  // tested only after numchk has accepted the text.
  const bool decimals_valid =
      numchk(part[8].c_str(), &number, 0) == 0 && number >= 0 && number <= max_line_decimals;
  // The first fault in the order value, decimals, ICMS is the one named.
  const char* wrong = numchk(part[7].c_str(), &number, -1) != 0   ? "line_value"
                      : !decimals_valid                            ? "decimals"
                      : numchk(part[11].c_str(), &number, -1) != 0 ? "icms_value"
                                                                   : nullptr;
  if (!wrong) return false;
  const std::string what = fmsg(wrong, 0);
  fpopmsg("invalid_number", what.c_str(), 0);
  return true;
}

}  // namespace

void line_nl_code_program(const char* argument) {
  const std::vector<std::string> part = command_parts(argument, 16);
  if (line_nl_code_refused(part)) command_refused(exit_status::refused);
  const bool enquiry = part[0] == "enquiry";
  char analysis[33] = {};
  // Three slots of 11 bytes, each 10 characters and a terminator: parts 3, 4 and 5 start at 0, 11
  // and 22 and fill the 33 bytes.
  for (int n = 0; n < 3; ++n) std::snprintf(analysis + 11 * n, 11, "%.10s", part[std::size_t(3 + n)].c_str());
  // An empty part means 2 decimals, while "0" means none; the figure also sets the precision of
  // the printed change.
  const int decimals = part[8].empty() ? 2 : std::atoi(part[8].c_str());
  char vat_code[4];
  std::snprintf(vat_code, sizeof vat_code, "%.3s", part[13].c_str());
  double nonrec_change = 0;
  po_nl_codes_open("", 1);
  const int result = po_line_nl_coding(
      part[1].c_str(), part[2].c_str(), enquiry ? nullptr : analysis, enquiry ? nullptr : part[6].c_str(),
      std::atof(part[7].c_str()), decimals, part[9].empty() ? 'O' : part[9][0], part[10].c_str(),
      std::atof(part[11].c_str()), part[12].c_str(), vat_code, &nonrec_change, part[14].c_str(),
      part[15].empty() ? ' ' : part[15][0]);
  po_nl_codes_close();
  std::printf("po_line_nl_coding %d, non-recoverable VAT change %.*f\n", result, decimals, nonrec_change);
}
