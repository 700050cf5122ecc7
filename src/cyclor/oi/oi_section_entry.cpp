// The section pop-up of a comment line.
#include "src/cyclor/oi/oi_section_entry.h"

#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/sections/order_section_rows.h"

namespace {

// Runs a one-field form in a loop that ends only on F1 or F9. The code is edited in a local
// buffer, so F1 can drop it without touching the line context. F6 refills that buffer and the
// field is asked again; F9 copies it back, after the section screen when it is not blank.
constexpr const char* form = "section";

// The code after the order's last section, or the first code of all.
void propose_code(const order_ctx* order, char* code) {
  oi_upper_calls().last_section_code(order->files->opsect, order->header->order_no, code);
  if (blank_text(code, section_code_length))
    std::snprintf(code, section_code_length + 1, "%-10.10s", GetSysKeyQuiet("OPSECFIRST"));
  else
    oi_upper_calls().next_section_code(order->section_format, order->section_chars, code);
}

}  // namespace

void oi_section_entry(order_ctx* order, line_ctx* line_ctx) {
  ScopedApp app("op", "comment_section");
  openform(form);
  char code[section_code_length + 1];
  std::snprintf(code, sizeof code, "%.10s", line_ctx->section);
  setkeys(fkey::abandon, 1, fkey::f6, 1, fkey::accept, 1, 0);
  fkeys(fmsg("f1_f6_f9", 0), 0);
  for (;;) {
    WRecordSourceLocation("GETFIELD", "comment_section", 1);
    getfield(form, 1, 1, "section", code, "S10", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::f6) {
      propose_code(order, code);
      continue;
    }
    if (key != fkey::accept) continue;
    // A blank code skips the section screen, so accepting an empty field clears the line's
    // section.
    if (!blank_text(code, section_code_length)) {
      char line_key[opdet_key_length + 1];
      // Both parts are padded to fixed widths, so with order number "123" the line number still
      // starts at the eleventh character of the key.
      std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", order->header->order_no, line_ctx->line.lineno);
      oi_upper_calls().section_entry(order->files->opsect, order->files->oporigx, code, line_key, &line_ctx->line);
    }
    // Padded to ten characters: "AB" is stored with eight blanks after it.
    std::snprintf(line_ctx->section, sizeof line_ctx->section, "%-10.10s", code);
    break;
  }
  closform(form);
}
