// Status codes and held stock of the cost-queue records: the running
// quantity per warehouse, product and status or held-reason code
// (ststcode.m), and the audit rows of status and held changes (ststataud.m,
// stheldaud.m).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/run/user.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

inline constexpr int ststcode_file = 563;
inline constexpr int ststataud_file = 561;
inline constexpr int stheldaud_file = 562;
inline constexpr const char* kStatusCodeType = "062";
inline constexpr const char* kHeldReasonType = "063";

#pragma pack(push, 1)
struct ststcode_rec {
  char warehouse[2];  // key 1: warehouse, product, code type and code
  char product[20];
  char code_type[3];  // "062" status code, "063" held reason
  char code[11];      // blank for stock held without a reason
  double status_qty;
};

// Key of both audit rows: queue key, "-", day number "%6.6d", "-", time,
// cut to 44 characters.
struct ststataud_rec {
  char key[45];
  char day[7];
  char reference[11];
  char status_code[11];
  char user[10];
};

struct stheldaud_rec {
  char key[45];
  char day[7];
  char reference[11];
  char held_flag[2];
  char held_reason[11];
  char user[10];
};
#pragma pack(pop)
static_assert(sizeof(ststcode_rec) == 44);
static_assert(offsetof(ststcode_rec, code_type) == 22);
static_assert(offsetof(ststcode_rec, code) == 25);
static_assert(offsetof(ststcode_rec, status_qty) == 36);
static_assert(sizeof(ststataud_rec) == 84);
static_assert(offsetof(ststataud_rec, day) == 45);
static_assert(offsetof(ststataud_rec, reference) == 52);
static_assert(offsetof(ststataud_rec, status_code) == 63);
static_assert(offsetof(ststataud_rec, user) == 74);
static_assert(sizeof(stheldaud_rec) == 86);
static_assert(offsetof(stheldaud_rec, held_flag) == 63);
static_assert(offsetof(stheldaud_rec, held_reason) == 65);
static_assert(offsetof(stheldaud_rec, user) == 76);

// The handles of the three tables in the stock directory, opened for update
// on first use and kept while open. A table that cannot be opened shows
// "stcode_file_failure", "saud_file_failure" or "haud_file_failure" and
// gives -1.
int StatusCodeTable();
int StatusAuditTable();
int HeldAuditTable();

// The key of an audit row of the queue record at the day and time (45 bytes).
void StatusAuditKey(char* key, const char* queue_key, long day, const char* time_text);

// Writes an audit row of a queue record's change: its key (45 bytes), day,
// the movement's reference, the user and the fields the caller filled.
// False when it could not be written (the open transaction is then marked
// failed) or the table is not open.
template <class Audit>
bool WriteStatusAudit(int table, Audit& row, const char* audit_key, long day, const char* reference) {
  if (table < 0) return false;
  std::memcpy(row.key, audit_key, sizeof row.key);
  std::snprintf(row.day, sizeof row.day, "%6.6ld", day);
  std::snprintf(row.reference, sizeof row.reference, "%.10s", reference ? reference : "");
  std::snprintf(row.user, sizeof row.user, "%.9s", ch_getuser());
  return row_changed(AWrite(table, &row, sizeof row, 0), "status audit row");
}
