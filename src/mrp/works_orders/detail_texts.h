// Free-text lines kept as numbered rows under a parent key: circuit
// references of bill lines ("C", bmassc.m) and of works-order lines ("D",
// bmwoc.m), texts under an 11-character key ("O"), extra descriptions of
// route operations ("R") and of works-order operations ("W"). A row's key is
// the parent key padded to the kind's width and the line number in three
// digits. The caller owns the tables and passes their handles.
#pragma once

inline constexpr int bmassc_file = 430;
inline constexpr int bmaltc_file = 434;  // alternative bills' lines, laid out as bmassc.m
inline constexpr int bmwoc_file = 477;

#pragma pack(push, 1)
struct bmassc_rec {
  char key[32];  // assembly and line sequence "%-22.22s%06.6d", line number
  char text[22];
};
struct bmwoc_rec {
  char key[20];  // works order and line sequence "%-10.10s%06.6d", line number
  char text[22];
};
#pragma pack(pop)
static_assert(sizeof(bmassc_rec) == 54 && sizeof(bmwoc_rec) == 42);

// Copies every line of the source parent to the target parent as new rows,
// line numbers kept; texts longer than the target's are cut (with the
// "truncating" note shown meanwhile). Rows already there stay. -1; 0 when
// a read or a write failed (its status in the status code), the copy
// ended there.
int copy_circuit_refs(int source_handle, char source_kind, const char* source_key, int target_handle,
                      char target_kind, const char* target_key);
// Shows the lines of one parent on the kind's form ("circuit_references"
// for "D", else "extra_description"), a page at a time; unless view only
// they are edited (F4 inserts a line, F5 deletes one, F6/F7 page on and
// back, F3 the first page) and F9 replaces the stored lines with them in
// one transaction (a save that fails is told and the lines stay to save
// again). F1 leaves them as stored. -1.
int detail_text_edit(int handle, const char* parent_key, char kind, int view_only);
// Erases every row of the parent. 0, or the storage failure met.
int detail_text_delete(int handle, char kind, const char* parent_key);
