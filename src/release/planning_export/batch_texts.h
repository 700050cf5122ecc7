// Texts of a planning batch on the program's forms: its plan date and
// weekday, and the number of a batch as eight digits.
#pragma once

#include <string>

#include "src/release/transport/transport_tables.h"

// The weekday's message ("weekday_1" Monday ... "weekday_7"), empty for 0.
std::string weekday_text(int weekday);
// "batch_desc", "trans_plan_date" and "trans_plan_day" of the batch on the form.
void show_batch_plan_fields(const char* form, const tpexpb_rec& batch);
