// Special audit events: whether an event is switched on in "ceaucts.m",
// kept for the run once asked.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Answers whether a special audit event is switched on and with which control row. SpecialEventOn
// looks in a map first and calls read_event only on a miss, so a code is read from its table once
// until SpecialEventsFinish empties the map. Off answers are kept as well, so a change to the
// table shows only after that call. SpecialEventDesc stands apart and fills a description from
// message texts.
constexpr int kSpecialEventFile = 184;  // ceaucts.m
constexpr int kCodeWidth = 10;

struct SpecialEvent {
  bool on = false;
  AuditControlRow control{};
};

std::map<std::string, SpecialEvent>& cache() {
  static std::map<std::string, SpecialEvent> events;
  return events;
}

// The event as "ceaucts.m" holds it. Only "OPCREDOVER" has a table.
SpecialEvent read_event(const std::string& code) {
  SpecialEvent event;
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(kSpecialEventFile)) + 1, '\0');
  char key[121] = {};
  // The key is the code padded with blanks to ten characters: "ABC" is looked up as "ABC" and
  // seven blanks.
  std::snprintf(key, sizeof key, "%-*.*s", kCodeWidth, kCodeWidth, code.c_str());
  // The caller may still need the status of its own operation, so this lookup puts it back.
  const int status = *Geterrcode();
  // A table that cannot be read says nothing of the event: the run ends
  // rather than keep it off and leave its audit rows unwritten.
  const bool found =
      file_row_or_stop(FileRead(kSpecialEventFile, 1, "D", 1, key, 0, row.data(), 0), FileName(kSpecialEventFile));
  *Geterrcode() = status;
  // Offsets 11, 13 and 34 are the level, column and notes type of "ceaucts.m" as audit_tables.cpp
  // defines them; they must change together.
  if (!found || row[11] == 'N') return event;
  const char level = row[11];
  std::string column = field_text(row.data() + 13, 20);
  const std::string notes = field_text(row.data() + 34, 3);
  std::string table;
  event.control.column = -1;
  if (code == "OPCREDOVER") {
    table = "sop_order_header";
    if (level == 'C') {
      DbTable* description = DescribeTable(table.c_str(), "SpecialEventOn");
      int index = -1;
      // An unknown column leaves the event off, and since that answer is kept, the message comes
      // once per code.
      const bool known = FindColumn(description, column.c_str(), nullptr, &index) != 0;
      db_undescribe(description);
      if (!known) {
        datafile_tell("audit_unknown_column", {code, column});
        return event;
      }
      event.control.column = index;
    }
  }
  if (column.empty()) column = "ALL";
  AuditControlKey(event.control.key, table.c_str(), column.c_str());
  // Only slot 0 carries the event's level and notes type; the copied lengths 2 and 4 include the
  // terminator.
  for (auto& slot : event.control.level) std::memcpy(slot, "N", 2);
  for (auto& slot : event.control.notes) std::memcpy(slot, "   ", 4);
  event.control.level[0][0] = level;
  std::snprintf(event.control.notes[0], 4, "%-3.3s", notes.c_str());
  event.on = true;
  return event;
}

}  // namespace

int SpecialEventOn(const char* event_code, AuditControlRow* control) {
  // Codes that agree in their first ten characters share one answer.
  const std::string code(event_code, strnlen(event_code, kCodeWidth));
  auto found = cache().find(code);
  if (found == cache().end()) found = cache().emplace(code, read_event(code)).first;
  if (!found->second.on) return 0;
  if (control) *control = found->second.control;
  return 1;
}

void SpecialEventsFinish() { cache().clear(); }

void SpecialEventDesc(const char* event_name, SpecialEventDescription* description) {
  *description = SpecialEventDescription{};
  const std::string name = field_text(event_name, kCodeWidth);
  if (name == "OPCREDOVER") return;
  constexpr const char* kTable = "sop_order_header";
  std::snprintf(description->description, sizeof description->description, "%s",
                fmsg(("auddesc_" + name).c_str(), kTable, 0));
  std::snprintf(description->table_name, sizeof description->table_name, "%s", kTable);
  std::memcpy(description->flag, "N", 2);
  std::memcpy(description->concerns_row, "Y", 2);
}
