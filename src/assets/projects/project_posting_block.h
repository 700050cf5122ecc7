// The posting block: the layout that the project checks of this folder
// (project_checks.h) and the posting check of nominal coding
// (src/pricing/nominal/project_posting.h) share.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// The attributes of one posting that the mapping steps select by number
// (1 to 9); each text is blank-padded to its width.
struct project_posting_block {
  char project[21];              // 2: the project code
  char project_type[11];         // 1: the project's type
  char project_attribute[11];    // 3: the project's integration analysis
  char project_status[11];       // 4: the status, or the status in force at the posting date
  char project_cost_centre[17];  // 5: the project's cost centre
  char group[11];                // 6: the expense or revenue group
  char exprev_type[21];          // 7: the code before its hyphen
  char exprev_code[21];          // 8: the expense or revenue code
  char group_integration[11];    // 9: the code's group integration code
};
#pragma pack(pop)
static_assert(sizeof(project_posting_block) == 135);
static_assert(offsetof(project_posting_block, project_type) == 21);
static_assert(offsetof(project_posting_block, project_attribute) == 32);
static_assert(offsetof(project_posting_block, project_status) == 43);
static_assert(offsetof(project_posting_block, project_cost_centre) == 54);
static_assert(offsetof(project_posting_block, group) == 71);
static_assert(offsetof(project_posting_block, exprev_type) == 82);
static_assert(offsetof(project_posting_block, exprev_code) == 103);
static_assert(offsetof(project_posting_block, group_integration) == 124);
