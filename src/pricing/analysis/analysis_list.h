// The analysis lines of a document held while an entry screen edits them:
// one node per analysis line in key order, holding the row as read, the
// working copy and whether the row was on file; only what changed is
// written back.
#pragma once

#include <cstddef>

#include "platform/core/values/lists.h"
#include "src/pricing/analysis/analysis_tables.h"

// The not-applicable mark, stored as code 1 of a purchase line (a comment
// line) that takes no analysis codes.
inline constexpr const char* analysis_not_applicable = " ?\?!!_&&*|";
inline constexpr int analysis_lines_a_document_line = 10;
// The exists flag of a line whose row another user held (past the wait) or
// that could not be read: the list is then not saved.
inline constexpr char analysis_row_unread = 2;

#pragma pack(push, 1)
struct analysis_node_data {
  analysis_row stored;   // as read (zero when there was no row)
  analysis_row working;  // the key, then the codes as edited
  char exists;           // 1 when the row was on file, 2 when it could not be read
};
#pragma pack(pop)
static_assert(sizeof(analysis_node_data) == 117);

// The first analysis line of a document line: (line - 1) x 10, or x 8 for a
// purchase order (module "po") with "PLABCANAL". Ten numbers are used either
// way, so a purchase order's neighbouring lines share two analysis lines.
int analysis_first_line(int document_line);

// Orders two node data blocks by the key of their working copies.
int analysis_node_compare(const void* a, const void* b);
// The node of the key, or null.
ListNode* analysis_node_find(ListHead* list, const char* key);
// Makes sure the list holds the count analysis lines of the document line
// from its first (existing rows read with a lock); the first one's node. A
// row held by another user (past the bound of an unattended run) or one
// that cannot be read is told and marked unread.
ListNode* analysis_nodes_get(ListHead* list, const char* first_part, const char* second_part, int document_line,
                             int count);
// Blanks the working codes of the document line's analysis lines from the
// number in use up to the tenth.
void analysis_lines_clear(ListHead* list, const char* first_part, const char* second_part, int lines_in_use,
                          int document_line);

// true when the working copy's three codes are blank.
bool analysis_codes_blank(const analysis_row* working);
// true when a working code differs from the row as read.
bool analysis_codes_changed(const analysis_node_data* node);

// Writes back what changed, in one transaction: a row whose codes were all
// cleared is deleted, a changed row rewritten, a new line with a code
// written; then frees the list. A list with an unread line writes nothing
// and says so; a row that went from the file meanwhile ends the run
// ("cannot_find_anal"). true when everything was stored.
bool analysis_list_save(ListHead* list);
// Frees every node and releases the analysis file's locks.
void analysis_list_free(ListHead* list);
