// The payroll rows the shared payroll routines read and write. The payroll
// tables live in the payroll directory (system key PYFILESDD) and are opened
// by path; only the bytes these routines use are named.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int pyglobal_file = 764;
inline constexpr int pypayrol_file = 768;
inline constexpr int pypensn_file = 769;
inline constexpr int pyperiod_file = 770;
inline constexpr int pyperson_file = 772;
inline constexpr int pystand_file = 775;
inline constexpr int pydept_file = 756;
inline constexpr int pypoint_file = 766;

inline constexpr int py_category_count = 20;
inline constexpr int py_category_width = 22;

#pragma pack(push, 1)
// The settings row "PAYROLL" of pyglobal.m.
struct pyglobal_rec {
  char key[8];  // "PAYROLL"
  char amount_decimals[2];
  char rate_decimals[2];
  char unit_decimals[2];
  char unused_14[278];
  char hours_decimals[2];
  char unused_294[180];
  char categories[py_category_count][py_category_width];  // 21 characters each
  char unused_914[686];
};
// Its extension record (every extension table of pyglobal.m).
struct pyglobal_xstruct {
  char data[506];
};

// A payroll (pypayrol.m); key 1 the payroll code.
struct pypayrol_rec {
  char code[4];  // 2 characters
  char description[31];
  char unused_35;
  char user_counter[6];  // 0 free, 1-998 programs using it, 999 exclusive
  char frequency[2];
  char periods_in_year[4];
  char current_period[8];  // "01" at the start of a year
  char log_year[6];
  char year_end_flag[2];  // "Y": may go through year end
  char unused_64[1936];
};

// An employee (pyperson.m); key 1 payroll and employee code, key 2 the
// employee code, key 3 the alpha code, key 4 the surname.
struct pyperson_rec {
  char payroll[2];
  char employee[10];
  char unused_12[2];
  char alpha[11];
  char unused_25;
  char surname[21];
  char unused_47[37];
  char forename[15];
  char unused_99[481];
  char status;
  char unused_581[247];
};

// A period or standard row of an employee (296 bytes); the key is the
// employee key (payroll and employee code) and the period.
struct py_period_rec {
  char employee_key[12];
  char period[2];
  char unused_14[282];
};

// A standard pay item of an employee (pystand.m): payroll, employee, two
// blanks and the item code.
struct pystand_rec {
  char payroll[2];
  char employee[10];
  char gap[2];
  char item[10];
  char unused_24[272];
};

// A line of the payroll change log (pylog.m). Key 1 the entry header,
// key 2 its date key and sequence number.
struct pylog_rec {
  char header[40];  // "%-2.2s%-2.2s%-24.24s%-6.6s%0.6d"
  char terminator[2];
  char time[9];
  char unused_51;
  char user[12];
  char text[112];  // at most 106 characters
};

// The look-up rows: pension schemes, departments and pay points.
struct pypensn_rec {
  char code[10];
  char unused_10;
  char number[21];
  char components[3];
  char provider[33];
  char unused_68[132];
};
struct pydept_rec {
  char code[10];
  char unused_10;
  char description[31];
  char manager[21];
  char unused_63[137];
};
struct pypoint_rec {
  char code[10];
  char unused_10;
  char description[31];
  char reference[21];
  char unused_63[137];
};
#pragma pack(pop)

static_assert(sizeof(pyglobal_rec) == 1600);
static_assert(offsetof(pyglobal_rec, hours_decimals) == 292);
static_assert(offsetof(pyglobal_rec, categories) == 474);
static_assert(sizeof(pypayrol_rec) == 2000);
static_assert(offsetof(pypayrol_rec, user_counter) == 36);
static_assert(offsetof(pypayrol_rec, frequency) == 42);
static_assert(offsetof(pypayrol_rec, periods_in_year) == 44);
static_assert(offsetof(pypayrol_rec, current_period) == 48);
static_assert(offsetof(pypayrol_rec, log_year) == 56);
static_assert(offsetof(pypayrol_rec, year_end_flag) == 62);
static_assert(sizeof(pyperson_rec) == 828);
static_assert(offsetof(pyperson_rec, alpha) == 14);
static_assert(offsetof(pyperson_rec, surname) == 26);
static_assert(offsetof(pyperson_rec, forename) == 84);
static_assert(offsetof(pyperson_rec, status) == 580);
static_assert(sizeof(py_period_rec) == 296);
static_assert(sizeof(pystand_rec) == 296);
static_assert(sizeof(pylog_rec) == 176);
static_assert(offsetof(pylog_rec, time) == 42);
static_assert(offsetof(pylog_rec, user) == 52);
static_assert(offsetof(pylog_rec, text) == 64);
