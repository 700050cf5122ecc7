// The deletion of a contract's authorised user with its sections.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Deletes every section of the user and the user row in one transaction,
// with their payment details when payment letters are in use, and records
// the keys in the last-key stores. False (nothing removed) on a failure.
bool user_delete(const char* contract, const char* customer);
// After the deletion confirmation: refuses a vanished user ("record_gone"),
// one with covered equipment or actual charges; deletes it, relocks and
// logs "user_deleted". With a form name the form shows the user first.
// 1 when the user was deleted.
int user_delete_confirm(const char* form, contract_maint_ctx* context);
