// The nominal user-activity table (nluact.m): per user a manager, whether
// and up to which value and date the user may authorise journals, and an
// optional password; and the look-ups of who may authorise what.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int nluact_file = 574;

#pragma pack(push, 1)
struct nluact_rec {
  char user[10];             // key 1
  char manager[10];          // a user who is his own manager tops a chain
  char name[32];
  char department[12];
  char manager_name[32];
  char allow_authorise[2];   // "y": may authorise journals
  char password[10];         // as the password scrambling gives it; blank for none
  char expiry_date[10];      // "dd/mm/yy" after which no longer; blank for none
  char telephone[18];
  double authorise_limit;    // -1 no limit, 0 none
};
#pragma pack(pop)
static_assert(sizeof(nluact_rec) == 144);
static_assert(offsetof(nluact_rec, manager) == 10);
static_assert(offsetof(nluact_rec, name) == 20);
static_assert(offsetof(nluact_rec, department) == 52);
static_assert(offsetof(nluact_rec, manager_name) == 64);
static_assert(offsetof(nluact_rec, allow_authorise) == 96);
static_assert(offsetof(nluact_rec, password) == 98);
static_assert(offsetof(nluact_rec, expiry_date) == 108);
static_assert(offsetof(nluact_rec, telephone) == 118);
static_assert(offsetof(nluact_rec, authorise_limit) == 136);

// The user's row: true when found. A table that cannot be opened is an
// empty one; any other storage failure ends the run.
bool nl_user_activity_read(const char* user, nluact_rec* row);

// Whether the row's user may authorise the value today: "allow_authorise"
// "y", the value within the limit (-1 none) and the expiry date not past.
bool nl_row_may_authorise(const nluact_rec& row, double value);

// The user's name, blank (empty) when the user has no row.
std::string nl_user_name(const char* user);
// -1 when the user may authorise the value today: a row, "allow_authorise"
// "y", the value within the limit (-1 none) and the expiry date not past;
// else 0.
int nl_authoriser_valid(const char* user, double value);
// -1 when the user has a row that allows authorising with a limit other
// than 0, else 0.
int nl_is_authoriser(const char* user);
// The first user up the manager chain, from the user given, whose limit
// lies above the value (or is -1) and who may authorise: the user of the
// last row reached. A manager without a row ends the walk with that code;
// a chain that comes back to a user already met ends it there.
std::string nl_default_authoriser(const char* user, double value);
