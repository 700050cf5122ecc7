// The quick exit, the ending and the date columns shared by the look-up
// windows of the contract screens.
#include "src/contracts/browses/browse_exit.h"

#include <cstdio>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/contracts/forms/contract_prompts.h"

void QuickExitOffer(int quick) {
  if (!quick) return;
  brmsg(2, fmsg("f8_quick_and_arrows", 0));
  brfunc(fkey::f8, brhold);
}

bool BrowseChosen(int quick) {
  KeyCopy("F");
  const int key = *Getgotkey();
  return key == fkey::accept || (quick && key == fkey::f8);
}

void BrowseDateText(char* text, int day) {
  char date[9] = "";
  if (day > 0) datconv(date, day);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", date);
}
