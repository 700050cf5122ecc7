// The main loop: command line, screen session and command dispatch.
#include "platform/screen/mainloop.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/company_directory.h"
#include "platform/core/run/program_info.h"
#include "platform/core/run/run.h"
#include "platform/core/run/run_overrides.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/usage.h"

namespace {

// A faulty command line: the fault, the short usage, the usage status.
[[noreturn]] void mainloop_refuse(const char* program, const std::string& fault, const command_entry* commands) {
  // Goes to standard error, so that the fault and usage stay apart from the help text, which is
  // printed on standard output.
  std::fprintf(stderr, "%s: %s\n", program, fault.c_str());
  print_usage(stderr, program, commands, false);
  finish(exit_status::refused);
}

}  // namespace

// Checks the whole command line before the screen starts, so that its faults are printed as plain
// text. The handler runs last, after the title, program name, run overrides and user record are
// set up; when it returns, the run ends with status 0.
int tmain(int argc, char** argv, const char* title, [[maybe_unused]] const module_descriptor* module,
          const command_entry* commands) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "program";
  ScreenOptions options;
  std::string data_dir;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string option = argv[i];
    if (option == "-h" || option == "--help") {
      print_usage(stdout, program, commands, true);
      finish(0);
    }
    if (option != "-d" && option != "-k" && option != "-c") mainloop_refuse(program, "unknown option " + option, commands);
    // The value is the next argument whatever it looks like, even one beginning with a dash. An
    // option given twice keeps its last value.
    if (i + 1 >= argc) mainloop_refuse(program, "option " + option + " wants a value", commands);
    const char* value = argv[++i];
    if (option == "-d") data_dir = value;
    if (option == "-k") options.script_path = value;
    if (option == "-c") options.capture_path = value;
  }
  if (i >= argc) mainloop_refuse(program, "no command given", commands);
  // i stands on the command here, so at most the command and one argument may be left.
  if (argc - i > 2) mainloop_refuse(program, "too many arguments", commands);
  const command_entry* command = find_command_entry(commands, argv[i]);
  if (!command) mainloop_refuse(program, std::string("unknown command \"") + argv[i] + "\"", commands);
  // A missing argument is passed on as an empty text, never as null, and an empty one is accepted
  // by commands that take none.
  const char* argument = i + 1 < argc ? argv[i + 1] : "";
  if (command->no_argument && *argument) mainloop_refuse(program, command->name + std::string(" takes no argument"), commands);
  if (!data_dir.empty()) {
    // The length must stay below PATH_TEXT_SIZE to leave room for the end zero that strcpy writes.
    if (data_dir.size() >= PATH_TEXT_SIZE) {
      std::fprintf(stderr, "%s: the data directory name is too long\n", program);
      finish(exit_status::refused);
    }
    std::strcpy(Get_mdpath(), data_dir.c_str());
  }
  refuse_outside_a_company(program);
  std::string error;
  if (!screen_start(options, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    finish(exit_status::refused);
  }
  screen_set_title(title);
  setprogname(argv[i]);
  note_run_overrides();
  getmurec();
  command->handler(argument);
  finish(0);
}
