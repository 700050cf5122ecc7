// The plan's fields as the plan screens show them: texts of the priority,
// booking-in time, zone, vehicle type and banned types, and the descriptions
// of the vehicle and banned types.
#pragma once

#include "src/release/transport/transport_tables.h"

inline constexpr int banned_type_count = 15;

struct plan_texts {
  char priority[2];
  char bookin_time[6];
  char plan_zone[11];
  char vehicle_type[6];
  char banned[banned_type_count][6];
  char vehicle_description[31];
  char banned_description[banned_type_count][32];
};

// The plan row's fields as texts (priority "%1d", empty when 0).
void plan_texts_from_row(plan_texts* texts, const opordtp_rec& row);
// The customer's plan defaults (priority only when not 0); none for a
// customer that is not there. False when the customer could not be read.
bool plan_texts_from_customer(plan_texts* texts, const char* customer);
// Describes the vehicle type and each banned type; a code no longer valid
// shows the "invalid_vehicle_type" text and pop-up. Banned types equal to
// the vehicle type or to an earlier one are not judged here.
void describe_plan_types(plan_texts* texts);
// The screen texts into the row (priority as its integer value).
void plan_texts_to_row(const plan_texts& texts, opordtp_rec* row);
