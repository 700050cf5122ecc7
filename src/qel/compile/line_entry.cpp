// Line-mode parameter entry: one prompt and one answer line per parameter.
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/qel/compile/driver.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/diagnostics.h"

namespace qel {
namespace {

// One whole line; what lies beyond the answer's room is read and dropped,
// so an over-long answer never becomes the next parameter's answer.
void line_entry_read(std::FILE* in, char* answer, std::size_t room) {
  std::size_t used = 0;
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') {
    if (used + 1 < room) answer[used++] = static_cast<char>(c);
  }
  answer[used] = '\0';
}

}  // namespace

int getparam(int count, formal_param* records, bool no_prompts, std::FILE* in, std::FILE* out) {
  for (int i = 0; i < count; ++i) {
    formal_param& r = records[i];
    r.answer[0] = '\0';
    if (!no_prompts) {
      std::fprintf(out, "%s (%s) ", r.prompt ? r.prompt : "", r.default_text ? r.default_text : "");
      std::fflush(out);
      qel_interrupt_breaks_reads(true);
      line_entry_read(in, r.answer, sizeof r.answer);
      qel_interrupt_breaks_reads(false);
      qel_interrupt_check();
      // An input that fails is no empty answer: the default is never taken
      // for it.
      if (std::ferror(in)) qel_fatal(1, "cannot read the answer for parameter %s", r.name);
    }
    if (r.answer[0] == '\0' && r.default_text) {
      std::snprintf(r.answer, sizeof r.answer, "%s", r.default_text);
    }
    if (r.type == 'C') {
      strip(r.answer);
      bool allowed = false;
      for (int k = 0; k < r.allowed_count && !allowed; ++k) allowed = std::strcmp(r.allowed[k], r.answer) == 0;
      if (!allowed) comp_error("`%s' is not a valid value for parameter `%s'", r.answer, r.name);
    }
  }
  return 0;
}

}  // namespace qel
