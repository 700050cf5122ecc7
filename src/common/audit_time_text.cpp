// The time text of audit rows.
#include "src/common/audit_time_text.h"

#include "platform/core/values/times.h"

void AuditTimeText(char* destination, int with_separators) {
  numtim(destination, systimn(eff_time(nullptr)), with_separators ? ":9y" : "9y");
}
