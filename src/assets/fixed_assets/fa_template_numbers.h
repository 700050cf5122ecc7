// Numbering the fixed-asset templates of order lines.
#pragma once

#include <cstddef>
#include <functional>

#include "src/assets/fa_look_up.h"

// The next free template number, "T%05d", into number (at least 9 bytes):
// the counter in system key "FATEMPLATE" advanced past every number a
// template holds, wrapping after 99999 to 1, and stored back. 1 when a
// number was given; 0 with "syskey_not_found" when the key is missing, with
// "fa_templates_full" when every number is taken, or with
// "fa_templates_unread" when the templates could not be read (nothing
// stored), or with "fa_counter_not_written" when the counter could not be
// stored back (the caller's transaction failed, the message told after it).
int next_fa_template_number(char* number, std::size_t size);

// The next free asset number, ten digits with leading zeros, into number
// (at least 11 bytes): the counter in system key "FALASTNO" advanced past
// every number a template or an asset holds, and stored back ("%010d" and
// 20 blanks). The key is read under its lock, waited for within a bound
// ("record_locked" at a terminal). 1 when a number was given; 0 with
// "syskey_not_found" when the key is missing or stays locked, with
// "fa_asset_numbers_full" when no ten-digit number is left, or with
// "fa_asset_numbers_unread" when the assets or templates that hold numbers
// could not be read (nothing stored), or with "fa_counter_not_written" when
// the counter could not be stored back (the caller's transaction failed).
int next_fa_asset_number(char* number, std::size_t size);

// What a counter of asset numbers says when it cannot give one.
struct fa_asset_series_messages {
  const char* locked;    // between attempts on the locked "FALASTNO" row
  const char* missing;   // the key is missing or stays locked
  const char* negative;  // the key holds a negative number; null: start at 1
};

// The counter of next_fa_asset_number with the caller's rule of which
// numbers are taken (given the 14-character key of a main asset: the number
// and 4 blanks): found when taken, failed when that could not be read. A
// number an asset already holds is always taken.
int take_fa_asset_number(char* number, std::size_t size, const fa_asset_series_messages& messages,
                         const std::function<FaLookUp(const char* asset_key)>& taken);
// The number the counter would give first (last + 1, "%010lld"), read under
// the row lock and nothing stored. 1, or 0 as take_fa_asset_number.
int peek_fa_asset_number(char* number, std::size_t size, const fa_asset_series_messages& messages);
