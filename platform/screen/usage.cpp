// The usage text of a program on the main loop.
#include "platform/screen/usage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"

namespace {

// Prints how to run a program, then its command table in two passes, the first measuring the
// longest name and the second printing. The run ends with the option and settings texts or with a
// hint at --help. Each description is a message of the command's own module, so the current
// application is switched for the look-up and put back before the next command.
constexpr const char* options_text =
    "Options:\n"
    "  -d DIR      the master data directory (default $CYCLOR_MDPATH, else .)\n"
    "  -k SCRIPT   read the operator's keys from a keystroke script instead of the\n"
    "              terminal\n"
    "  -c CAPTURE  write every screen the run waits on to this file\n"
    "  -h, --help  show this text\n";

constexpr const char* settings_text =
    "Settings (environment variables):\n"
    "  CYCLOR_MDPATH     the master data directory (default .)\n"
    "  CYCLOR_WDPATH     the work data directory (default the master data directory)\n"
    "  CYCLOR_COMPANY    the company code\n"
    "  CYCLOR_SPOOLDIR   where spool files go (default <master data dir>/spool)\n"
    "  CYCLOR_USER       the signed-on user in a test company (otherwise always\n"
    "                    the login name)\n"
    "  CYCLOR_DEVICE     the signed-on device (default the terminal)\n"
    "  CYCLOR_NOW        \"YYYY-MM-DD hh:mm:ss\": fixes the run's date and time in\n"
    "                    a test company\n"
    "  CYCLOR_RESOURCES  the message, form and print-form folder (default the\n"
    "                    source tree's resources/)\n"
    "  CYCLOR_LOCKWAIT   seconds a run without operator waits for a row another\n"
    "                    user holds (default 30)\n"
    "A test company (system key TESTCOMPANY \"YES\") lets CYCLOR_USER and\n"
    "CYCLOR_NOW act; the system log notes each use.\n"
    "Feature items: <master data dir>/features, one item (\"DA0263\") a line.\n"
    "User groups: <master data dir>/usergroups, one \"USER GROUP\" a line.\n";

// The text of message "command_<program>" of the command's module, "" when
// there is none. The current application is left as it was.
std::string command_description(const char* command) {
  // A name without a colon has no module to ask, so it returns before the current application is
  // touched.
  const char* colon = std::strchr(command, ':');
  if (!colon) return "";
  const std::string module(command, colon), program(colon + 1);
  // Copied into strings before setapp changes the current application, so that the restore below
  // works from the old values.
  const std::string saved_module = Get_module(), saved_program = Getc_appid();
  const int saved_n = *Get_setapp_n();
  setapp(module.c_str(), program.c_str(), 0);
  // For "stock:list" the module is "stock", the program "list" and the key "command_list".
  const std::string key = "command_" + program;
  // The text is held in a string of its own before the application is switched back.
  std::string text = message_exists(key.c_str()) ? fmsg(key.c_str(), 0) : "";
  setapp(saved_module.c_str(), saved_program.c_str(), saved_n);
  return text;
}

}  // namespace

void print_usage(std::FILE* out, const char* program, const command_entry* commands, bool full) {
  std::fprintf(out,
               "usage: %s [-d DIR] [-k SCRIPT] [-c CAPTURE] COMMAND [ARGUMENT]\n"
               "Run it from the company directory (the one that holds company.db).\n\nCommands:\n",
               program);
  std::size_t width = 0;
  // The table ends at the entry whose name is null; a null table lists no commands.
  for (const command_entry* c = commands; c && c->name; ++c) width = std::max(width, std::strlen(c->name));
  for (const command_entry* c = commands; c && c->name; ++c) {
    const std::string description = command_description(c->name);
    // Without a description the name is printed unpadded, leaving no trailing blanks. Otherwise it
    // is padded to the longest name: with a width of 10, a name of 4 gets 6 blanks and then the 2
    // of the gap.
    if (description.empty())
      std::fprintf(out, "  %s\n", c->name);
    else
      std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), c->name, description.c_str());
  }
  if (full)
    std::fprintf(out, "\n%s\n%s", options_text, settings_text);
  else
    std::fprintf(out, "\n\"%s --help\" shows the options and settings.\n", program);
}
