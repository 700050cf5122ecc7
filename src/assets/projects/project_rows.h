// The rows of the project ledger that the access families, the look-ups and
// the project posting check read: expense and revenue types (prer.m),
// integration groups and their mapping details (prig.m, prid.m), the
// expense and revenue codes valid for a project (prvt.m) and the project
// status history (prsh.m).
#pragma once

#include <cstddef>

inline constexpr int prer_file = 335;
inline constexpr int prig_file = 336;
inline constexpr int prid_file = 337;
inline constexpr int prsh_file = 341;
inline constexpr int prvt_file = 344;
inline constexpr int integration_steps = 9;

#pragma pack(push, 1)
struct prer_rec {
  char code[21];                 // key 1: expense or revenue type
  char group[11];                // key 2: expense group
  char kind[2];                  // "E" expense, "R" revenue
  char description[41];
  char start_period[5];          // YYPP
  char end_period[5];
  char chargeable[2];
  char integration_codes[2][11]; // the first is the group integration code (narrative type "049")
  char include[2];               // the include flag of extension prerj.m
};
// An integration group: which attributes of a posting feed each step of the
// nominal code, and each step's mask.
struct prig_rec {
  char code[5];                  // key 1: the integration code, 4 characters
  char description[41];
  char indicators[integration_steps][2];  // indicator k: the step attribute k feeds
  char unused_64[12];
  char masks[integration_steps][17];
};
// One mapping of a step: the key of integration code, step digit and two
// values, and the text the step places into the nominal code.
struct prid_rec {
  char key[46];                  // key 1: code (4), step digit (1), values (20 and 20)
  char mapped[17];
};
// An expense or revenue code valid for a project.
struct prvt_rec {
  char key[42];                  // key 1: project (20), kind digit (1), code (20)
};
// A status a project took on a date.
struct prsh_rec {
  char project[21];              // key 1
  char status[11];
  char reason[18];               // a row counts only when this is not blank
  char date[9];                  // dd/mm/yy
};
#pragma pack(pop)
static_assert(sizeof(prer_rec) == 111);
static_assert(offsetof(prer_rec, group) == 21);
static_assert(offsetof(prer_rec, kind) == 32);
static_assert(offsetof(prer_rec, description) == 34);
static_assert(offsetof(prer_rec, start_period) == 75);
static_assert(offsetof(prer_rec, end_period) == 80);
static_assert(offsetof(prer_rec, chargeable) == 85);
static_assert(offsetof(prer_rec, integration_codes) == 87);
static_assert(offsetof(prer_rec, include) == 109);
static_assert(sizeof(prig_rec) == 229);
static_assert(offsetof(prig_rec, indicators) == 46);
static_assert(offsetof(prig_rec, masks) == 76);
static_assert(sizeof(prid_rec) == 63);
static_assert(offsetof(prid_rec, mapped) == 46);
static_assert(sizeof(prvt_rec) == 42);
static_assert(sizeof(prsh_rec) == 59);
static_assert(offsetof(prsh_rec, reason) == 32);
static_assert(offsetof(prsh_rec, date) == 50);
