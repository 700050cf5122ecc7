// The shipping routines' own messages, shown whichever program calls them.
#include "src/stock/shipping/ship_messages.h"

#include <string>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"

int ship_popmsg(const char* key, const char* text) {
  ScopedApp app("sy", "shipping");
  return fpopmsg(key, text, 0);
}

bool ship_question_f9(const char* question, const char* legend) {
  std::string text;
  std::string keys;
  {
    ScopedApp app("sy", "shipping");
    text = fmsg(question, 0);
    keys = legend ? fmsg(legend, 0) : "";
  }
  const int got_key = *Getgotkey();
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  const bool accepted = poplist(text.c_str(), "", keys.c_str(), 0) == fkey::accept;
  *Getgotkey() = got_key;
  return accepted;
}
