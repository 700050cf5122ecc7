// Waiting a number of seconds or milliseconds.
#include "src/datafile/sleeping.h"

#include <chrono>
#include <thread>

int sleep_seconds(int n) {
  if (n > 0) std::this_thread::sleep_for(std::chrono::seconds(n));
  return 0;
}

int sleep_ms(int n) {
  if (n > 0) std::this_thread::sleep_for(std::chrono::milliseconds(n));
  return 0;
}
