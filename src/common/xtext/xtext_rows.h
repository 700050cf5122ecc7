// Extended texts as lists of text lines: loading an owner's stored text,
// writing a list back as the owner's text, and deleting an owner's text.
#pragma once

#include <cstddef>

#include "src/common/xtext/xtext_tables.h"
#include "src/datafile/list/linked_list.h"

// A line of a text list.
#pragma pack(push, 1)
struct xtext_line {
  char text[xtext_text_size];
  char print_code[xtext_print_size];
};
#pragma pack(pop)
static_assert(sizeof(xtext_line) == 75);
static_assert(offsetof(xtext_line, print_code) == 71);

inline constexpr int xtext_max_lines = 999;

// A sequential list of text lines.
int xtext_list_create(LinkedList* list);

// The owner's key as the type's rows hold it (the customer code
// left-aligned, the other owners right-aligned in their width).
void xtext_owner_key(const XtextTable& table, const char* owner, char* key);

// Appends the owner's stored lines to the list in line order, a blank
// print code as "di"; include, when given, receives the first row's
// include flag (type 1). The number of lines read, or -1 when the table
// failed on the way (the lines read before stay in the list).
int xtext_load(int type, LinkedList* list, const char* owner, bool* include);
// Replaces the owner's stored text by the list without its empty last
// lines (which leave the list too), in one transaction; type 1 rows carry
// the include flag. -1 when stored, 0 when it failed.
int xtext_save(int type, LinkedList* list, const char* owner, bool include);
// Erases every line of the owner's text (each row under its lock). 1, or 0
// when a row could not be had or erased.
int xtext_delete(int type, const char* owner);
// Writes one row of the owner's text (line numbers from 1).
int xtext_write_line(int type, const char* owner, int number, const xtext_line& line, bool include);
// Writes the list's lines as rows 1, 2, ... of the owner: 1 when all were
// written, 0 at the first that was not.
int xtext_write_list(int type, LinkedList* list, const char* owner, bool include);
// Removes the lines with an empty text from the end of the list.
void xtext_drop_empty_tail(LinkedList* list);

// The named forms of the callers.
int ophtxt_load(LinkedList* list, const char* order_no);
int opihtxt_load(LinkedList* list, const char* order_no);
int opxtxt_load(LinkedList* list, const char* line_key);
int ophtxt_save(LinkedList* list, const char* order_no);
int opihtxt_save(LinkedList* list, const char* order_no);
void ophtxt_delete_all(const char* order_no);
void opihtxt_delete_all(const char* order_no);
void sohtxt_delete_all(const char* key);
void soxtxt_delete_all(const char* key);
void slctxt_delete_all(const char* customer);
