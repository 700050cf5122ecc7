// The wait of the letters library on a held row or file.
#include "src/cheques/row_wait.h"

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"

bool letters_wait_again(LockWait& wait, const char* message_key, const char* text) {
  if (!run_attended()) return wait.again();
  fpopmsg(message_key, text, 0);
  return true;
}
