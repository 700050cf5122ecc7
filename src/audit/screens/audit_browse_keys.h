// What the audit screens' browses share: the key reader with its two legend
// lines, the normal and big forms and the switch between them, and offering
// the keys that need lines to act on.
#pragma once

#include <string>

struct DbTable;
struct LinkBrowse;

// The browse form of the table's screens: "Abig_" + name when its primary
// key has 4 parts or fewer (the head leaves more lines), else "A" + name.
std::string AuditBrowseForm(const DbTable* table, const char* name);

// Slot 0 of an audit browse (its data: the message key of the F11 caption,
// or none): shows the legends of the keys that have routines - F1, "f2_search",
// "f3_f6_f7_a", "f8_join", "f9_accept" and F10 on the first line; the cursor
// keys, "f4_audit_notes", "f5_show_all", F11, "f12_toggle_page_size" and
// "f14_notes" on the second - and reads one key among 1 to 14, 31 and 33 to 36.
int AuditBrowseKey(LinkBrowse* browse);
// F12: the browse's form replaced by its other size ("Abig_x" and "Ax"), the
// highlighted line kept.
int TogglePageSize(LinkBrowse* browse);
// Leaves the search, paging, choosing, cursor and page-size keys to the
// browse only when its list has lines.
void OfferLineKeys(LinkBrowse* browse);
// Runs the browse's key loop until F1.
void RunUntilAbandoned(LinkBrowse* browse);
// Waits for F9 ("f9_continue") over the form shown (the source line names
// the wait) and closes the form.
void ContinueOnF9(const char* form, int source_line);
