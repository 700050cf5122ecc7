// User and device names of the run, and the user's group.
#include "platform/core/run/user.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run_overrides.h"
#include "platform/globals/globals.h"

namespace {
constexpr int user_width = 8;
constexpr int device_width = 12;
constexpr std::size_t group_width = 4;  // the width of the group in the security keys

// The login name of the effective user; an account without one (no entry in
// the user database) is named by its number, never left blank. Looked up
// once for each effective user: writers of a row per line (stock history,
// audit rows) ask for it on every row, and the look-up reads the user
// database.
const std::string& account_name() {
  static std::string name;
  static uid_t named = static_cast<uid_t>(-1);
  const uid_t user = ::geteuid();
  if (name.empty() || named != user) {
    const passwd* pw = ::getpwuid(user);
    name = pw && pw->pw_name && *pw->pw_name ? pw->pw_name : std::to_string(user);
    named = user;
  }
  return name;
}

[[noreturn]] void bad_groups_file(const std::string& path, const std::string& why) {
  aborterr(("The user groups file " + path + " " + why + ".").c_str());
}

}  // namespace

const char* ch_getuser() {
  static char user[user_width + 1];
  const char* name = run_override("CYCLOR_USER");
  std::snprintf(user, sizeof user, "%s", name ? name : account_name().c_str());
  return user;
}

const char* os_account() {
  static char user[user_width + 1];
  std::snprintf(user, sizeof user, "%s", account_name().c_str());
  return user;
}

const char* getdev() {
  static char device[device_width + 1];
  const char* name = std::getenv("CYCLOR_DEVICE");
  if (!name || !*name) {
    const char* tty = ::isatty(0) ? ::ttyname(0) : nullptr;
    name = tty ? tty : "";
    if (std::strncmp(name, "/dev/", 5) == 0) name += 5;
  }
  std::snprintf(device, sizeof device, "%s", name);
  return device;
}

namespace {

struct UserGroupLine {
  std::string name, group;
};

// The lines of the company's user groups file, each checked; none when
// there is no file. A file that cannot be read or a bad line ends the run.
std::vector<UserGroupLine> user_group_lines() {
  std::vector<UserGroupLine> lines;
  const std::string path = map_file_path((std::string(Get_mdpath()) + "/usergroups").c_str());
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return lines;  // no file: nobody has a group
  std::ifstream in(path);
  if (!in) bad_groups_file(path, "cannot be read (" + std::string(std::strerror(errno)) + ")");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, code, more;
    if (!(words >> name)) continue;
    if (!(words >> code) || (words >> more) || code.size() > group_width)
      bad_groups_file(path, "has a line " + std::to_string(number) +
                                " that is not \"USER GROUP\" with a group of at most 4 characters");
    // Names count on their first 8 characters, as the user does everywhere.
    lines.push_back({name.substr(0, user_width), code});
  }
  if (in.bad()) bad_groups_file(path, "cannot be read");
  return lines;
}

}  // namespace

void getmurec() {
  char* group = Get_ugroup();
  group[0] = '\0';
  const std::string user = ch_getuser();
  for (const UserGroupLine& line : user_group_lines())
    if (line.name == user) {
      std::snprintf(group, group_width + 1, "%s", line.group.c_str());
      return;
    }
}

std::vector<std::string> system_users() {
  std::vector<std::string> users;
  for (const UserGroupLine& line : user_group_lines())
    if (std::find(users.begin(), users.end(), line.name) == users.end()) users.push_back(line.name);
  return users;
}
