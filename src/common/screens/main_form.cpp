// A program's main form and the enquiry of its fields.
#include "src/common/screens/main_form.h"

#include "platform/core/run/appstate.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"

// Answers whether a form has a field and brings up a program's main form. The enquiry's positions
// all land in one scratch variable, as only its answer counts.
int field_exists(const char* form, const char* field) {
  int scratch = 0;
  return fieldenq(form, &scratch, field, &scratch, &scratch, &scratch, &scratch, &scratch,
                  &scratch, &scratch) == 1
             ? 1
             : 0;
}

void open_main_form(const char* application, const char* program, int keep_screen,
                    const char* version_tag) {
  setapp(application, program, 0);
  if (!keep_screen) {
    // The clock is refreshed before the header is drawn; a kept screen skips both.
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    blkscn();
    header(version_tag, "", "", "");
  }
  *Geterrcode() = openform("main");
}
