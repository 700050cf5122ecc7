// The patterns of works scheduling: a header (kind 6, key letter 'H') per
// pattern kind, code and start day, and its detail rows (kind 7, 'D'). Kept
// in wspatth.m and wspattd.m in the master database or with DA0459, else
// together in the combined table wspatt.m (headers on instance 2, details on
// instance 4). Callers always work with the per-kind record.
//
// The key (21 characters, "%1.1s%c%-10.10s%6.6d%3.3d"): 'H' or 'D', the
// pattern kind letter, the pattern code, the start date as a day number and
// a number (000 in headers).
#pragma once

#include <cstddef>

inline constexpr int wspatth_file = 495;
inline constexpr int wspattd_file = 496;
inline constexpr int wspatt_file = 497;

inline constexpr int ws_pattern_header_kind = 6;
inline constexpr int ws_pattern_detail_kind = 7;

#pragma pack(push, 1)
struct wspatth_rec {
  char key[22];
  char text[10];
  int cycle;
  char description[42];
  int number;
};
struct wspattd_rec {
  char key[24];
  int first;
  int group_a[4];
  int group_b[4];
  char rest[50];  // not carried by the combined table
};
// The combined row: a header at its own offsets, or a detail's key and its
// nine ints from 22.
struct wspatt_rec {
  char bytes[108];
};
#pragma pack(pop)
static_assert(sizeof(wspatth_rec) == 82 && offsetof(wspatth_rec, cycle) == 32 &&
              offsetof(wspatth_rec, description) == 36 && offsetof(wspatth_rec, number) == 78);
static_assert(sizeof(wspattd_rec) == 110 && offsetof(wspattd_rec, group_a) == 28 &&
              offsetof(wspattd_rec, group_b) == 44 && offsetof(wspattd_rec, rest) == 60);
static_assert(sizeof(wspatt_rec) == 108);

// The handle of the kind: wspatt.m instance 2 (headers) or 4 (details) in
// the combined layout, else wspatth.m or wspattd.m; another kind pops
// "FileType Error" and gives -1.
int wspatt_handle(int kind);

// One operation on the kind's rows (6 or 7), as the other detail groups do:
// 1 when the status afterwards is not negative, else 0. Another kind is
// refused with -1 and no table is touched; a read or write pops its error
// ("ReadPA Error" ...) in the separate layout, else "FileType Error". wspatt_write writes with the write flag 1,
// wspatt_write_plain with 0.
int wspatt_unlock(int kind);
int wspatt_delete(int kind);
int wspatt_read(int kind, char* key, int lock, void* record);
int wspatt_find(int kind, char* key);
int wspatt_readnext(int kind, char* key, int lock, void* record);
int wspatt_findnext(int kind, char* key);
void wspatt_readprev(int kind, char* key, int lock, void* record);
int wspatt_write(int kind, const void* record);
int wspatt_write_plain(int kind, const void* record);
int wspatt_rewrite(int kind, const void* record);

// -1 when a header of the pattern kind letter and code exists (the first of
// the code in start-date order, into the record), else 0.
int wspatt_header_find(char kind_letter, const char* code, wspatth_rec* record);
// The look-up of pattern headers, of one kind letter or (blank) of all
// kinds, from the record's code on; 1 when a header was chosen with F9 (the
// record then holds it), else 0.
int wspatt_pick(char kind_letter, const char* code, wspatth_rec* record);
