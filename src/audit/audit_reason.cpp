// The reason dialogue of the order-header audit.
#include "src/audit/audit_reason.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit_columns.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Shows a recorded change on a form and keeps asking until the operator accepts a reason code that
// passes the check. A holder object opens the form, switching the application when needed, and
// undoes both on the way out. The code and notes are typed directly into the caller's reason row,
// which stays untouched when the form cannot be opened.
constexpr const char* kReasonForm = "audit_reason_input";

// The form has one value field for each kind of type: a real column is shown in "new_value_dbl",
// and a type not listed goes to the "int" field.
const char* suffix_of(int type) {
  switch (type) {
    case dbtype::text: return "char";
    case dbtype::day: case dbtype::date_text: return "date";
    case dbtype::real: return "dbl";
    default: return "int";
  }
}

std::string value_text(const DbColumn* column, const void* value) {
  char text[201] = "";
  ColumnToText(column, text, value, 6);
  return text;
}

// Opens the form, from the audit's own files when the caller's lack it;
// the holder puts the caller's application back.
class ReasonForm {
 public:
  ReasonForm() {
    if (openform(kReasonForm) >= 0) {
      open_ = true;
      return;
    }
    // The state is saved before setapp changes it, and the switch is noted at once, so the
    // destructor restores it even when the second open fails too.
    saveapp(saved_);
    switched_ = true;
    setapp("op", "audit_reason", 0);
    open_ = openform(kReasonForm) >= 0;
  }
  ~ReasonForm() {
    // The form is closed while the application it was opened under is still set.
    if (open_) closform(kReasonForm);
    if (switched_) restapp(saved_);
  }
  ReasonForm(const ReasonForm&) = delete;
  ReasonForm& operator=(const ReasonForm&) = delete;
  bool open() const { return open_; }

 private:
  char saved_[APPSTATE_SIZE] = {};
  bool switched_ = false;
  bool open_ = false;
};

}  // namespace

void AskAuditReason(const AuditColumnEntry* entry, opaudr_rec* reason, const opaud_rec* audit_row,
                    const void* old_value, const void* new_value) {
  ReasonForm form;
  if (!form.open()) return;
  const DbColumn* column = entry->column;
  const std::string suffix = suffix_of(column->type);
  const std::string table(audit_row->table_name, sizeof audit_row->table_name);
  const std::string key(audit_row->table_name + 20, 22);
  putfield(kReasonForm, "table_name", table.c_str(), "table_key", key.c_str(), "event", audit_row->event, "column_name",
           audit_row->column_name, ("new_value_" + suffix).c_str(), value_text(column, new_value).c_str(), 0);
  // The old value is read only for an event starting with "A"; for other events its fields are not
  // written.
  if (audit_row->event[0] == 'A')
    putfield(kReasonForm, "old_value_:", fmsg("old_value_:", 0), ("old_value_" + suffix).c_str(),
             value_text(column, old_value).c_str(), 0);
  setkeys(fkey::lookup, 1, fkey::accept, 1, 0);
  // The accept key with an allowed code is the one way out; after a lookup or another key the
  // input starts again.
  for (int first = 1;; first = 0) {
    WRecordSourceLocation("GETFIELD", "audit_reason", __LINE__);
    getfield(kReasonForm, 1, first, "reason", reason->reason_code, "S10", "notes1", reason->notes1, "S60", "notes2",
             reason->notes2, "S60", 0);
    if (*Getgotkey() == fkey::lookup) {
      char description[61] = "";
      if (narrative_pick(reason->reason_type, reason->reason_code, description))
        putfield(kReasonForm, "reason", reason->reason_code, "reason_description", description, 0);
    } else if (*Getgotkey() == fkey::accept) {
      if (narrative_check(reason->reason_type, reason->reason_code, -1, -1)) break;
      // The description may belong to a code picked earlier, so a refused code clears it.
      putfield(kReasonForm, "reason_description", "", 0);
    }
  }
  setkeys(0);
}
