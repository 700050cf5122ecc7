// Tables the dictionary tests register: an order table of kind "S" with two
// keys, a table of kind "U", and two definitions of one file under two owners.
#pragma once

#include "platform/core/dictionary/dictionary.h"

inline const dictionary::Registration zz_dc_order({
    -1, "zz_dc_order", "zzdcord.m", "", "Test orders", 'S', 32,
    {{"order_no", 1, 0, 11}, {"status", 1, 11, 2}, {"qty", 3, 13, 4}, {"line_no", 1, 17, 4}, {"note", 1, 21, 11}},
    {{"i_order", {"order_no"}, true}, {"i_status", {"status", "qty"}, false}},
    {}});
inline const dictionary::Registration zz_dc_user({
    -1, "zz_dc_user", "zzdcusr.m", "", "Test user table", 'U', 8, {{"code", 1, 0, 8}}, {{"i_code", {"code"}, true}}, {}});
inline const dictionary::Registration zz_dc_dup_a({
    -1, "zz_dc_dup_a", "zzdcdup.m", "OWNER_A", "First definition", 'S', 8, {{"code", 1, 0, 8}},
    {{"i_code", {"code"}, true}}, {}});
inline const dictionary::Registration zz_dc_dup_b({
    -1, "zz_dc_dup_b", "zzdcdup.m", "OWNER_B", "Second definition", 'S', 8, {{"code", 1, 0, 8}},
    {{"i_code", {"code"}, true}}, {}});
