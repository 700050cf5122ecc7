// Kinds of audit events and the texts that show them.
#include "src/audit/audit_event_texts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Classifies audit events and turns their codes, times, dates and values into display text. The
// kind of an event follows from comparing its own reference with its super reference, and
// EventHasKey and EventText build on that result. Converters with an output argument write into
// the caller's buffer, while EventText returns a static one that lasts until its next call.
constexpr int kTextWidth = 80;

// Reads at most 12 characters, so a field without a closing NUL is handled too. The array
// parameter makes the compiler refuse a field of another size.
std::string reference(const char (&field)[13]) { return std::string(field, strnlen(field, 12)); }

bool super_blank(const AuditEventRow* event) { return _scomp(reference(event->super_audit_ref).c_str(), "") == 0; }

// Negative when the event's own reference sorts first. Reference 100 with super reference 105 is a
// start; reference 103 with super reference 100 is a sub event. Equal references are neither.
int compare_to_super(const AuditEventRow* event) {
  return _scomp(reference(event->audit_reference).c_str(), reference(event->super_audit_ref).c_str());
}

}  // namespace

int IsSingleEvent(const AuditEventRow* event) { return super_blank(event) ? 1 : 0; }

int IsSuperStart(const AuditEventRow* event) { return !super_blank(event) && compare_to_super(event) < 0 ? 1 : 0; }

int IsSubEvent(const AuditEventRow* event) { return !super_blank(event) && compare_to_super(event) > 0 ? 1 : 0; }

int EventHasKey(const AuditEventRow* event) {
  if (IsSuperStart(event)) return 0;
  if (event->audit_event != 'S') return 1;
  // Cleared first, so a description that is not filled in gives 0.
  SpecialEventDescription description{};
  SpecialEventDesc(event->event_code, &description);
  return description.concerns_row[0] == 'Y' ? 1 : 0;
}

const char* EventText(const AuditEventRow* event) {
  static char text[kTextWidth + 1];
  switch (event->audit_event) {
    case 'A': std::snprintf(text, sizeof text, "%s", fmsg("event_add", 0)); break;
    case 'B':
      std::snprintf(text, sizeof text, "%s",
                    fmsg(IsSuperStart(event) ? "event_batch_delete_s" : "event_batch_delete", 0));
      break;
    case 'C': std::snprintf(text, sizeof text, "%s", fmsg("event_change", 0)); break;
    case 'D': std::snprintf(text, sizeof text, "%s", fmsg("event_delete", 0)); break;
    case 'S':
      // A special event shows its own code; the precision stops the read within the field even
      // without a NUL.
      std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof event->event_code - 1), event->event_code);
      break;
    case 'Z': std::snprintf(text, sizeof text, "%s", fmsg("event_current", 0)); break;
    // An unknown event letter is shown as it is.
    default: std::snprintf(text, sizeof text, "%c", event->audit_event); break;
  }
  return text;
}

void AudTimeText(long time, char* text41) {
  text41[0] = '\0';
  // Only negative times give an empty text; 0 is converted like other times.
  if (time < 0) return;
  const auto value = static_cast<std::int32_t>(time);
  DbValToExternal(text41, &value, dbtype::time, 0, 0, "", 40, 0);
}

void AudDateText(long day, char* text9) {
  text9[0] = '\0';
  // Day 0 means no date. Negative days do reach datconv, so callers that want them blank must test
  // first, as the key values do.
  if (day != 0) datconv(text9, day);
}

const char* ByInText(char event_code, const char* message_key) {
  return event_code == 'Z' ? "" : fmsg(message_key, 0);
}

int KnownValueType(int type) {
  // The gaps matter: 6, 12 to 50 and 54 to 57 are not known types.
  return (type >= 1 && type <= 5) || (type >= 7 && type <= 11) || (type >= 51 && type <= 53) || type == 58 ||
                 type == 59
             ? 1
             : 0;
}

void AudValueText(const char* table_name, const AuditValueRow* value_row, const char* value,
                  const char* decimals, char* text81) {
  const int type = value_row->column_type;
  // For an unknown type the value is withheld and a null pointer passed instead, so its bytes are
  // not read as a type they may not have. text81 must hold 80 characters and the NUL.
  DbValToExternal(text81, KnownValueType(type) ? value : nullptr, type,
                  RBUnitColumn(table_name, value_row->column_name), kTextWidth, decimals, kTextWidth, 1);
}
