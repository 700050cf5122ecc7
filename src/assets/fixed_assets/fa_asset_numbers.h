// Asset numbers: ten zero-filled digits from the system key "FALASTNO" for
// a main asset, the parent's number and a four-digit component number for
// a component added to an asset.
#pragma once

#include <cstddef>

#include "src/assets/fixed_assets/fa_template_row.h"

// Takes the next number that no pending template other than row holds and
// no asset holds, stores it back in "FALASTNO" and puts it ("%010lld") in
// number (at least 11 bytes). 1; 0 when the key is missing ("invalid_falastno"),
// negative ("last_no_inv") or stays locked, nothing stored.
int fa_asset_number_next(char* number, std::size_t size, const fatemp_rec& row);
// The number the series gives next (last + 1), nothing stored. 1, or 0 as
// fa_asset_number_next.
int fa_asset_number_peek(char* number, std::size_t size);
// The parent's next component number ("%04d" into component, at least 5
// bytes), the parent's counter advanced under its row lock. 1; 0 when the
// parent (ten digits) is not on file; -1 when it could not be read (or
// stayed locked) or rewritten, told.
int fa_asset_sub_number(const char* parent, char* component, std::size_t size);
