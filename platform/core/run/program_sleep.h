// Waiting for a while, as programs do between retries of a locked row.
#pragma once

// Sleep(milliseconds): waits that long (resuming after signals).
void Sleep(unsigned long milliseconds);
