// Date texts of day numbers as strings.
#include "platform/core/date_texts.h"

#include "platform/core/values/dates.h"

std::string date_text(long day) {
  char text[9];
  return datconv(text, day);
}
