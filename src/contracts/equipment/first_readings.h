// The first meter readings of an item that comes under cover: one usage
// row per metered usage type of each component's model.
#pragma once

#include <vector>

#include "src/contracts/forms/contract_context.h"

// Asks the first reading of each metered usage type (not recorded against
// the system) of the covered component, or of every component of a covered
// system, that has no usage history under the item's keys yet; nothing for
// a component already covered in the contract's section. The usage rows to
// write, sequence 1.
std::vector<rbuhist_rec> first_readings(const contract_maint_ctx* context, const rbcoveq_rec* covered);
// The reading and its date of one usage row on form "first_reading", until
// F9 with a reading of at least zero.
void first_reading_entry(const rbincom_rec* component, const rbutype_rec* usage_type, rbuhist_rec* row);
