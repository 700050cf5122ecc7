// Settings of the stock audit tables.
#include "src/stock/history/stock_audit_settings.h"

#include <cstring>

#include "src/datafile/settings/syskeys.h"
#include "src/datafile/upper_calls.h"

int STAuditNTConverted() {
  static const int converted = std::strcmp(SysKeyValue("STAUDITNT", "10"), "CONVERTED") == 0 ? 1 : 0;
  return converted;
}

namespace {
// The data file layer sizes the stock audit extension tables by the layout.
[[maybe_unused]] const bool stock_audit_converted_registered =
    datafile_upper_calls().stock_audit_converted.provide(STAuditNTConverted);
}  // namespace
