// Posting lines kept in memory instead of a posting work file: a run-wide
// registry of named lists that a posting program fills and the nominal
// posting routine reads, when the database is the consolidation master.
#pragma once

#include "src/datafile/list/linked_list.h"

inline constexpr int posting_list_slots = 45;
inline constexpr int posting_line_size = 265;  // 264 characters and the end byte

namespace posting_list {
inline constexpr int find = 1;    // the registered list
inline constexpr int create = 2;  // the registered list, or a new one
inline constexpr int release = 3; // frees the list and its slot
inline constexpr int by_owner = 0;
inline constexpr int by_name = 1;
}  // namespace posting_list

// Sets active to 1 when the registry is in use ("CONLINKEDL" "YES" on the
// consolidation master), else 0 and the result is of no use. find: the
// list found by owner or name (by name the caller becomes its owner), active
// 0 when none. create: the list found, else the caller's list made a list of
// posting lines and registered under owner and name; active 0 when every
// slot is taken, so the caller keeps to its work file. release: frees the
// caller's list and clears the slot found. The registered list.
LinkedList* ConLinkedList(int type, int mode, const void* owner, LinkedList* list, const char* name,
                          int* active);
// Appends the line (cut to 264 characters) and clears the buffer's first
// four bytes for the next line.
int WriteListEntry(LinkedList* list, char* line);
// Mode 1 the first line, mode 0 the next, into the buffer: -1 found, else 0.
int ListFirstNext(int mode, char* buffer, LinkedList* list);
// Writes every line to a dump file of its own in the work directory,
// "workll<process>.tmp"; the status code 0 when it opened, -1 when not.
void DumpListToFile(LinkedList* list);
