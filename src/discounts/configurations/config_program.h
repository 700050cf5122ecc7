// The header screens of the configuration program beyond its fields: the
// copy of a configuration and its listing.
#pragma once

#include <string>
#include <vector>

#include "src/discounts/configurations/config_context.h"

// The copy window (F8) of the configuration in the context.
void config_copy(config_ctx* ctx);
// The listing of the configuration on a spool file (F10).
void config_print(config_ctx* ctx);
// Deletes a configuration's lines in key order and then its header (held
// under lock) in one transaction. False, with everything left, when a
// delete failed (told once the transaction is over).
bool config_delete(config_ctx* ctx);
// Shows a failed write or delete of a table with its status.
void config_write_failed(const char* table, const char* key);
