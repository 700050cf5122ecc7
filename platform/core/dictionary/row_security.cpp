// Row security: the rules of the tables, the last read of a ruled table and
// the check that judges it.
#include "platform/core/dictionary/row_security.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/core/storage/storage_handle.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"

namespace {

std::map<std::string, RowSecurityRule, std::less<>>& rules() {
  static std::map<std::string, RowSecurityRule, std::less<>> table;
  return table;
}

// The last read of a table with a rule: its handle, table file and row (0
// when the read found nothing).
struct LastRead {
  int handle = -1;
  std::string path;
  std::int64_t seq = 0;
} last;

// The handle when it is still open on the table it was noted for.
storage::Handle* noted_handle() {
  const int kept = *Geterrcode();
  storage::Handle* h = storage::handle_of(last.handle);
  *Geterrcode() = kept;
  return h && h->path == last.path ? h : nullptr;
}

bool security_on() {
  static const bool on = std::strcmp(syskey("SECURITY", syskey_quiet, nullptr, nullptr), "YES") == 0;
  return on;
}

}  // namespace

void row_security_rule(const char* dictionary_name, RowSecurityRule rule) { rules()[dictionary_name] = rule; }

void row_security_note(int handle, int status) {
  if (rules().empty()) return;
  const int kept = *Geterrcode();
  storage::Handle* h = storage::handle_of(handle);
  *Geterrcode() = kept;
  if (!h || !rules().contains(h->table->layout().dictionary_name)) return;
  last = {handle, h->path, status >= 0 ? h->current : 0};
}

int SecAccessCode(int, int) {
  if (!security_on() || last.seq == 0) return 1;
  storage::Handle* h = noted_handle();
  if (!h) return 0;
  const RowSecurityRule rule = rules().find(h->table->layout().dictionary_name)->second;
  if (!rule) return 1;
  storage::FoundRow row;
  if (h->table->find_seq(last.seq, row) != 0) return 0;
  return rule(row.row.data(), static_cast<int>(row.row.size())) != 0;
}
