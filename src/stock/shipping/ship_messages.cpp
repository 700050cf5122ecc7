// A question of the shipping routines answered with F1 or F9.
#include "src/stock/shipping/ship_messages.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"

// Asks a question in a pop-up with F1 and F9 allowed, and takes any answer but F9 as no.
bool ship_question_f9(const char* question, const char* legend) {
  const std::string text = fmsg(question, 0);
  const std::string keys = legend ? fmsg(legend, 0) : "";
  // Held before the pop-up and put back after it, so a caller still acting on its own last key
  // finds it unchanged.
  const int got_key = *Getgotkey();
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  const bool accepted = poplist(text.c_str(), "", keys.c_str(), 0) == fkey::accept;
  *Getgotkey() = got_key;
  return accepted;
}
