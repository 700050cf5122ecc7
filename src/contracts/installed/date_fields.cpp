// Day numbers edited as date texts on the installed-base forms.
#include "src/contracts/installed/date_fields.h"

#include "platform/core/values/dates.h"

void DayToText(int day, char* text) {
  text[0] = '\0';
  if (day > 0) datconv(text, day);
}

int TextToDay(const char* text) {
  const long day = valdat(text);
  return day > 0 ? static_cast<int>(day) : 0;
}
