// The works-order detail rows of works scheduling: kinds 'D' (0), 'M' (1)
// and 'T' (2), kept one table per kind (wswoe.m, wswom.m, wswot.m) in the
// master database or with DA0459, else together in the combined table
// wswox.m. Callers always work with the per-kind record and key; the kind
// letter is the key's 15th character.
#pragma once

#include <cstddef>

inline constexpr int wswoe_file = 491;
inline constexpr int wswom_file = 492;
inline constexpr int wswot_file = 493;
inline constexpr int wswox_file = 494;

#pragma pack(push, 1)
struct wswoe_rec {
  char key[20];
  char text[52];
};
struct wswom_rec {
  char key[20];
  char text[24];
  double first_amount;
  double second_amount;
  char description[42];
  char code[10];
  int number;
};
struct wswot_rec {
  char key[20];
  char text[12];
  double first_amount;
  double second_amount;
  char description[42];
  char code[10];
  int number;
};
// The combined row: the key, six zero bytes, then the kind's fields in the
// order of its own record.
struct wswox_rec {
  char key[20];
  char zero[6];
  char fields[96];
};
#pragma pack(pop)
static_assert(sizeof(wswoe_rec) == 72);
static_assert(sizeof(wswom_rec) == 116);
static_assert(offsetof(wswom_rec, first_amount) == 44);
static_assert(offsetof(wswom_rec, number) == 112);
static_assert(sizeof(wswot_rec) == 104);
static_assert(offsetof(wswot_rec, first_amount) == 32);
static_assert(offsetof(wswot_rec, number) == 100);
static_assert(sizeof(wswox_rec) == 122);

inline constexpr int ws_wo_kind_offset = 14;
// The key's characters ("%-10.10s%4.4d%c%3.3d": works order, operation
// sequence, kind letter, line number) in its 20 bytes.
inline constexpr int ws_wo_key_chars = 18;

// The handle of the kind (0-2): the caller's handles while switched to them
// (their combined one in the combined layout), else FileHandle of instance
// 2. Another kind pops "FileType Error" and gives -1.
int wswo_handle(int kind);
int wswoe_handle();
// Switch the routines to the caller's handles and back.
void wswo_use_handles(int handle_d, int handle_m, int handle_t, int handle_combined);
void wswo_own_handles();
// Obtains the handles on instance 2: wswox.m alone, or wswoe.m, wswot.m and
// wswom.m; the last.
int wswo_open();
// wswox.m of another company on instance 2 (its failure told to the
// operator), and its close.
int wswox_open_company(const char* company);
int wswox_close();

// One operation on the kind's rows; 1 when the status afterwards (in the
// shared error code) is not negative, else 0. In the combined layout a key
// of another kind is refused with -2 (read, read previous) before the table
// is touched, and reading on onto another kind's row ends with -4.
int wswo_unlock(int kind);
int wswo_delete(int kind);
int wswo_read(int kind, char* key, int lock, void* record);
int wswo_find(int kind, char* key);
int wswo_readnext(int kind, char* key, int lock, void* record);
int wswo_findnext(int kind, char* key);
void wswo_readprev(int kind, char* key, int lock, void* record);
int wswo_write(int kind, const void* record);
int wswo_rewrite(int kind, const void* record);

// The routines of each kind under its separate table's name.
#define WS_WO_KIND_ROUTINES(prefix, kind)                                                          \
  inline int prefix##_unlock() { return wswo_unlock(kind); }                                       \
  inline int prefix##_delete() { return wswo_delete(kind); }                                       \
  inline int prefix##_read(char* key, int lock, void* record) { return wswo_read(kind, key, lock, record); } \
  inline int prefix##_find(char* key) { return wswo_find(kind, key); }                             \
  inline int prefix##_readnext(char* key, int lock, void* record) {                                \
    return wswo_readnext(kind, key, lock, record);                                                 \
  }                                                                                                \
  inline int prefix##_findnext(char* key) { return wswo_findnext(kind, key); }                     \
  inline void prefix##_readprev(char* key, int lock, void* record) { wswo_readprev(kind, key, lock, record); } \
  inline int prefix##_write(const void* record) { return wswo_write(kind, record); }               \
  inline int prefix##_rewrite(const void* record) { return wswo_rewrite(kind, record); }
WS_WO_KIND_ROUTINES(wswoe, 0)
WS_WO_KIND_ROUTINES(wswom, 1)
WS_WO_KIND_ROUTINES(wswot, 2)
#undef WS_WO_KIND_ROUTINES
