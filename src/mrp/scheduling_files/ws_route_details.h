// The route detail rows of works scheduling: extra description lines 'D'
// (kind 0), materials 'M' (1) and tools 'T' (2) of a route's operations.
// Kept one table per kind (wsroute.m, wsroutm.m, wsroutt.m; an alternative
// route's in wsaltre.m, wsaltrm.m, wsaltrt.m) in the master database or with
// DA0459, else together in the combined table wsroutx.m. Callers always work
// with the per-kind record and key.
//
// The key (30 characters in 32 bytes): the route key (22 characters: the
// item's warehouse and product, or an alternative route's key), the
// operation's sequence in the route (4 digits), the kind letter at 26 and
// the line number (3 digits).
// Whatever works on a whole route (copies, clears) goes by the first 22
// characters; the operation's details by the first 27.
#pragma once

#include <cstddef>

inline constexpr int wsroute_file = 437;
inline constexpr int wsroutm_file = 438;
inline constexpr int wsroutt_file = 439;
inline constexpr int wsaltre_file = 443;
inline constexpr int wsaltrm_file = 444;
inline constexpr int wsaltrt_file = 445;
inline constexpr int wsroutx_file = 490;

inline constexpr int ws_route_key_bytes = 32;
inline constexpr int ws_route_key_chars = 30;
inline constexpr int ws_route_key_route = 22;      // the route key
inline constexpr int ws_route_kind_offset = 26;    // after the operation's sequence
inline constexpr int ws_route_operation_key = 27;  // route, sequence and kind

#pragma pack(push, 1)
struct wsroute_rec {
  char key[32];
  char text[52];
};
struct wsroutm_rec {
  char key[32];
  char item[24];
  double first_quantity;
  double second_quantity;
  char text[32];
};
struct wsroutt_rec {
  char key[32];
  char tool[12];
  double first_quantity;
  double second_quantity;
  char text[32];
};
// The combined row: the key, six zero bytes, then the kind's fields in the
// order of its own record.
struct wsroutx_rec {
  char key[32];
  char zero[6];
  char fields[72];
};
#pragma pack(pop)
static_assert(sizeof(wsroute_rec) == 84);
static_assert(sizeof(wsroutm_rec) == 104);
static_assert(offsetof(wsroutm_rec, first_quantity) == 56 && offsetof(wsroutm_rec, text) == 72);
static_assert(sizeof(wsroutt_rec) == 92);
static_assert(offsetof(wsroutt_rec, first_quantity) == 44 && offsetof(wsroutt_rec, text) == 60);
static_assert(sizeof(wsroutx_rec) == 110 && offsetof(wsroutx_rec, fields) == 38);

// Writes the key of a route detail: route key, operation sequence, kind
// letter and line number ("%-22.22s%4.4d%c%3.3d").
void ws_route_detail_key(char* key, const char* route_key, int sequence, char letter, int line);

// The handle of the kind (0-2): wsroutx.m (instance 2) in the combined
// layout; else with the alternative switch on the alternative route's table
// of the kind (another kind pops "FileType Error" and gives 0); else under
// DA1046 the table of the kind opened by its own path when the path table
// holds one (wsrout_path_file), otherwise the kind's table on instance 2.
// Any other kind gives no handle (0).
int wsrout_handle(int kind);
int wsroute_handle();
// Switch the routines to the alternative routes' tables and back (the
// combined layout has one table for both).
void wsrout_use_alternative();
void wsrout_use_standard();
// Obtains the handles of kinds 0, 1 and 2; the last.
int wsrout_open();
// The route table of a kind (0 'D', 1 'M', 2 'T') opened by the path in its
// slot of the works-scheduling path table: action 1 opens it in the open
// mode, 2 closes it and marks it closed, anything else only answers; the
// handle (-1 while closed). Another kind ends the run with "bad_file_type".
int wsrout_path_file(int kind, int action, int open_mode);

// One operation on the kind's rows, as the works-order detail routines do:
// 1 when the status afterwards (in the shared error code) is not negative,
// else 0. In the combined layout a key of another kind is refused with -2
// (read, read previous) before the table is touched, and reading on onto
// another kind's row ends with -4. A kind outside 0-2 is refused with -1 and
// no table is touched.
int wsrout_unlock(int kind);
int wsrout_delete(int kind);
int wsrout_read(int kind, char* key, int lock, void* record);
int wsrout_find(int kind, char* key);
int wsrout_readnext(int kind, char* key, int lock, void* record);
int wsrout_findnext(int kind, char* key);
void wsrout_readprev(int kind, char* key, int lock, void* record);
int wsrout_write(int kind, const void* record);
int wsrout_rewrite(int kind, const void* record);

// The routines of each kind under its separate table's name.
#define WS_ROUTE_KIND_ROUTINES(prefix, kind)                                                       \
  inline int prefix##_unlock() { return wsrout_unlock(kind); }                                     \
  inline int prefix##_delete() { return wsrout_delete(kind); }                                     \
  inline int prefix##_read(char* key, int lock, void* record) { return wsrout_read(kind, key, lock, record); } \
  inline int prefix##_find(char* key) { return wsrout_find(kind, key); }                           \
  inline int prefix##_readnext(char* key, int lock, void* record) {                                \
    return wsrout_readnext(kind, key, lock, record);                                               \
  }                                                                                                \
  inline int prefix##_findnext(char* key) { return wsrout_findnext(kind, key); }                   \
  inline void prefix##_readprev(char* key, int lock, void* record) { wsrout_readprev(kind, key, lock, record); } \
  inline int prefix##_write(const void* record) { return wsrout_write(kind, record); }             \
  inline int prefix##_rewrite(const void* record) { return wsrout_rewrite(kind, record); }
WS_ROUTE_KIND_ROUTINES(wsroute, 0)
WS_ROUTE_KIND_ROUTINES(wsroutm, 1)
WS_ROUTE_KIND_ROUTINES(wsroutt, 2)
#undef WS_ROUTE_KIND_ROUTINES
