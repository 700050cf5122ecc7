// Project authority: what the current user may do on a project, a bit mask
// built from the user's rights on the project and its parents, the rights
// kept on the project, and the rights of the user's groups.
#pragma once

#include <cstdint>

// Every bit below the sign bit while "PR_AUTH" is not "YES"; else the OR of
// the authority values the last load_project_authority found.
extern std::int32_t project_authority_flags;

// Bit of project_authority_flags: the user may reserve stock for the project
// and use its reservations.
inline constexpr std::int32_t kReserveStockAuthority = 0x20000;

// Loads the current user's authority for the project (20 characters, blank:
// only the user's groups) into project_authority_flags.
void load_project_authority(const char* project);

// Replaces the project code (21 bytes) by its parent's: 1 when there is a
// parent, 0 when it is blank or the project is missing (the code is then
// left as it was, or blank).
int project_parent_step(char* project);
