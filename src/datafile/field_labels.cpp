// Label texts of code fields on forms.
#include "src/datafile/field_labels.h"

#include <algorithm>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "src/datafile/captions.h"

namespace {
constexpr int FIELD_LABELS_LABEL_BUFFERS = 20;
constexpr int FIELD_LABELS_LABEL_SIZE = 79;
// 78, so the last byte of a buffer stays free for the terminator.
constexpr int LABEL_MAX = FIELD_LABELS_LABEL_SIZE - 1;
}  // namespace

const char* field_label_text(const char* form, const char* name) {
  static char buffers[FIELD_LABELS_LABEL_BUFFERS][FIELD_LABELS_LABEL_SIZE];
  static int next = 0;
  char* text = buffers[next];
  next = (next + 1) % FIELD_LABELS_LABEL_BUFFERS;
  const int saved = *Geterrcode();
  // Emptied first because a reused buffer still holds an earlier label; this is also the result
  // when fieldenq does not return 1.
  text[0] = '\0';
  int width = 0;
  if (fieldenq(form, nullptr, field_label_name(name), nullptr, nullptr, &width, nullptr, nullptr,
               nullptr, nullptr) == 1) {
    const char* caption = code_msg(name);
    const int length = static_cast<int>(std::min<std::size_t>(std::strlen(caption), LABEL_MAX));
    std::memcpy(text, caption, static_cast<std::size_t>(length));
    text[length] = '\0';
    // With width 12 and a caption of 4 characters, blanks fill 4 to 10, the colon goes to 11 and
    // the terminator to 12. A narrower field, or a caption over 76 characters, keeps the caption
    // without a colon.
    if (width >= length + 2 && length + 2 <= LABEL_MAX) {
      // Capped at 78 so that the terminator at text[width] still falls on the buffer's last byte.
      width = std::min(width, LABEL_MAX);
      std::memset(text + length, ' ', static_cast<std::size_t>(width - 1 - length));
      text[width - 1] = ':';
      text[width] = '\0';
    }
  }
  *Geterrcode() = saved;
  return text;
}

void put_field_label(const char* form, const char* name) {
  putarray(form, name, 0, field_label_text(form, name), 0);
}

int bind_field_label(int field_no, const char* name) {
  const char* text = field_label_text(Get_useform(), name);
  return AccessScreen(bindkind::display, nullptr, nullptr, field_no, field_label_name(name), 0,
                      const_cast<char*>(text), "S78", 0, 0);
}
