// Settings of the stock audit tables that other subsystems rely on.
#pragma once

// 1 when the system key "STAUDITNT" holds exactly "CONVERTED": the stock
// audit rows then have the shorter layout. Read once per run.
int STAuditNTConverted();
