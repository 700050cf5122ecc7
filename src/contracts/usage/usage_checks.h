// Checks of usage types, meter models and models. Flags: 1 silent, 2 blank
// allowed. Each answers -1 when valid, else 0 after its message.
#pragma once

#include "src/contracts/tables/installed_rows.h"

// A found row is copied out when a buffer is given.
int usage_type_check(const char* code, int flags, rbutype_rec* row);
// As usage_type_check, and the type must be metered.
int metered_usage_type_check(const char* code, int flags);
int meter_model_check(const char* model, const char* usage_type, int flags);
int model_check(const char* model, int flags, rbmod_rec* row);
// The model's description, empty when the model is missing.
const char* model_description(const char* model);
