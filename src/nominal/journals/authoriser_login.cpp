// The authoriser form and login. The typed password stays in a local buffer,
// cleared after use; it is never shown, logged or stored unscrambled.
#include "src/nominal/journals/authoriser_login.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/passwords.h"
#include "platform/core/run/user.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/nominal/journals/user_browses.h"
#include "src/nominal/journals/user_activity.h"

namespace {

// Asks who authorises a journal and checks that an authoriser is who he says he is.
// nl_choose_authoriser only proposes and returns a user code, while nl_authoriser_login compares a
// typed password with the user's activity row. Both normalise codes through login_user_code, and
// the comparison scrambles the typed text with nl_password_scramble, so it depends on the stored
// value having been made by the same steps.
constexpr const char* login_form = "login";
constexpr const char* defaults_form = "pr_defaults";
constexpr int login_password_tries = 4;

// Cuts the text to 8 characters and drops trailing blanks; null gives an empty code. Codes must
// pass through here before they are compared with ==.
std::string login_user_code(const char* text) { return trimmed_right(field_text(text ? text : "", 8)); }

// Whether the typed password is the row's: compared scrambled, in a time
// that does not tell where they differ. A row without a password matches
// nothing.
bool login_password_matches(const nluact_rec& row, const char* typed) {
  // The empty test comes before the scrambling, so a row with a blank password is refused whatever
  // was typed.
  const std::string stored = trimmed_right(field_text(row.password, nl_password_width));
  if (stored.empty()) return false;
  char scrambled[nl_password_width + 1];
  if (nl_password_scramble(row.user, typed, scrambled) != 0) return false;
  return texts_equal_constant_time(scrambled, stored.c_str());
}

}  // namespace

int nl_password_scramble(const char* user, const char* plain, char* out) {
  // The trimmed code goes into the salt, so "ABC" and "ABC" padded to 8 give the same result. A
  // change to the salt's parts or their order would stop the stored passwords from matching.
  const std::string salt = std::string(Get_krypton()) + "\n" + login_user_code(user);
  return pwcryp(plain, salt.c_str(), out, nl_password_width);
}

std::string nl_choose_authoriser(const char* fallback, const char* user, double value) {
  const ScopedApp authorise("nl", "journal_authorise");
  char authoriser[9];
  std::snprintf(authoriser, sizeof authoriser, "%s", nl_default_authoriser(user, value).c_str());
  openform(defaults_form);
  putfield(defaults_form, "authoriser_txt", fmsg("authoriser", 0), 0);
  // The fallback stands unless F9 replaces it; keys other than F1, F2 and F9 show the form again.
  std::string chosen = fallback ? fallback : "";
  for (;;) {
    setallow(fmsg("fkeys_choose_authoriser", 0));
    WRecordSourceLocation("GET", __FILE__, __LINE__);
    getfield(defaults_form, 1, 1, "authoriser", authoriser, "S8", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // The browse gets the field's own buffer, so the form comes back with what the browse left
      // there.
      nl_eligible_authoriser_browse(authoriser, value);
      continue;
    }
    if (key == fkey::accept) {
      chosen = login_user_code(authoriser);
      break;
    }
  }
  closform(defaults_form);
  return chosen;
}

std::string nl_authoriser_login(int current_needs_no_login) {
  const ScopedApp authorise("nl", "journal_authorise");
  const std::string current = login_user_code(ch_getuser());
  nluact_rec row{};
  // Without a row the signed-on user falls through to the form, even when no login is needed.
  if (current_needs_no_login && nl_user_activity_read(current.c_str(), &row)) return current;

  char user[9];
  std::snprintf(user, sizeof user, "%s", current.c_str());
  openform(login_form);
  std::string logged_in;
  // The count runs over the whole login and is not reset when another user is typed.
  int wrong_passwords = 0;
  for (bool asking = true; asking;) {
    setallow(fmsg("fkeys_login", 0));
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield(login_form, 1, 1, "user_id", user, "S8", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      nl_user_activity_browse(user, 0);
      continue;
    }
    if (key != fkey::accept) continue;
    const std::string code = login_user_code(user);
    if (!nl_user_activity_read(code.c_str(), &row)) {
      fpopmsg("invalid_user", code.c_str(), 0);
      continue;
    }
    if (code == current) {
      logged_in = code;
      break;
    }
    char typed[64];
    const int entered = entpass(fmsg("password_txt", code.c_str(), 0), typed, sizeof typed);
    // The outcome is kept in matches because the typed text is overwritten before it is acted on.
    // A prompt left without an entry gives false and is not counted as a try.
    const bool matches = entered && login_password_matches(row, typed);
    std::memset(typed, 0, sizeof typed);
    if (!entered) continue;
    if (matches) {
      logged_in = code;
      break;
    }
    // Wrong entries 1 to 3 show "passwd_wrong" and ask again; the 4th ends the loop with logged_in
    // still empty.
    if (++wrong_passwords >= login_password_tries) {
      fpopmsg("too_many_retries", 0);
      asking = false;
    } else {
      fpopmsg("passwd_wrong", 0);
    }
  }
  closform(login_form);
  return logged_in;
}
