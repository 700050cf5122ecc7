// Customers and suppliers that await authorisation (slcustz.m, plsuppu.m):
// whether one is free of its list, the removal from the list by a user who
// holds the right, and the customers' project cross-references (prcpj.m).
#pragma once

#include <cstddef>

inline constexpr int prcpj_file = 1121;
inline constexpr int slcustz_file = 1123;
inline constexpr int plsuppu_file = 1124;

// The kinds of list.
inline constexpr int authorisation_customer = 1001;
inline constexpr int authorisation_supplier = 1002;
// The answer of the project routines to a kind they do not serve.
inline constexpr int authorisation_unknown_kind = 2007;

#pragma pack(push, 1)
// A row present means the customer (or supplier) awaits authorisation.
struct authorisation_rec {
  char code[8];   // key 1: customer or supplier code
  char key_end;
};
// A project the customer is linked with.
struct prcpj_rec {
  char customer[8];  // key 1: customer and project
  char project[20];
  char key_end;
};
#pragma pack(pop)
static_assert(sizeof(authorisation_rec) == 9);
static_assert(offsetof(prcpj_rec, project) == 8);
static_assert(sizeof(prcpj_rec) == 29);

// True when the code has no row in the kind's list; for a kind other than
// the two, the pop-up "unknown_code" and false.
bool authorisation_row_absent(int kind, const char* code);
bool slcustz_absent(const char* customer);
bool plsuppu_absent(const char* supplier);
// Removes the code from its list when the user holds the right (the
// authority bit 2 for customers, 8 for suppliers): 1 removed, else 0. A
// row another user holds is waited for within the bound when nobody can be
// asked; one that stays held, or a list that fails, is told and left.
int authorisation_grant(int kind, const char* code);
// Removes a customer's authorisation row and its project cross-references
// together: the answer of customer_projects_delete, or 2007 with the pop-up
// "unknown_delete" for another kind.
int authorisation_delete(int kind, const char* customer);

// Deletes the customer's project cross-references: 1 when done, else 0
// with the failure told (a row another user holds past the bound).
int customer_projects_delete(const char* customer);
// 1 when the customer has project cross-references (shown on request in a
// browse), 0 when not; 2007 with "unknown_code_cross" for another kind.
int customer_projects_check(int kind, const char* customer);
// The browse of the customer's projects: 0, or 2007 with
// "unknown_code_browse" for another kind.
int customer_projects_browse(int kind, const char* customer);
// Browse column: the project code of a cross-reference row.
void customer_project_column(char* text, char* row);
