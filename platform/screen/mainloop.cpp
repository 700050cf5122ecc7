// The main loop: command line, screen session and command dispatch.
#include "platform/screen/mainloop.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/program_info.h"
#include "platform/core/run.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"

namespace {

constexpr int usage_status = 2;

void print_usage(const char* program, const command_entry* commands) {
  std::fprintf(stderr, "usage: %s [-d DIR] [-k SCRIPT] [-c CAPTURE] COMMAND [ARGUMENT]\ncommands:\n", program);
  for (const command_entry* c = commands; c && c->name; ++c) std::fprintf(stderr, "  %s\n", c->name);
}

}  // namespace

int tmain(int argc, char** argv, const char* title, [[maybe_unused]] const module_descriptor* module,
          const command_entry* commands) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "program";
  ScreenOptions options;
  std::string data_dir;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string option = argv[i];
    if ((option != "-d" && option != "-k" && option != "-c") || i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s\n", program,
                   i + 1 >= argc && option.size() == 2 ? ("option " + option + " wants a value").c_str()
                                                       : ("unknown option " + option).c_str());
      print_usage(program, commands);
      finish(usage_status);
    }
    const char* value = argv[++i];
    if (option == "-d") data_dir = value;
    if (option == "-k") options.script_path = value;
    if (option == "-c") options.capture_path = value;
  }
  if (i >= argc || argc - i > 2) {
    std::fprintf(stderr, "%s: %s\n", program, i >= argc ? "no command given" : "too many arguments");
    print_usage(program, commands);
    finish(usage_status);
  }
  const CommandHandler handler = find_command(commands, argv[i]);
  if (!handler) {
    std::fprintf(stderr, "%s: unknown command \"%s\"\n", program, argv[i]);
    print_usage(program, commands);
    finish(usage_status);
  }
  if (!data_dir.empty()) {
    if (data_dir.size() >= PATH_TEXT_SIZE) {
      std::fprintf(stderr, "%s: the data directory name is too long\n", program);
      finish(usage_status);
    }
    std::strcpy(Get_mdpath(), data_dir.c_str());
  }
  std::string error;
  if (!screen_start(options, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    finish(usage_status);
  }
  screen_set_title(title);
  setprogname(argv[i]);
  handler(i + 1 < argc ? argv[i + 1] : "");
  finish(0);
}
