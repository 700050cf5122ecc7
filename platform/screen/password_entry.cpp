// The password pop-up: what is typed is kept in the caller's buffer only,
// never drawn on the screen nor written to a capture.
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_end.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

// Collects typed characters in the caller's buffer while a box shows only the prompt and an empty
// line, and returns 1 on the confirm key or 0 on the abandon key, which wipes the buffer.
int entpass(const char* prompt, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  std::memset(buffer, 0, size);
  ScreenBox box;
  box.lines.push_back(prompt ? prompt : "");
  box.lines.push_back("");
  const int id = vscreen().push_box(box);
  std::size_t typed = 0;
  int result = 0;
  for (;;) {
    const ScreenInput input = screen_input();
    if (input.key == 0) {
      // One byte is held back for the end zero; further characters are dropped without the bell.
      if (typed + 1 < size) buffer[typed++] = input.character;
    } else if (input.key == editkey::backspace) {
      // Writing a zero over the removed character keeps the text ended at its new length.
      if (typed > 0) buffer[--typed] = '\0';
    } else if (input.key == editkey::clear) {
      std::memset(buffer, 0, size);
      typed = 0;
    } else if (input.key == fkey::confirm) {
      result = 1;
      break;
    } else if (input.key == fkey::abandon) {
      std::memset(buffer, 0, size);
      break;
    } else {
      screen_bell();
    }
  }
  vscreen().pop_box(id);
  *Getgotkey() = result ? fkey::confirm : fkey::abandon;
  return result;
}
