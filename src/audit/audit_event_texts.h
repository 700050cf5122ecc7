// The kinds of audit events (single, start of an enclosing event, inside
// one) and the texts that show an event and its values on screens and prints.
#pragma once

struct AuditEventRow;
struct AuditValueRow;

// The event's super audit reference is blank.
int IsSingleEvent(const AuditEventRow* event);
// The start row of an enclosing event: its reference sorts before the super
// reference (which is the reference of its end).
int IsSuperStart(const AuditEventRow* event);
// An event inside an enclosing one: the super reference is not blank and
// the event's own reference sorts after it.
int IsSubEvent(const AuditEventRow* event);
// Whether the event has an audit key row to show: not for the start row of
// an enclosing event, and for a special event only when its description says
// it concerns a row.
int EventHasKey(const AuditEventRow* event);

// What happened, by event code ("Z" is the current row of the enquiry); an
// unknown code shows itself. Valid until the next call.
const char* EventText(const AuditEventRow* event);
// The time in external form (40 characters), empty for a negative time.
void AudTimeText(long time, char* text41);
// The date of a day number, empty for 0.
void AudDateText(long day, char* text9);
// The text of the message ("by" or "in"); empty for the current row "Z".
const char* ByInText(char event_code, const char* message_key);

// Whether a value of the type can be shown: 1-5, 7-11, 51-53, 58 and 59.
int KnownValueType(int type);
// The external text (80 characters) of the value of a value record (value or
// previous value) by the record's column type, with the decimals given (none
// when empty); contract period units show their text. A type that cannot be
// shown gives the text of "unknown_value".
void AudValueText(const char* table_name, const AuditValueRow* value_row, const char* value,
                  const char* decimals, char* text81);
