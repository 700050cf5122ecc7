// Waiting a while: lock retries of runs without an operator.
#pragma once

// Wait n seconds / n milliseconds (nothing for n <= 0); both return 0.
int sleep_seconds(int n);
int sleep_ms(int n);
