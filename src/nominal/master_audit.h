// The nominal master audit table nlamast.m: a stamped copy of each master
// row the ledger creates when system key "NLAUDTRAIL" is "YES".
#pragma once

#include <cstddef>

inline constexpr int nlamast_master_bytes = 1176;

#pragma pack(push, 1)
struct nlamast_rec {
  char master[nlamast_master_bytes];  // the master row's fields at their own places; 232 to 247 clear
  char audit_type[2];                 // "c" a created row
  char date[10];
  char time[16];
  char user[10];
  char master_1184[2];                // the master's one-character field at 1184
  double master_1176;                 // the master's amount at 1176
};
#pragma pack(pop)
static_assert(sizeof(nlamast_rec) == 1224);
static_assert(offsetof(nlamast_rec, audit_type) == 1176);
static_assert(offsetof(nlamast_rec, date) == 1178);
static_assert(offsetof(nlamast_rec, time) == 1188);
static_assert(offsetof(nlamast_rec, user) == 1204);
static_assert(offsetof(nlamast_rec, master_1184) == 1214);
static_assert(offsetof(nlamast_rec, master_1176) == 1216);

// The selector with which the change is also printed on the system log.
inline constexpr int nl_audit_print = 628;

// Writes the audit row of the master row (nlmast_rec) new through the handle
// of nlamast.m, stamped with the first character of the audit type, the
// system date and time and the user. With the selector 628 the program's
// name goes to the log and the change is printed on the system log's form
// "aud_form" (account, audit type and the post type's first character). The
// write's status is left in the status code.
void nl_master_audit(int handle, const void* master, int selector, const char* post_type, const char* audit_type);
