// The charge repository (cgrepos.m): the stored charges and discounts of an
// order or order line, and the class lists that name which charges.
#pragma once

#include <string>
#include <vector>

inline constexpr int cgrepos_file = 621;

// Charge classes ("DISC", "SAUT"), four characters each, in the order added.
struct CGClassList {
  std::vector<std::string> classes;
};

// A new empty class list; the caller frees it.
CGClassList* CGCreateClassList();
// Appends the class (cut or padded to four characters).
void CGAddClass(CGClassList* list, const char* charge_class);
void CGFreeClassList(CGClassList* list);

// Key 1 prefix of the entity's rows: active flag, class (4), qualifier (5)
// and entity key (40), blank-padded.
std::string cg_repos_prefix(char active, const char* charge_class, const char* qualifier, const char* entity_key);

// Deletes every stored row of the entity for each class of the list with
// the active flag ('Y' or 'N'); the number deleted. A row that cannot be
// deleted (held by another user) ends the deletion of its class.
int CGRepDeleteMaster(int active, const CGClassList* list, const char* qualifier, const char* entity_key);
