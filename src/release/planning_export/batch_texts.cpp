// Texts of a planning batch on the program's forms.
#include "src/release/planning_export/batch_texts.h"

#include <cstdio>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"

std::string weekday_text(int weekday) {
  if (weekday < 1 || weekday > 7) return "";
  char key[16];
  std::snprintf(key, sizeof key, "weekday_%d", weekday);
  return fmsg(key, 0);
}

void show_batch_plan_fields(const char* form, const tpexpb_rec& batch) {
  char date[10] = "";
  // A plan day of zero or less leaves the text empty, so a batch with no date blanks the field
  // instead of showing a converted zero.
  if (batch.plan_day > 0) datconv(date, batch.plan_day);
  // The precision stops the copy after 40 characters, even if the row's text fills its field.
  char description[41];
  std::snprintf(description, sizeof description, "%.40s", batch.description);
  putfield(form, "batch_desc", description, "trans_plan_date", date, "trans_plan_day",
           weekday_text(batch.plan_weekday).c_str(), 0);
}
