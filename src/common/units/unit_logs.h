// System-log entries of missing unit conversions and distribution units.
#pragma once

// Block "missing_conversion" of print form "sys_form", as program
// "st_unit_conv".
void log_missing_conversion(const char* order_number, const char* product, const char* from_unit,
                            const char* to_unit);

// Block "missing_dstrbn_unit" of print form "sys_form".
void log_missing_distribution_unit(const char* unit);
