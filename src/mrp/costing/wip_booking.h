// Booking the machine and labour costs of works-scheduling operations: each
// cost line is checked against the project, the expense code, the resource
// and the posting period, then queued twice, a debit record on the project's
// nominal account and a credit record on the line's recovery code. The 'w'
// stock movement then posts both lists (WriteWorksOrderCostList).
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/datafile/list/linked_list.h"

#pragma pack(push, 1)
// A queued cost record: bytes 0 to 721 have the layout of a stprtr.m row
// but for the key (account and reference only, the posted row adds the
// sequence). Texts are NUL-terminated.
struct wip_booking_record {
  char account[16];
  char reference[10];
  char key_rest[8];
  char type[2];  // "w"
  char description[62];
  std::int32_t date;  // day number
  char kind[2];  // debit "P"; credit " ", or "R" under resource posting
  char project[22];
  char expense_code[22];
  char resource_class[6];
  char resource_field1[12];  // resource row 123
  char resource_field2[12];  // resource row 32
  char resource_code[12];
  char unit[12];  // "WSRLUNIT"
  char rate_code[12];  // "WSRLRATE"
  char expense_kind[2];  // expense row 85
  char contra_account[18];
  char resource_texts[10][42];  // resource row 336, 41 apart
  char resource_field3[12];  // resource row 134
  char resource_field4[18];  // resource row 95
  char resource_field5[12];  // resource row 84
  char flag[2];  // "N"
  double hours;
  double rate;
  double amount;
  char works_order_reference[11];  // debit records with DA0552
};
#pragma pack(pop)
static_assert(sizeof(wip_booking_record) == 733);
static_assert(offsetof(wip_booking_record, type) == 34);
static_assert(offsetof(wip_booking_record, date) == 98);
static_assert(offsetof(wip_booking_record, resource_class) == 148);
static_assert(offsetof(wip_booking_record, contra_account) == 216);
static_assert(offsetof(wip_booking_record, resource_texts) == 234);
static_assert(offsetof(wip_booking_record, flag) == 696);
static_assert(offsetof(wip_booking_record, hours) == 698);
static_assert(offsetof(wip_booking_record, amount) == 714);
static_assert(offsetof(wip_booking_record, works_order_reference) == 722);

inline constexpr int wip_expense_code_width = 22;
inline constexpr int wip_resource_width = 12;

// Record size 733, no keys: the list keeps insertion order.
void wip_list_init(LinkedList* list);
// Starts both lists empty, before a booking program's first booking.
void wip_lists_create();
// Frees both lists, after the 'w' movement has posted them.
void wip_lists_free();
LinkedList* wip_debit_list();
LinkedList* wip_credit_list();

// The expense-code block: five codes of 22 bytes (machine 0 to 2, set-up
// labour 3, run labour 4).
using wip_expense_codes = char[5][wip_expense_code_width];

// Completes blank codes (and under resource posting blank resources).
void wip_default_codes(wip_expense_codes codes, char* machine, char* setup_labour, char* run_labour);

// Books one operation: -1 when every cost line was queued, 0 when one was
// refused (the lines queued before it stay queued).
int wip_book_operation(const char* project, wip_expense_codes codes, char* machine, char* setup_labour,
                       char* run_labour, int setup_minutes, int run_minutes, int third_minutes,
                       double machine_setup_cost, double machine_run_cost, double machine_third_cost,
                       double setup_labour_cost, double run_labour_cost, const char* reference, long date,
                       const char* works_order_reference);
// The same with the codes already complete: the machine part and, when it
// succeeded, the labour part.
int wip_book_costs(const char* project, wip_expense_codes codes, const char* machine, const char* setup_labour,
                   const char* run_labour, int setup_minutes, int run_minutes, int third_minutes,
                   double machine_setup_cost, double machine_run_cost, double machine_third_cost,
                   double setup_labour_cost, double run_labour_cost, const char* reference, long date,
                   const char* works_order_reference);
int wip_book_machine(LinkedList* debits, LinkedList* credits, const char* project, const char* machine,
                     wip_expense_codes codes, const char* reference, long date, int setup_minutes, int run_minutes,
                     int third_minutes, double setup_cost, double run_cost, double third_cost,
                     const char* works_order_reference);
int wip_book_labour(LinkedList* debits, LinkedList* credits, const char* project, const char* setup_labour,
                    const char* run_labour, wip_expense_codes codes, const char* reference, long date,
                    int setup_minutes, int run_minutes, double setup_cost, double run_cost,
                    const char* works_order_reference);
// Validates and queues one cost line; only the total form shows the project
// and expense pop-ups. The nominal key's value is the recovery code unless
// resource posting maps one.
int wip_book_line_total(LinkedList* debits, LinkedList* credits, const char* project, const char* resource,
                        const char* expense_code, const char* nominal_key, const char* reference, long date,
                        int minutes, double cost, const char* works_order_reference);
int wip_book_line(LinkedList* debits, LinkedList* credits, const char* project, const char* resource,
                  const char* expense_code, const char* nominal_key, const char* reference, long date, int minutes,
                  double cost, const char* works_order_reference);

// -1 when resource posting is off, or when the resource exists and has a
// class on the date (the row and class given back); 0 with a pop-up
// otherwise.
int wip_resource_check(char* resource_row, const char* resource, long date, char* resource_class);
// -1 with the class (5 characters) of the resource on the day: the calendar
// period of the resource's calendar (rlcl.m) whose dates hold the day; 0
// when none does, or when the calendar could not be read (the status code
// then holds the failure, not -2 or -4).
int rl_resource_class_on(const char* resource_row, long day, char* resource_class);
