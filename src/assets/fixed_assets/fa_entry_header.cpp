// The heading of the template entry.
#include "src/assets/fixed_assets/fa_entry_header.h"

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen.h"

namespace {

// Builds two heading texts from the context and passes them to header, each cut to 78 characters.
// Both are fetched while "fa" / "addition" is in force, a scope that ends before header is called.
constexpr std::size_t kHeadingWidth = 78;

std::string cut(const std::string& text) { return text.substr(0, kHeadingWidth); }

}  // namespace

void fa_entry_header(const fa_context& context) {
  std::string first, second;
  {
    const ScopedApp addition("fa", "addition");
    // Trailing blanks do not count, so a padded "READY" also takes the second branch.
    if (trimmed_right(context.fa_status) != "READY") {
      first = fmsg("period", context.period_text, 0);
      second = fmsg("to", context.last_run, 0);
    } else {
      first = fmsg("period", "", 0);
      second = fmsg("start", context.period_text, 0);
    }
  }
  header(nullptr, Get_wdname(), cut(first).c_str(), cut(second).c_str());
}
