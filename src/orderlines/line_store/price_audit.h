// The price audit of order lines: one row of oppaud.m for every change of a
// line's list price or price, with who changed it and when.
#pragma once

#include <cstddef>

struct line_ctx;

inline constexpr const char* oppaud_table = "oppaud.m";
inline constexpr const char* oppaud_directory_key = "OPFILESDD";

#pragma pack(push, 1)
struct oppaud_rec {
  char line_key[15];        // "%-14.14s"
  char user[9];
  char date[12];
  char time[12];
  double list_price_before;
  double list_price;
  double price_before;
  double price;
};
#pragma pack(pop)
static_assert(sizeof(oppaud_rec) == 80);
static_assert(offsetof(oppaud_rec, user) == 15);
static_assert(offsetof(oppaud_rec, date) == 24);
static_assert(offsetof(oppaud_rec, time) == 36);
static_assert(offsetof(oppaud_rec, list_price_before) == 48);
static_assert(offsetof(oppaud_rec, price) == 72);

// The handle of oppaud.m, opened by path in the order-processing directory
// on first use and kept in *handle (0 when not open); -1 when it cannot be
// opened.
int price_audit_open(int* handle);

// Writes one audit row of the line: its key, the user, the system date and
// time, the list price and price before the change and as entered. 1
// written, 0 when the write failed.
int price_audit_write(const line_ctx* line, int handle);
