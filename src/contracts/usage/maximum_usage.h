// The check of the maximum usage of a contract or coverage group: its
// value, its indicator (Q quantity, V value) and its usage type.
#pragma once

// -1 when the three fields agree, the value then in the out value; else the
// number of the field to go back to, after its message. A currency (null
// or blank for none) lets a value be checked with its decimals.
int MaximumUsageCheck(const char* maximum_usage, double* value, const char* indicator, const char* usage_type,
                      const char* currency);
