// The charge repository (cgrepos.m): the stored charges and discounts of an
// order or order line, and the class lists that name which charges.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr int cgrepos_file = 621;

// A stored charge (388 bytes): the fields the order programs read.
#pragma pack(push, 1)
struct cgrepos_rec {
  char repos_key1[55];      // active flag, class (4), qualifier (5), entity key (40), sequence (4)
  char charge_id[23];       // key 2: 6 characters, scheme (4), rule (4), charge code (8)
  char repos_key3[50];      // qualifier, entity key, scheme
  char unused_128[43];
  char level[2];            // "O" order, "L" line
  char charge_type[4];      // "FOC": goods free of charge
  char rate_qualifier[21];  // "PERCENTAGE", a currency, or the unit of a free quantity
  char free_product[23];    // warehouse (2) and product (20) given free
  double free_qty;
  char unused_229[159];
};
#pragma pack(pop)
static_assert(sizeof(cgrepos_rec) == 388);
static_assert(offsetof(cgrepos_rec, charge_id) == 55);
static_assert(offsetof(cgrepos_rec, repos_key3) == 78);
static_assert(offsetof(cgrepos_rec, level) == 171);
static_assert(offsetof(cgrepos_rec, charge_type) == 173);
static_assert(offsetof(cgrepos_rec, rate_qualifier) == 177);
static_assert(offsetof(cgrepos_rec, free_product) == 198);
static_assert(offsetof(cgrepos_rec, free_qty) == 221);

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
