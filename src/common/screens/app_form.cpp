// A form of a module's program held for the length of a screen.
#include "src/common/screens/app_form.h"

#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"

AppForm::AppForm(const char* module, const char* program, const char* form) : form_(form) {
  saveapp(saved_);
  setapp(module, program, 0);
  opened_ = openform(form) >= 0;
  if (opened_) useform(form);
}

AppForm::~AppForm() {
  setkeys(0);
  fkeys(0);
  if (opened_) closform(form_.c_str());
  restapp(saved_);
}
