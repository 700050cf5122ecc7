// The serial numbers entered against order lines (opserial.m): one row per
// number, keyed by the line key and a sequence within the line.
#pragma once

#include <cstddef>

inline constexpr int opserial_file = 104;
inline constexpr const char* opserial_table = "opserial.m";
inline constexpr const char* opserial_directory_key = "OPFILESDD";

#pragma pack(push, 1)
struct opserial_rec {
  char key[21];        // key 1: order number (10), line number (4), sequence "%06d"
  char serial_no[21];  // key 2
};
#pragma pack(pop)
static_assert(sizeof(opserial_rec) == 42);
static_assert(offsetof(opserial_rec, serial_no) == 21);
