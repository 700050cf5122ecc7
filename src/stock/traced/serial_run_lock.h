// The serial-number run lock "STSNLOCK": the process-wide guard of the
// check and the write of a serial-numbered queue record in transaction mode.
// The row holds "%05.5d %-8.8s%-12.12s" of the process number (its last five
// digits, so the columns stay fixed), the user and the device while held,
// blanks while free. A run that ends before releasing it frees it through
// the finish callback; a run that crashed leaves it held until the value of
// "STSNLOCK" is blanked by hand (see docs/traced-stock.md).
#pragma once

// Takes (1) the lock and registers its release at the end of the run, or
// releases it (0) and removes that registration. 1 held or released, 0 when
// it could not be taken.
int SerialRunLock(int take);
// Each in a discrete transaction of its own: waits 5 seconds between tries
// while another process holds the lock (6 seconds on its row to release).
int TakeSerialRunLock();
void ReleaseSerialRunLock();
// The holder text this process writes into the row.
const char* SerialLockHolder();
