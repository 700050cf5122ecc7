// Cost lines of works-scheduling operations queued for the 'w' movement.
#include "src/mrp/costing/wip_booking.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/assets/projects/resource_units.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/costing/operation_codes.h"
#include "src/mrp/resources/resource_codes.h"
#include "src/mrp/wip_posting.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/tables/projects/project_tables.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"

namespace {

// A read that found no row is told by the caller as not on file; one that
// failed is no such answer: it is told as the failure it is, and fails the
// booking's open transaction (or goes to the run's log).
void booking_read_failed(const char* what, const char* code, bool pop_up) {
  // The status is taken before any message is built, because it belongs to the last read and a
  // later call could replace it. The pop-up is optional, but the failure is handed to row_read in
  // either case.
  const int status = *Geterrcode();
  const std::string text = fmsg("booking_read_failed", what, code ? code : "", std::to_string(status).c_str(), 0);
  if (pop_up) fpopmsg("booking_read_failed", what, code ? code : "", std::to_string(status).c_str(), 0);
  row_read(status, text.c_str());
}

// Whether the last read's failure was more than no row.
bool storage_failed() { return read_failed(*Geterrcode()); }

constexpr std::size_t kBookingResourceSize = 800;
constexpr int rlrs_calendar_at = 123;  // the resource's calendar in its rlrs.m row

// What one cost line's two records are built from.
struct booking_line {
  // Holds pointers only. The rows and texts behind them are locals of booking_line_checked, so a
  // line must not outlive that call. It is filled by position there, so a reordered field must be
  // reordered in both places.
  const char* reference;
  long date;
  int minutes;
  double cost;
  const char* works_order_reference;
  const prpj_rec* project;
  const char* resource_row;
  const prer_rec* expense;
  const char* project_account;
  const char* line_code;
  const char* resource_class;
};

// Stops at the source's zero, at the given length or at width - 1, whichever comes first. The
// length lets it read fields that are not zero-terminated inside a raw row.
void booking_copy(char* field, std::size_t width, const char* source, std::size_t length) {
  std::snprintf(field, width, "%.*s", static_cast<int>(length), source);
}

// The fields of resource posting, on both records.
void booking_resource_fields(wip_booking_record& record, const booking_line& line) {
  const char* row = line.resource_row;
  booking_copy(record.resource_class, sizeof record.resource_class, line.resource_class, 5);
  booking_copy(record.resource_field1, sizeof record.resource_field1, row + 123, 11);
  booking_copy(record.resource_field2, sizeof record.resource_field2, row + 32, 11);
  booking_copy(record.resource_code, sizeof record.resource_code, row, 11);
  booking_copy(record.unit, sizeof record.unit, SysKeyValue("WSRLUNIT", "00"), 11);
  booking_copy(record.rate_code, sizeof record.rate_code, SysKeyValue("WSRLRATE", "00"), 11);
  booking_copy(record.expense_kind, sizeof record.expense_kind, reinterpret_cast<const char*>(line.expense) + 85, 1);
  // The ten texts lie 41 bytes apart; the last starts at 336 + 41 * 9 = 705 and ends before 746,
  // within the 800 bytes of the resource buffer.
  for (int i = 0; i < 10; ++i)
    booking_copy(record.resource_texts[i], sizeof record.resource_texts[i], row + 336 + 41 * i, 41);
  booking_copy(record.resource_field3, sizeof record.resource_field3, row + 134, 11);
  booking_copy(record.resource_field4, sizeof record.resource_field4, row + 95, 17);
  booking_copy(record.resource_field5, sizeof record.resource_field5, row + 84, 11);
}

// Hours and rate of resource posting: the minutes in hours to the unit's
// decimals, the amount over the hours to "RLRATEDEC" decimals.
void booking_hours_and_rate(wip_booking_record& record, int minutes) {
  if (minutes == 0) return;
  // With two decimals, 90 minutes become 1.5 hours, and an amount of 30 gives a rate of 20. The
  // rate is taken from the rounded hours and carries the sign of the amount.
  record.hours = vemoround(minutes / 60.0, rl_unit_type(1, SysKeyValue("WSRLUNIT", "00")), 0);
  // A few minutes can round to zero hours, so this test prevents a division by zero and leaves the
  // rate at zero.
  if (record.hours != 0) record.rate = vemoround(record.amount / record.hours, SysKeyInt("RLRATEDEC", "00"), 0);
}

// Builds and queues one record of the line; nothing with a zero amount.
int booking_queue(LinkedList* list, const booking_line& line, bool debit) {
  const bool resources = WSResourcePosting() != 0;
  wip_booking_record record{};
  char key[40];
  // The account part is padded to 16 characters and the reference to 10, which gives exactly the
  // 26 copied below, without a closing zero. The debit uses the project account, the credit the
  // nominal or resource code.
  std::snprintf(key, sizeof key, "%-16.16s%-10.10s", debit ? line.project_account : line.line_code, line.reference);
  std::memcpy(record.account, key, 26);
  record.type[0] = 'w';
  booking_copy(record.description, sizeof record.description, fmsg("wip_booking", 0), 60);
  record.date = static_cast<std::int32_t>(line.date);
  record.kind[0] = debit ? 'P' : (resources ? 'R' : ' ');
  // The credit names the project and expense code only under resource posting; otherwise these
  // stay blank on it.
  if (debit || resources) {
    booking_copy(record.project, sizeof record.project, line.project->code, 21);
    booking_copy(record.expense_code, sizeof record.expense_code, line.expense->code, 21);
  }
  if (resources) {
    booking_resource_fields(record, line);
    // The contra account is the other record's account, so the debit and credit of one line point
    // to each other.
    booking_copy(record.contra_account, sizeof record.contra_account, debit ? line.line_code : line.project_account,
                 17);
  }
  record.flag[0] = 'N';
  // Both records take the same cost with opposite signs: a cost of 30 queues 30 as debit and -30
  // as credit. The rate is worked out from this amount, so it has to be set first.
  record.amount = debit ? line.cost : -line.cost;
  if (resources) booking_hours_and_rate(record, line.minutes);
  if (debit && UsingDA0552())
    std::snprintf(record.works_order_reference, sizeof record.works_order_reference, "%-10.10s",
                  line.works_order_reference ? line.works_order_reference : "");
  if (record.amount == 0) return -1;
  return list_insert(list, &record);
}

// Checks everything a cost line depends on before it queues anything: project, expense code,
// resource with its calendar, project posting, then the credit's code. A refusal returns 0 with
// neither record queued. A line without cost goes through the same checks, so a bad code stops the
// booking even if there is no amount. The pop_ups flag covers only the project and expense
// messages here; wip_resource_check shows its own regardless.
int booking_line_checked(LinkedList* debits, LinkedList* credits, const char* project, const char* resource,
                         const char* expense_code, const char* nominal_key, const char* reference, long date,
                         int minutes, double cost, const char* works_order_reference, bool pop_ups) {
  prpj_rec project_row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  if (!prpj_read(&project_row, 0, 1, 'D', 1, key)) {
    // This must be asked straight after the read, as it looks at the status of the last one. It
    // separates a code that is not on file from a read that failed.
    if (storage_failed())
      booking_read_failed("Project", project, pop_ups);
    else if (pop_ups)
      fpopmsg("invalid_project", project, 0);
    return 0;
  }
  prer_rec expense_row{};
  std::snprintf(key, sizeof key, "%-20.20s", expense_code);
  if (!prer_read(&expense_row, 0, 1, 'D', 1, key)) {
    if (storage_failed())
      booking_read_failed("Expense code", expense_code, pop_ups);
    else if (pop_ups)
      fpopmsg("invalid_expense", expense_code, 0);
    return 0;
  }
  char resource_row[kBookingResourceSize] = {};
  char resource_class[6] = {};
  if (!wip_resource_check(resource_row, resource, date, resource_class)) return 0;
  // Copied into a string because pr_posting_period returns a shared buffer.
  const std::string period = pr_posting_period();
  char date_text[16] = {};
  if (date != 0) datconv(date_text, date);
  char project_account[18] = {};
  if (project_posting_check(project, expense_code, project_account, 0, -1, period.c_str(), date_text) <= 0) return 0;
  char line_code[18] = {};
  // Without resource posting the credit goes to the code held in the system key that the caller
  // chose; with it, the code is looked up from resource, project and expense code, and a result of
  // zero or less refuses the line.
  if (!WSResourcePosting())
    std::snprintf(line_code, sizeof line_code, "%.17s", SysKeyValue(nominal_key, "00"));
  else if (rl_nl_code(resource, project, expense_code, line_code, 1) <= 0)
    return 0;
  const booking_line line{reference, date, minutes, cost, works_order_reference, &project_row, resource_row,
                          &expense_row, project_account, line_code, resource_class};
  booking_queue(debits, line, true);
  booking_queue(credits, line, false);
  return -1;
}

bool booking_key_is(const char* key, const char* value) { return trimmed_right(SysKeyValue(key, "00")) == value; }

bool booking_by_resource() { return booking_key_is("WSPROPANAL", "RESOURCE"); }

}  // namespace

// The size must match the record that booking_queue inserts. wip_lists_create calls this ahead of
// list_create, and a caller with lists of its own needs the same preparation.
void wip_list_init(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(wip_booking_record);
  list->mode = 'D';
  list->key_count = 0;
}

void wip_lists_create() {
  for (LinkedList* list : {wip_debit_list(), wip_credit_list()}) {
    wip_list_init(list);
    list_create(list);
  }
}

void wip_lists_free() {
  list_free(wip_debit_list());
  list_free(wip_credit_list());
}

LinkedList* wip_debit_list() { return WorksOrderCostListA(); }
LinkedList* wip_credit_list() { return WorksOrderCostListB(); }

// Fills the caller's buffers in place. Unlike ws_machine_default_codes, it leaves the resources as
// they are when resource posting is off.
void wip_default_codes(wip_expense_codes codes, char* machine, char* setup_labour, char* run_labour) {
  if (booking_by_resource()) {
    ws_machine_expense_defaults(codes[0], codes[1], codes[2]);
    ws_labour_set_expense_default(codes[3]);
    ws_labour_run_expense_default(codes[4]);
  } else {
    ws_op_expense_defaults(codes[0], codes[1], codes[2]);
    codes[3][0] = codes[4][0] = '\0';
  }
  if (!WSResourcePosting()) return;
  ws_machine_resource_default(machine);
  ws_labour_resource_default(setup_labour);
  ws_labour_resource_default(run_labour);
}

int wip_book_operation(const char* project, wip_expense_codes codes, char* machine, char* setup_labour,
                       char* run_labour, int setup_minutes, int run_minutes, int third_minutes,
                       double machine_setup_cost, double machine_run_cost, double machine_third_cost,
                       double setup_labour_cost, double run_labour_cost, const char* reference, long date,
                       const char* works_order_reference) {
  // Defaults come first because the booking checks each code it is given, and a blank one would be
  // looked up as it stands. They stay in the caller's buffers even when the booking then fails.
  wip_default_codes(codes, machine, setup_labour, run_labour);
  return wip_book_costs(project, codes, machine, setup_labour, run_labour, setup_minutes, run_minutes, third_minutes,
                        machine_setup_cost, machine_run_cost, machine_third_cost, setup_labour_cost, run_labour_cost,
                        reference, date, works_order_reference);
}

int wip_book_costs(const char* project, wip_expense_codes codes, const char* machine, const char* setup_labour,
                   const char* run_labour, int setup_minutes, int run_minutes, int third_minutes,
                   double machine_setup_cost, double machine_run_cost, double machine_third_cost,
                   double setup_labour_cost, double run_labour_cost, const char* reference, long date,
                   const char* works_order_reference) {
  // Machine lines go first, and a refusal there means labour is not tried. Lines queued before a
  // refusal stay in the shared lists, so a caller that gets 0 must not treat the lists as empty.
  if (!wip_book_machine(wip_debit_list(), wip_credit_list(), project, machine, codes, reference, date, setup_minutes,
                        run_minutes, third_minutes, machine_setup_cost, machine_run_cost, machine_third_cost,
                        works_order_reference))
    return 0;
  return wip_book_labour(wip_debit_list(), wip_credit_list(), project, setup_labour, run_labour, codes, reference,
                         date, setup_minutes, run_minutes, setup_labour_cost, run_labour_cost, works_order_reference)
             ? -1
             : 0;
}

int wip_book_machine(LinkedList* debits, LinkedList* credits, const char* project, const char* machine,
                     wip_expense_codes codes, const char* reference, long date, int setup_minutes, int run_minutes,
                     int third_minutes, double setup_cost, double run_cost, double third_cost,
                     const char* works_order_reference) {
  const bool by_resource = booking_by_resource();
  const bool total = by_resource ? booking_key_is("WSPROVRBRK", "TOTAL") : booking_key_is("WSPROPBRK", "OVERHEAD/LABOUR");
  // One line carries the sums: 10, 30 and 5 minutes with costs of 4, 12 and 2 are booked as 45
  // minutes and 18 on code 0. Project and expense errors pop up for this line, but not for the
  // separate lines below.
  if (total)
    return wip_book_line_total(debits, credits, project, machine, codes[0], by_resource ? "WSNLMWOVR" : "WSNLOPOVR",
                               reference, date, setup_minutes + run_minutes + third_minutes,
                               setup_cost + run_cost + third_cost, works_order_reference);
  const char* const keys[3] = {by_resource ? "WSNLMWSET" : "WSNLOPSET", by_resource ? "WSNLMWRUN" : "WSNLOPRUN",
                               by_resource ? "WSNLMWDEL" : "WSNLOPDEL"};
  const int minutes[3] = {setup_minutes, run_minutes, third_minutes};
  const double costs[3] = {setup_cost, run_cost, third_cost};
  // Code, key, minutes and cost share the index, so the arrays must keep the order set-up, run,
  // third. The loop ends at the first refusal and leaves the earlier lines queued.
  for (int i = 0; i < 3; ++i)
    if (!wip_book_line(debits, credits, project, machine, codes[i], keys[i], reference, date, minutes[i], costs[i],
                       works_order_reference))
      return 0;
  return -1;
}

int wip_book_labour(LinkedList* debits, LinkedList* credits, const char* project, const char* setup_labour,
                    const char* run_labour, wip_expense_codes codes, const char* reference, long date,
                    int setup_minutes, int run_minutes, double setup_cost, double run_cost,
                    const char* works_order_reference) {
  // Starting point for an analysis by operation without the overhead and labour split: labour then
  // posts under the same two codes and keys as the machine's set-up and run.
  const char* setup_code = codes[0];
  const char* run_code = codes[1];
  const char* setup_key = "WSNLOPSET";
  const char* run_key = "WSNLOPRUN";
  if (booking_by_resource()) {
    setup_code = codes[3];
    run_code = codes[4];
    // "TOTAL" merges only the nominal key. Set-up and run are still booked as two lines, each with
    // its own minutes, cost and expense code.
    const bool total = booking_key_is("WSPRLABBRK", "TOTAL");
    setup_key = total ? "WSNLOSLAB" : "WSNLOSSET";
    run_key = total ? "WSNLOSLAB" : "WSNLOSRUN";
  } else if (booking_key_is("WSPROPBRK", "OVERHEAD/LABOUR")) {
    // In this split code 0 is the overhead and code 1 the labour, so both labour lines use code 1.
    setup_code = codes[1];
    setup_key = run_key = "WSNLOPLAB";
  }
  if (!wip_book_line(debits, credits, project, setup_labour, setup_code, setup_key, reference, date, setup_minutes,
                     setup_cost, works_order_reference))
    return 0;
  return wip_book_line(debits, credits, project, run_labour, run_code, run_key, reference, date, run_minutes,
                       run_cost, works_order_reference);
}

int wip_book_line_total(LinkedList* debits, LinkedList* credits, const char* project, const char* resource,
                        const char* expense_code, const char* nominal_key, const char* reference, long date,
                        int minutes, double cost, const char* works_order_reference) {
  return booking_line_checked(debits, credits, project, resource, expense_code, nominal_key, reference, date, minutes,
                              cost, works_order_reference, true);
}

int wip_book_line(LinkedList* debits, LinkedList* credits, const char* project, const char* resource,
                  const char* expense_code, const char* nominal_key, const char* reference, long date, int minutes,
                  double cost, const char* works_order_reference) {
  return booking_line_checked(debits, credits, project, resource, expense_code, nominal_key, reference, date, minutes,
                              cost, works_order_reference, false);
}

int wip_resource_check(char* resource_row, const char* resource, long date, char* resource_class) {
  // With resource posting off this succeeds at once and leaves the row and class untouched, so the
  // caller has to blank them beforehand.
  if (!WSResourcePosting()) return -1;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", resource ? resource : "");
  if (!rlrs_read(resource_row, 0, 1, 'D', 1, key)) {
    if (storage_failed())
      booking_read_failed("Resource", resource, true);
    else
      fpopmsg("invalid_resource", resource ? resource : "", 0);
    return 0;
  }
  // The resource also needs a calendar period that covers the date. The search returns 0 both for
  // no such period and for a failed read, which is why the status is tested next.
  if (rl_resource_class_on(resource_row, date, resource_class)) return -1;
  if (storage_failed())
    booking_read_failed("Resource calendar", resource, true);
  else
    fpopmsg("invalid_res_period", resource ? resource : "", 0);
  return 0;
}

// The resource's calendar read by key 2 from its first period on, while
// the periods are the calendar's own.
int rl_resource_class_on(const char* resource_row, long day, char* resource_class) {
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", resource_row + rlrs_calendar_at);
  // The first ten characters are the calendar and the rest of the key is its period part. They are
  // kept aside to recognise where this calendar's rows end.
  const std::string calendar(key, 10);
  rlcl_rec row{};
  for (int found = FileReadFrom(rlcl_file, 1, 2, key, &row); found;
       found = FileRead(rlcl_file, 1, "N", 2, key, 0, &row, 0)) {
    // Key 2 begins with the calendar, so its rows stand together and the first row of another
    // calendar ends the search.
    if (field_text(row.key2, 10) != trimmed_right(calendar)) break;  // the calendar part of key 2
    // Both ends count: a period from the 1st to the 31st covers a day on either date. The first
    // period that matches decides the class.
    if (datchk(field_text(row.start_date, 8).c_str()) <= day && datchk(field_text(row.end_date, 8).c_str()) >= day) {
      // Takes five characters and a closing zero, so the caller's buffer needs six bytes. It is
      // written only on a match.
      booking_copy(resource_class, 6, row.key1 + 10, 5);
      return -1;
    }
  }
  return 0;
}
