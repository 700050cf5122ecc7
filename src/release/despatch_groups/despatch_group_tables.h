// Despatch groups: whole orders, sections and single lines that leave
// together under one despatch number. The group header (opdesp.m), its
// entries (opdespd.m) and the orders the group run dealt with (opdespo.m),
// with their keys and switched row access.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int opdesp_file = 1170;
inline constexpr int opdespd_file = 1171;
inline constexpr int opdespo_file = 1172;
inline constexpr std::size_t despatch_number_length = 10;  // "%6.6d    "
inline constexpr std::size_t entry_key_length = 31;        // number, order, section or line, type
inline constexpr std::size_t entry_on_group_key_length = 21;  // key 2 of an entry

#pragma pack(push, 1)
// The group header. Only the number and the status are used here; the rest
// of the row belongs to the group maintenance.
struct opdesp_rec {
  char despatch_no[11];  // key 1
  char status[2];        // see despatch_status below
  char maintenance[359];
};
// One entry of a group: a whole order, a section of an order or one line.
struct opdespd_rec {
  char despatch_no[10];      // key 1 starts here (31 characters with the type)
  char order_no[10];         // key 2 starts here (21 characters with the type)
  char section_or_line[10];  // section code, or "%4d" line number and 6 blanks, or blanks
  char entry_type[1];        // see despatch_entry_type below
  char spare[9];
  double value;              // summed over the lines covered
  double second_amount;      // the lines' cost
  double weight;
};
// An order the group run dealt with, and the order it produced for the group.
struct opdespo_rec {
  char despatch_no[10];  // key 1: number and order
  char order_no[10];     // key 2
  char key_end[2];
  char group_order[11];  // the order that goes out for the group (blank: none yet)
  char spare[1];
};
#pragma pack(pop)
static_assert(sizeof(opdesp_rec) == 372);
static_assert(offsetof(opdesp_rec, status) == 11);
static_assert(sizeof(opdespd_rec) == 64);
static_assert(offsetof(opdespd_rec, order_no) == 10);
static_assert(offsetof(opdespd_rec, entry_type) == 30);
static_assert(offsetof(opdespd_rec, value) == 40);
static_assert(offsetof(opdespd_rec, weight) == 56);
static_assert(sizeof(opdespo_rec) == 34);
static_assert(offsetof(opdespo_rec, group_order) == 22);

extern const dictionary::TableDefinition opdesp_definition;
extern const dictionary::TableDefinition opdespd_definition;
extern const dictionary::TableDefinition opdespo_definition;

namespace despatch_entry_type {
constexpr char order = 'O';
constexpr char section = 'S';
constexpr char line = 'D';
}  // namespace despatch_entry_type

// Entry and group statuses. A group that is picked, despatched or closed by
// the maintenance ("P", "D", "R") keeps its status.
namespace despatch_status {
constexpr char picked = 'P';
constexpr char gone = 'X';
constexpr char allocated = 'A';
constexpr char back_order = 'B';
constexpr char despatched = 'D';
constexpr char closed = 'R';
}  // namespace despatch_status

// Read kinds of opdesp_read and opdespd_read: 1, 2, 3 read exact, next,
// previous on key 1; 6, 7, 8 the same on the key number given.
namespace despatch_read {
constexpr int exact = 1;
constexpr int next = 2;
constexpr int previous = 3;
constexpr int exact_by = 6;
constexpr int next_by = 7;
constexpr int previous_by = 8;
}  // namespace despatch_read
// Write kinds of opdesp_write and opdespd_write.
namespace despatch_write {
constexpr int write = 4;
constexpr int rewrite = 5;
}  // namespace despatch_write

// The row access: -1 when the row was read or written, else 0; the status
// code is left as it was on entry either way. The key buffer (121 bytes)
// receives the found key of a next or previous read.
int opdesp_read(int kind, int key_no, int handle, char* key, opdesp_rec* row);
int opdespd_read(int kind, int key_no, int handle, char* key, opdespd_rec* row);
// The same reads for callers that must tell a row that is not there from one
// that cannot be read: -1 when read; else 0 with the read's status in the
// status code.
int opdesp_read_told(int kind, int key_no, int handle, char* key, opdesp_rec* row);
int opdespd_read_told(int kind, int key_no, int handle, char* key, opdespd_rec* row);
int opdesp_write(int kind, int handle, const opdesp_rec* row);
int opdespd_write(int kind, int handle, const opdespd_rec* row);

// "%-10.10s" of a despatch number.
std::string despatch_number_key(const char* despatch_no);
// Key 2 of an entry: "%-10.10s          O", "%-10.10s%-10.10sS" or
// "%-10.10s%-4.4s      D" of the order and section or line number.
std::string entry_on_group_key(const char* order_no, const char* section_or_line, char type);
// The line number text of a line entry, "%4d" of the number typed.
std::string entry_line_number(const char* line_number);
// Key 1 of an order row: "%-10.10s%-10.10s" of the number and the order.
std::string group_order_key(const char* despatch_no, const char* order_no);

// Reads the row of the key on the key number or, when there is none, the
// first one after it: the start of a walk over the rows of a key prefix.
// -1 when a row was read (the key buffer of 121 bytes then holds its key).
int read_from_key(int file, int handle, int key_no, char* key, void* row);

// Each entry of the despatch group in key order (the visitor may erase the
// entry it is given). 0 when the walk reached the group's end; the status
// when an entry could not be read, which ends it short.
int for_each_group_entry(int opdespd_handle, const char* despatch_no,
                         const std::function<void(const opdespd_rec&)>& visit);

// Fills a fixed-width field with the text, blank-padded or cut, without a
// terminating zero.
void put_field(char* field, std::size_t width, const char* text);
