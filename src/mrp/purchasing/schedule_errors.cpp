// The messages of the requisition and schedule codes.
#include "src/mrp/purchasing/schedule_errors.h"

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/mrp/mrp_planning_tables.h"

namespace {

// What detail each code's message takes after the order reference.
enum class ScheduleDetail { none, supplier, product, stock_key, schedule };

// Ties a code to its message key and to the field of the planned record that fills the message's
// second argument.
struct ScheduleErrorEntry {
  int code;
  const char* key;
  ScheduleDetail detail;
};

// The codes repeat the constants of schedule_limits.h, schedule_locks.h and schedule_lookup.h, and
// nothing ties them together at compile time. A code renumbered there must be renumbered here too,
// or it gets another code's message or "unspecified_error".
constexpr ScheduleErrorEntry schedule_error_entries[] = {
    {-1, "pq_user_gone", ScheduleDetail::none},          {-2, "pq_create_fail", ScheduleDetail::none},
    {-3, "pq_supp_missing", ScheduleDetail::supplier},   {-4, "pq_supp_blank", ScheduleDetail::product},
    {-5, "pq_req_value", ScheduleDetail::none},          {-6, "stock_missing", ScheduleDetail::stock_key},
    {-7, "pq_qty_act_lim", ScheduleDetail::none},        {-8, "pq_qty_max_lim", ScheduleDetail::none},
    {-9, "pq_val_act_lim", ScheduleDetail::none},        {-10, "pq_val_max_lim", ScheduleDetail::none},
    {-11, "pq_schedb_miss", ScheduleDetail::schedule},   {-12, "pq_schedh_miss", ScheduleDetail::schedule},
    {-13, "pq_schedd_miss", ScheduleDetail::schedule},   {-14, "pq_sched_locked", ScheduleDetail::schedule},
    {-15, "pq_sched_susp", ScheduleDetail::schedule},    {-16, "pq_sched_expd", ScheduleDetail::schedule},
    {-17, "bad_stock_batch", ScheduleDetail::none},
};

std::string schedule_error_detail(ScheduleDetail detail, const mr_planned_record& planned) {
  switch (detail) {
    case ScheduleDetail::supplier: return field_text(planned.supplier, sizeof planned.supplier);
    case ScheduleDetail::product: return field_text(planned.product, sizeof planned.product);
    case ScheduleDetail::stock_key:
      return field_text(planned.warehouse, sizeof planned.warehouse) + " " +
             field_text(planned.product, sizeof planned.product);
    case ScheduleDetail::schedule: return field_text(planned.schedule_number, sizeof planned.schedule_number);
    case ScheduleDetail::none: break;
  }
  // Codes without a detail still give a string, so the caller passes the same arguments for every
  // code.
  return "";
}

}  // namespace

std::string schedule_error_text(int code, bool popup, const mr_planned_record& planned) {
  // Stands for a code the table does not hold, 0 included.
  const char* key = "unspecified_error";
  ScheduleDetail detail = ScheduleDetail::none;
  // The search runs on after a match, so codes must stay unique: of two equal ones the later would
  // win. Code -13 gives "pq_schedd_miss" with the schedule number.
  for (const ScheduleErrorEntry& entry : schedule_error_entries) {
    if (entry.code == code) {
      key = entry.key;
      detail = entry.detail;
    }
  }
  // Both texts are kept in named strings because their c_str pointers are used by two calls.
  const std::string reference = field_text(planned.order_number, sizeof planned.order_number);
  const std::string further = schedule_error_detail(detail, planned);
  const std::string text = fmsg(key, reference.c_str(), further.c_str(), 0);
  if (popup) fpopmsg(key, reference.c_str(), further.c_str(), 0);
  return text;
}
