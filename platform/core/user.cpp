// User and device names of the run.
#include "platform/core/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Finds the names of the user and the device for the run, each cut to its fixed width. Each
// function fills its own static buffer, one byte wider than the name for the zero byte, so a later
// call overwrites the text that an earlier call returned.
constexpr int user_width = 8;
constexpr int device_width = 12;
}  // namespace

const char* ch_getuser() {
  static char user[user_width + 1];
  const char* name = std::getenv("CYCLOR_USER");
  if (!name || !*name) {
    const passwd* pw = ::getpwuid(::geteuid());
    name = pw && pw->pw_name ? pw->pw_name : "";
  }
  std::snprintf(user, sizeof user, "%s", name);
  return user;
}

const char* os_account() {
  static char user[user_width + 1];
  const passwd* pw = ::getpwuid(::geteuid());
  std::snprintf(user, sizeof user, "%s", pw && pw->pw_name ? pw->pw_name : "");
  return user;
}

const char* getdev() {
  static char device[device_width + 1];
  const char* name = std::getenv("CYCLOR_DEVICE");
  if (!name || !*name) {
    // ttyname is asked only when standard input is a terminal; a run with redirected input gets an
    // empty device name.
    const char* tty = ::isatty(0) ? ::ttyname(0) : nullptr;
    name = tty ? tty : "";
    if (std::strncmp(name, "/dev/", 5) == 0) name += 5;
  }
  std::snprintf(device, sizeof device, "%s", name);
  return device;
}
