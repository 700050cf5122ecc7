// The authoriser of a purchase invoice: the check, the form, the browse of
// the purchasing users, and the removal of an invoice's authorisation.
#include "src/purchasing/authoriser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/purchasing/ledger_history.h"

namespace {

constexpr int user_instance = 3;

// 1 when the user is on file, 0 when not, -1 when the table failed.
int read_user(const char* code, pouser_rec* user) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", code ? code : "");
  if (FileRead(pouser_file, user_instance, "D", 1, key, 0, user, 0)) return 1;
  return read_failed(*Geterrcode()) ? -1 : 0;
}

int refuse(int quiet, const char* message, const char* code) {
  std::string shown = code ? code : "";
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  if (!quiet) fpopmsg(message, shown.c_str(), 0);
  return 0;
}

// The authoriser's form: shown and answered until a key ends it that is
// not F2 (the browse of the users, after which it is asked again).
class AuthoriserForm {
 public:
  AuthoriserForm(bool authorising, bool check) : authorising_(authorising), check_(check) {}
  ~AuthoriserForm() {
    if (open_) closform("authoriser_details");
  }
  AuthoriserForm(const AuthoriserForm&) = delete;
  AuthoriserForm& operator=(const AuthoriserForm&) = delete;

  int ask(char* code, char* date_sent) {
    if (!open_) {
      openform("authoriser_details");
      open_ = true;
      if (blank_text(date_sent, 8)) getinitval("authoriser_details", "date_sent", date_sent, 9);
    }
    for (;;) {
      // The name of the code shown, blank for a code not on file (not the
      // name of a code asked before).
      pouser_rec user{};
      if (authorising_ && check_)
        putfield("authoriser_details", "auth_name", read_user(code, &user) == 1 ? user.users_name : "", 0);
      // F2 (the browse of the users) only where the legend offers it.
      if (authorising_) {
        fkeys(join_msgs("1", "2", "9", nullptr), 0);
        setkeys(fkey::abandon, 1, 2, 1, fkey::accept, 1, 0);
      } else {
        fkeys(join_msgs("1", "9", nullptr), 0);
        setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
      }
      WRecordSourceLocation("VALIDGET", "authoriser", 1);
      getfield("authoriser_details", 1, 1, "auth_code", code, "S10", "date_sent", date_sent, "D8", 0);
      if (*Getfnkey() != 2) return *Getfnkey();
      authoriser_browse(code);
    }
  }

 private:
  bool authorising_, check_;
  bool open_ = false;
};

}  // namespace

int po_authorising(const char* module) {
  return (module && std::strcmp(module, "po") == 0) || SysKeyYes("PO_INSTAL", "10") ? -1 : 0;
}

int authoriser_check(const char* module, const char* code, double invoice_value, int check, int quiet) {
  if (!po_authorising(module) || !check) return -1;
  pouser_rec user{};
  const int found = read_user(code, &user);
  // A table that fails is not taken for a user not on file.
  if (found < 0) return refuse(quiet, "users_not_read", dbi_error_text());
  if (found == 0) return refuse(quiet, "auth_not_on_file", code);
  if (user.authorise_invoices[0] != 'Y' && user.authorise_invoices[0] != 'y')
    return refuse(quiet, "not_allowed_invs", code);
  if (vemoround(user.invoice_limit, 9, 0) < vemoround(invoice_value, 9, 0))
    return refuse(quiet, "inv_limit_exceeded", code);
  return -1;
}

int validate_authoriser(const char* module, char* code, char* date_sent, double invoice_value, int quiet, int mode) {
  ScopedApp app("sy", "validate_authoriser");
  const int check = SysKeyYes("POPLAUTVAL", "10");
  const bool authorising = po_authorising(module) != 0;
  char code_in[11], date_in[9];
  std::snprintf(code_in, sizeof code_in, "%.10s", code);
  std::snprintf(date_in, sizeof date_in, "%.8s", date_sent);
  AuthoriserForm form(authorising, check != 0);
  bool show = mode == 0;
  int answer = 0;
  for (;;) {
    const int key = show ? form.ask(code, date_sent) : fkey::accept;
    if (key == fkey::abandon) {
      std::snprintf(code, 11, "%s", code_in);
      std::snprintf(date_sent, 9, "%-8.8s", date_in);
      return 0;
    }
    if (key == fkey::accept) answer = authoriser_check(module, code, invoice_value, check, quiet);
    if (answer || mode == 2) return answer;
    show = true;
  }
}

int authoriser_browse(char* code) {
  ScopedApp app("sy", "browse_pop_users");
  int column = 1;
  pouser_rec user{};
  column = browse_column(column, "user_id", 8, user.user_id);
  column = browse_column(column, "users_name", 20, user.users_name);
  column = browse_column(column, "manager", 8, user.manager);
  column = browse_column(column, "budget_manager", 8, user.budget_manager);
  column = browse_column(column, "final_authoriser", 8, user.final_authoriser);
  column = browse_column(column, "department", 10, user.department);
  column = browse_column(column, "phone_number", 20, user.phone_number);
  BrTitle(fmsg("pop_users", 0));
  char start[121];
  std::snprintf(start, sizeof start, "%-8.8s", code ? code : "");
  browse(column - 1, FileHandle(pouser_file, user_instance), start, 9, 1, reinterpret_cast<char*>(&user),
         sizeof user);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, 11, "%.8s", user.user_id);
  return 1;
}

void invoice_authorisation_delete(const char* key) {
  char wanted[121];
  std::snprintf(wanted, sizeof wanted, "%s", key ? key : "");
  poinvha_rec row{};
  // None there is as good as deleted; one that cannot be had or deleted
  // fails the invoice's transaction.
  if (FileRead(poinvha_file, 4, "D", 1, wanted, 1, &row, 0))
    row_changed(file_status(FileDelete(poinvha_file, 4)), "invoice authorisation row");
  else if (!dbstatus::no_row(*Geterrcode()))
    row_changed(*Geterrcode(), "invoice authorisation row");
}
