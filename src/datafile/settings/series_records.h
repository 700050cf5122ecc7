// Number series kept whole in one system record of sysdir.m (the order,
// invoice and fixed-asset series): the number a value begins with, the
// first free number after the last, and the record read under its lock.
#pragma once

#include <functional>
#include <string>

#include "platform/core/run/sysrec.h"

// Highest number of a series; it is followed by 1.
inline constexpr long order_series_max = 999999;

// The number a series value begins with (0 when it begins with none; a
// larger one than the series holds counts as its highest).
long series_number(const char* value);

// The first number after last (series_max is followed by 1) that is not
// taken, trying each number of the series at most once; 0 when every number
// is taken.
long next_free_series_number(long last, const std::function<bool(long)>& taken, long series_max = order_series_max);

// The series record read by name with its lock: while another user holds it
// the locked message (with the name) at a terminal with no transaction open,
// else a bounded wait asking nothing; a wait that ends tells the locked
// message, a missing or unreadable record the missing message (both told
// once an open transaction has ended), and answers false, the read's status
// left in the status code.
bool read_number_series(int sysdir, const std::string& name, sysdir_rec& row, const char* locked_message,
                        const char* missing_message);
