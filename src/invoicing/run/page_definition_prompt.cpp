// The page-definition prompt of the document runs: form "pagedef", only F1
// and F9 allowed, the list checked before it is accepted.
#include "src/invoicing/run/page_definition_prompt.h"

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/stock/tech_texts/tech_texts.h"

namespace {

// A blank list prints no technical pages (the default when "OPTECHPAGE" is
// missing), and is accepted as it is.
bool blank_list(const char* page_list) {
  for (const char* c = page_list; *c; ++c)
    if (*c != ' ') return false;
  return true;
}

}  // namespace

int page_definition_prompt(char* page_list) {
  *Geterrcode() = openform("pagedef");
  int key = fkey::none;
  for (;;) {
    allowkey(fkey::abandon, fkey::accept, 0);
    fkeys(fmsg("list_19", 0), 0);
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield("pagedef", 1, 0, "pagedef", page_list, "S30", 0);
    allowkey(0);
    fkeys(0);
    key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) continue;  // only F1 and F9 end the prompt
    if (blank_list(page_list) || page_list_valid(page_list)) break;
    fpopmsg("page_def_invalid", 0);
  }
  closform("pagedef");
  return key;
}
