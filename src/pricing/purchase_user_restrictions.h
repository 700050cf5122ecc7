// The locations and product groups a purchasing user may work with: the
// user's row of pouser.m with its checks (pouserchk.m), and the user's
// locations (pouserloc.m) and product groups (pouserpg.m).
#pragma once

#include <cstddef>

inline constexpr int pouser_file = 26;
inline constexpr int pouserchk_file = 645;
inline constexpr int pouserloc_file = 646;
inline constexpr int pouserpg_file = 647;
inline constexpr std::size_t pouser_size = 167;
inline constexpr std::size_t pouser_xstruct_size = 214;
inline constexpr std::size_t pouser_list_size = 19;

#pragma pack(push, 1)
// Key 1 the user ("%-8.8s").
struct pouser_rec {
  char user_id[9];
  char users_name[21];
  char manager[9];
  char budget_manager[9];
  char final_authoriser[9];
  char authorities[4];          // authorities "0", "1", "3", "4": "y" (either case)
  char authorise_invoices[2];   // "Y" or "y"
  char unused_63[5];
  char department[11];
  char phone_number[21];
  double authority_amount;      // authority "2" when above 0
  char unused_108[8];
  double invoice_limit;
  char unused_124[43];
};
// The extension columns of a purchasing user.
struct pouser_xstruct {
  char location[11];        // pouserx1.m
  char budget_check[2];
  char location_use[2];
  char allow_contract[1];   // pouserx2.m: authority "5" when "y" (either case)
  double contract_limit;
  char tolerances[6][31];   // pousert.m
  char location_check[2];  // "y": the user's locations are checked
  char prod_grp_check[2];  // "y": the user's product groups are checked
};
// One location (pouserloc.m) or product group (pouserpg.m) of a user; key 1
// the whole text, so a user's rows follow each other.
struct pouser_list_rec {
  char user_id[8];
  char value[11];
};
#pragma pack(pop)
static_assert(sizeof(pouser_rec) == pouser_size);
static_assert(offsetof(pouser_rec, manager) == 30);
static_assert(offsetof(pouser_rec, final_authoriser) == 48);
static_assert(offsetof(pouser_rec, authorise_invoices) == 61);
static_assert(offsetof(pouser_rec, authorities) == 57);
static_assert(offsetof(pouser_rec, department) == 68);
static_assert(offsetof(pouser_rec, authority_amount) == 100);
static_assert(offsetof(pouser_rec, phone_number) == 79);
static_assert(offsetof(pouser_rec, invoice_limit) == 116);
static_assert(sizeof(pouser_xstruct) == pouser_xstruct_size);
static_assert(offsetof(pouser_xstruct, allow_contract) == 15);
static_assert(offsetof(pouser_xstruct, contract_limit) == 16);
static_assert(offsetof(pouser_xstruct, tolerances) == 24);
static_assert(offsetof(pouser_xstruct, location_check) == 210);
static_assert(offsetof(pouser_xstruct, prod_grp_check) == 212);
static_assert(sizeof(pouser_list_rec) == pouser_list_size);

// The signed-on user, blank-padded to 8 characters as the user rows are
// keyed; the text lives until the next call.
const char* current_user_code();
// -1 when the signed-on user may use the location: no user row, the location
// check not switched on ("y"), or the location among the user's; else 0 (as
// well when the user's row or rows cannot be read).
int po_user_location_ok(const char* location);
// 1 when the signed-on user may use a product of these three groups: no
// group given, no user row, the group check not switched on ("y"), or one
// of the groups among the user's (a blank group matches a blank row); else 0
// (as well when the user's row or rows cannot be read).
int po_user_group_ok(const char* group1, const char* group2, const char* group3);
