// Settings of the stock audit tables.
#include "src/stock/history/stock_audit_settings.h"

#include <cstring>

#include "src/datafile/settings/syskeys.h"

int STAuditNTConverted() {
  static const int converted = std::strcmp(SysKeyValue("STAUDITNT", "10"), "CONVERTED") == 0 ? 1 : 0;
  return converted;
}
