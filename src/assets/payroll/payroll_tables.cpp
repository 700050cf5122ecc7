// Dictionary definitions of the payroll rows, so that fixtures, generic
// maintenance and the enquiries reach them by name.
#include "src/assets/payroll/payroll_tables.h"

namespace {

using dictionary::Registration;

// Defines the payroll tables for the dictionary as constant objects, with no functions:
// constructing each one passes on its file number, names, row length, fields and keys. Row lengths
// come from sizeof the packed structs, so struct and definition move together. A key is a list of
// field names from the same definition, with a boolean for uniqueness. The log differs: it has -1
// as its file number and cuts its 40-byte header into two named slices, 28 bytes of codes and
// name, then 12 of date and sequence, so that its second key can start at the date.
const Registration pyglobal_registration({pyglobal_file,
                                          "pyglobal",
                                          "pyglobal.m",
                                          "PYFILESDD",
                                          "Payroll settings",
                                          'S',
                                          static_cast<int>(sizeof(pyglobal_rec)),
                                          {DICTIONARY_FIELD_CHARS("key", 1, pyglobal_rec, key),
                                           DICTIONARY_FIELD("amount_decimals", 1, pyglobal_rec, amount_decimals),
                                           DICTIONARY_FIELD("rate_decimals", 1, pyglobal_rec, rate_decimals),
                                           DICTIONARY_FIELD("unit_decimals", 1, pyglobal_rec, unit_decimals),
                                           DICTIONARY_FIELD("hours_decimals", 1, pyglobal_rec, hours_decimals)},
                                          {{"pyglobal_key", {"key"}, true}},
                                          {}});

// Rows are 2000 bytes although the named fields end at byte 64; the filler behind them still
// counts towards the length. The period, the periods in the year and the user counter are kept as
// characters, so a reader has to convert them before calculating. The key is unique, so a payroll
// code has one row.
const Registration pypayrol_registration({pypayrol_file,
                                          "pypayrol",
                                          "pypayrol.m",
                                          "PYFILESDD",
                                          "Payrolls",
                                          'S',
                                          static_cast<int>(sizeof(pypayrol_rec)),
                                          {DICTIONARY_FIELD_CHARS("code", 1, pypayrol_rec, code),
                                           DICTIONARY_FIELD("description", 1, pypayrol_rec, description),
                                           DICTIONARY_FIELD("user_counter", 1, pypayrol_rec, user_counter),
                                           DICTIONARY_FIELD("frequency", 1, pypayrol_rec, frequency),
                                           DICTIONARY_FIELD("periods_in_year", 1, pypayrol_rec, periods_in_year),
                                           DICTIONARY_FIELD("current_period", 1, pypayrol_rec, current_period),
                                           DICTIONARY_FIELD("log_year", 1, pypayrol_rec, log_year),
                                           DICTIONARY_FIELD("year_end_flag", 1, pypayrol_rec, year_end_flag)},
                                          {{"pypayrol_key", {"code"}, true}},
                                          {}});

// The order of the keys matters, because the header numbers them 1 to 4 in this order. Only the
// first is unique, joining payroll and employee into 12 bytes. An employee code such as E100 may
// therefore stand in payrolls 01 and 02 as two rows, and a search by code, alpha or surname has to
// expect more than one match.
const Registration pyperson_registration({pyperson_file,
                                          "pyperson",
                                          "pyperson.m",
                                          "PYFILESDD",
                                          "Payroll employees",
                                          'S',
                                          static_cast<int>(sizeof(pyperson_rec)),
                                          {DICTIONARY_FIELD("payroll", 1, pyperson_rec, payroll),
                                           DICTIONARY_FIELD("employee", 1, pyperson_rec, employee),
                                           DICTIONARY_FIELD("alpha", 1, pyperson_rec, alpha),
                                           DICTIONARY_FIELD("surname", 1, pyperson_rec, surname),
                                           DICTIONARY_FIELD("forename", 1, pyperson_rec, forename),
                                           DICTIONARY_FIELD("status", 1, pyperson_rec, status)},
                                          {{"pyperson_key", {"payroll", "employee"}, true},
                                           {"pyperson_code", {"employee"}, false},
                                           {"pyperson_alpha", {"alpha"}, false},
                                           {"pyperson_surname", {"surname"}, false}},
                                          {}});

// The employee_key field holds payroll and employee code as one 12-byte piece, the same layout
// that begins a pyperson row, so a person's unique key is also the prefix of that person's
// periods. The two-character period brings the key to 14 bytes, with one row for each employee and
// period. Periods are text, so the leading zero matters: "02" sorts before "10", but "2" after it.
const Registration pyperiod_registration({pyperiod_file,
                                          "pyperiod",
                                          "pyperiod.m",
                                          "PYFILESDD",
                                          "Payroll employee periods",
                                          'S',
                                          static_cast<int>(sizeof(py_period_rec)),
                                          {DICTIONARY_FIELD("employee_key", 1, py_period_rec, employee_key),
                                           DICTIONARY_FIELD("period", 1, py_period_rec, period)},
                                          {{"pyperiod_key", {"employee_key", "period"}, true}},
                                          {}});

// The two-byte gap belongs to the key although it holds blanks: payroll 2, employee 10, gap 2 and
// item 10 make 24 unbroken bytes. A key built without the gap would put the item two bytes early
// and miss the row. The gap lies where a pyperiod row, also 296 bytes long, has its period.
const Registration pystand_registration({pystand_file,
                                         "pystand",
                                         "pystand.m",
                                         "PYFILESDD",
                                         "Payroll standard items",
                                         'S',
                                         static_cast<int>(sizeof(pystand_rec)),
                                         {DICTIONARY_FIELD("payroll", 1, pystand_rec, payroll),
                                          DICTIONARY_FIELD("employee", 1, pystand_rec, employee),
                                          DICTIONARY_FIELD("gap", 1, pystand_rec, gap),
                                          DICTIONARY_FIELD("item", 1, pystand_rec, item)},
                                         {{"pystand_key", {"payroll", "employee", "gap", "item"}, true}},
                                         {}});

// The log's lines share their entry's header, so neither key is unique.
const Registration pylog_registration({-1,
                                       "pylog",
                                       "pylog.m",
                                       "PYFILESDD",
                                       "Payroll change log",
                                       'S',
                                       static_cast<int>(sizeof(pylog_rec)),
                                       {{"codes_and_name", 1, 0, 28},
                                        {"date_and_sequence", 1, 28, 12},
                                        DICTIONARY_FIELD("time", 1, pylog_rec, time),
                                        DICTIONARY_FIELD("user", 1, pylog_rec, user),
                                        DICTIONARY_FIELD("text", 1, pylog_rec, text)},
                                       {{"pylog_header", {"codes_and_name", "date_and_sequence"}, false},
                                        {"pylog_day", {"date_and_sequence"}, false}},
                                       {}});

// The struct adds up to a 200-byte row (10 + 1 + 21 + 3 + 33 + 132), so a field that grows must
// take its bytes from the filler, or stored rows no longer fit the definition. The single byte
// after the code is outside both the code field and the key.
const Registration pypensn_registration({pypensn_file,
                                         "pypensn",
                                         "pypensn.m",
                                         "PYFILESDD",
                                         "Pension schemes",
                                         'S',
                                         static_cast<int>(sizeof(pypensn_rec)),
                                         {DICTIONARY_FIELD("code", 1, pypensn_rec, code),
                                          DICTIONARY_FIELD("number", 1, pypensn_rec, number),
                                          DICTIONARY_FIELD("components", 1, pypensn_rec, components),
                                          DICTIONARY_FIELD("provider", 1, pypensn_rec, provider)},
                                         {{"pypensn_key", {"code"}, true}},
                                         {}});

// The layout equals that of a pay point row: code at 0, description at 11 and a 21-byte text at
// 42, in 200 bytes. The two structs are separate, so a change to one does not reach the other.
const Registration pydept_registration({pydept_file,
                                        "pydept",
                                        "pydept.m",
                                        "PYFILESDD",
                                        "Payroll departments",
                                        'S',
                                        static_cast<int>(sizeof(pydept_rec)),
                                        {DICTIONARY_FIELD("code", 1, pydept_rec, code),
                                         DICTIONARY_FIELD("description", 1, pydept_rec, description),
                                         DICTIONARY_FIELD("manager", 1, pydept_rec, manager)},
                                        {{"pydept_key", {"code"}, true}},
                                        {}});

// The reference takes bytes 42 to 62, where a department has its manager. Pay points have their
// own file number and key, so one code can stand in both tables without clashing.
const Registration pypoint_registration({pypoint_file,
                                         "pypoint",
                                         "pypoint.m",
                                         "PYFILESDD",
                                         "Pay points",
                                         'S',
                                         static_cast<int>(sizeof(pypoint_rec)),
                                         {DICTIONARY_FIELD("code", 1, pypoint_rec, code),
                                          DICTIONARY_FIELD("description", 1, pypoint_rec, description),
                                          DICTIONARY_FIELD("reference", 1, pypoint_rec, reference)},
                                         {{"pypoint_key", {"code"}, true}},
                                         {}});

}  // namespace
