// The pop-up that a product needs fixed-asset templates.
#include "src/orderlines/fa_templates/fa_templates_required.h"

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

// Narrows the keys to F1 and F9 before the pop-up and resets them after it; a result other than F9
// counts as refusal.
bool fa_templates_required(const char* stock_key_text) {
  allowkey(fkey::abandon, fkey::accept, 0);
  const int pressed = poplist(stock_key_text, fmsg("templates_required", 0), 0);
  allowkey(0);
  return pressed == fkey::accept;
}
