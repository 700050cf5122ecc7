// Who authorises a journal: the form that proposes a default authoriser,
// and the login of an authoriser.
#pragma once

#include <cstddef>
#include <string>

// The width of the stored password (nluact.m "password", 9 characters).
inline constexpr std::size_t nl_password_width = 9;

// The stored form of a user's password: the typed text scrambled with the
// installation's scrambling value and the user's code, so equal passwords
// of two users differ. out takes nl_password_width + 1 bytes; 0 on
// success, -1 when it could not be made.
int nl_password_scramble(const char* user, const char* plain, char* out);

// Form "pr_defaults": proposes the default authoriser of the user for the
// value; F2 looks up the users who may authorise it. The field's user on
// F9, the fallback on F1.
std::string nl_choose_authoriser(const char* fallback, const char* user, double value);

// The login of an authoriser: with current_needs_no_login set and a row for
// the signed-on user, that user at once. Otherwise form "login" asks for a
// user (F2 looks one up); F9 takes a user with a row. The signed-on user
// passes without a password; any other user must give the password of his
// row (a row without one is refused), four tries in all. The logged-in
// user, or empty.
std::string nl_authoriser_login(int current_needs_no_login);
