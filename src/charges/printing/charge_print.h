// Charge lines on printed documents: the charges, discounts and sales taxes
// stored for an order, printed as detail lines, subtotals and tax totals
// into the charge fields ("CG_<code>_<print name>") of a print form; and the
// print layout table cgpfldx.m that maps print names to repository columns.
#pragma once

#include <cstddef>
#include <cstdint>

struct LinkedList;

inline constexpr int cgpfldx_file = 1017;

#pragma pack(push, 1)

// A print name of a charge class; key 1 class and print name.
struct cgpfldx_rec {
  char charge_class[4];
  char print_name[21];
  char column[21];           // a column of "cg_repository"; empty for a level entry
  std::int32_t level;        // 0 every line; 1 to 4 the level of a total
};

// Where a print that overflowed its page resumes; kept by the caller, all
// zero when nothing is pending.
struct cg_print_continuation {
  char block[21];
  char block_argument[21];   // "D", "S", "T" or the block as the caller named it
  char row_key[55];          // key 1 of the repository row a detail block resumes at
};

#pragma pack(pop)

static_assert(sizeof(cgpfldx_rec) == 50);
static_assert(offsetof(cgpfldx_rec, print_name) == 4);
static_assert(offsetof(cgpfldx_rec, column) == 25);
static_assert(offsetof(cgpfldx_rec, level) == 46);
static_assert(sizeof(cg_print_continuation) == 97);

// Prints the charge lines of one block of the print form for the entity
// ("OPORD" and order number or line key): "D", "S" and "T" stand for the
// numbered sections "cgdetail_1", "cgsubtot_1" and "cgtaxtot_1" (each run
// up to 9). The field count is the number of print fields the caller has
// bound for the block; the routine binds its own after them and leaves the
// count as it ends. A full page leaves -1 in the print status and the place
// to resume in the continuation. The name "FREE_CHARGE" releases the class
// layout held between calls.
void CGPrintChargeLines(const char* name, const char* form, const char* block, LinkedList* classes,
                        const char* entity_key, const char* entity_qualifier, cg_print_continuation* continuation,
                        int* field_count);
