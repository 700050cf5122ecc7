/*
 * Takes a report from the command line to its finished run. qel_main reads the options into
 * driver_options, sets up the environment, pushes one source, parses it, settles the parameters
 * and checks the inputs; only a compile without errors is prepared and then run. The order
 * matters, because the screen setup decides how errors are shown before a source is opened, and
 * the basic types must exist before parsing. Interrupts merely set a flag in the signal handler,
 * which qel_interrupt_check acts on at points where cleaning up is possible.
 */
#include "src/qel/compile/driver.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/home_path.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen.h"
#include "platform/core/run/company_directory.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/strings.h"
#include "src/qel/compile/block_file.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/parser.h"
#include "src/qel/compile/source.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/variables.h"
#include "src/qel/input/input_read.h"
#include "src/qel/output/output.h"
#include "src/qel/run/builtins.h"
#include "src/qel/run/exec.h"
#include "src/qel/run/report_dump.h"
#include "src/qel/run/run_log.h"
#include "src/qel/state.h"

namespace qel {
namespace {

// What the command line asked for; the defaults hold for options not given. module and application
// serve the messages and the parameter screen, while qel_env_setup sets the process's own module
// and program to fixed names.
struct driver_options {
  bool progress = false;
  bool no_parameters = false;
  bool screen = false;
  bool encrypted = false;
  bool framework = false;
  bool logging = true;
  bool background = false;
  bool check_only = false;
  bool program_given = false;
  const char* module = "rw";
  const char* application = "report_writer";
  const char* block_file = nullptr;
  const char* report = nullptr;
};

struct driver_debug_letter {
  char letter;
  const char* message;
};

// Letters are case-sensitive: P stands for the program tree and p for parameters.
constexpr driver_debug_letter driver_debug_letters[] = {
    {'A', "astar debugging on\n"},   {'D', "data debugging on\n"},
    {'E', "exit debugging on\n"},    {'F', "form debugging on\n"},
    {'H', "heap debugging on\n"},    {'M', "memory debugging on\n"},
    {'O', "output debugging on\n"},  {'P', "program tree debugging on\n"},
    {'Q', "SQL debugging on\n"},     {'S', "symbol table debugging on\n"},
    {'T', "template debugging on\n"}, {'U', "unit debugging on\n"},
    {'Y', "yacc debugging on\n"},    {'e', "evaluator debugging on\n"},
    {'m', "money debugging on\n"},   {'p', "parameter debugging on\n"},
    {'s', "sort debugging on\n"},    {'t', "translator debugging on\n"},
};

int driver_format_override = 0;
// -dP prints the compiled report, -dS the symbol table, once compiled.
bool driver_dump_report = false;
bool driver_dump_symbols = false;

// Reads the RWOVERRIDE row once, before the options. A table that does not open or a row that is
// not read leaves the value at "NO", so the override is off unless the stored text is exactly
// "YES".
void driver_read_override() {
  char row[sizeof(sysdir_rec)] = {};
  const int handle = dbi_open(SYSDIR_TABLE, 0, 0, 1);
  *Geterrcode() = handle;
  // Kept apart from the shared error code, which the close overwrites; the test below must see the
  // result of the open or the read.
  int status = handle;
  if (handle >= 0) {
    status = dbi_read(handle, 1, "RWOVERRIDE", 1, 0, row, static_cast<int>(sizeof row));
    *Geterrcode() = status;
    *Geterrcode() = dbi_close(handle, 0);
  }
  // One byte longer than the column, because a value that fills the column brings no terminator of
  // its own.
  char value[sizeof(sysdir_rec::value) + 1] = "NO";
  if (status >= 0) {
    std::memcpy(value, row + offsetof(sysdir_rec, value), sizeof(sysdir_rec::value));
    value[sizeof(sysdir_rec::value)] = '\0';
    s_rspace(value);
  }
  driver_format_override = std::strcmp(value, "YES") == 0;
}

// The type that a signal handler may write and the main program may read without tearing.
volatile std::sig_atomic_t driver_interrupt_pending = 0;
// Lets qel_interrupt_breaks_reads change the handling only where a handler was installed before.
bool driver_interrupt_caught = false;

// Only what is safe inside a signal handler: the run ends where it checks.
void driver_note_interrupt(int) { driver_interrupt_pending = 1; }

void qel_env_setup(const driver_options& o) {
  // Every run, not only one with a screen: an interrupted run must not
  // leave its temporary files behind.
  qel_catch_interrupt();
  if (!*HomePath()) qel_fatal(1, "environment variable %s - not set", "VIVARUZIV");
  if (o.framework) {
    // Started by the framework: its paths and formats stand; only the
    // module and program become the report tool's.
    std::snprintf(Get_module(), 10, "%s", "rw");
    std::snprintf(Getc_appid(), 21, "%.20s", "report_writer");
  } else {
    setapp("rw", "report_writer", 0);
  }
  if (o.screen) {
    // Has to be set before driver_choose_source runs, which refuses standard input as the source
    // when errors go to popups.
    state().errors_in_popups = 1;
    blkscn();
    header("2.10.1.1", "", "", "");
  }
}

// The value of an option that takes one; none left is the usage error.
const char* driver_option_value(int argc, char** argv, int& next) {
  if (next + 1 >= argc) return nullptr;
  // Leaves next on the value, and the option loop's own step then passes it. With "-m gl sales",
  // next goes from 1 to 2 here and the loop goes on at 3 with the report name.
  return argv[++next];
}

void driver_choose_source(const driver_options& o) {
  // The text of -e was pushed while the options were read. Past this line o.report is set, since
  // qel_main refuses a command line that has neither.
  if (o.program_given) return;
  if (o.block_file) {
    block_handle* block = block_open(o.block_file, o.report, 1, o.encrypted);
    if (!block) qel_fatal(1, "cannot open report block file \"%s-%s\"", o.block_file, o.report);
    src_push_block(block, o.report);
    return;
  }
  // A lone "-" gets this far as a report name because the option loop stops at it.
  if (std::strcmp(o.report, "-") == 0) {
    if (state().errors_in_popups) qel_fatal(1, "cannot take input from stdin with -s option set");
    src_push_file(stdin, "<stdin>");
    return;
  }
  std::FILE* file = topen(o.report, "r", 0);
  if (!file) qel_fatal(1, "cannot open report file \"%s\"", o.report);
  src_push_file(file, o.report);
}

// The run's settings, and the variables with their holders and initial
// values.
void driver_prepare(const driver_options& o) {
  run_flags& flags = run_settings();
  flags.operator_present = o.screen;
  flags.progress = o.progress;
  flags.logging = o.logging;
  // Only a program given with -e has no report name.
  flags.report_name = o.report ? o.report : "<argument>";
  set_message_application(o.module, o.application);
  vars_init();
}

// A run or syntax check that went through: releasing the symbol table
// tells of the names the report never used.
[[noreturn]] void driver_done() {
  sym_release();
  qel_exit(0);
}

// Runs the prepared program: the start of the run in the system log, the
// inputs and outputs, the statements, and the end.
[[noreturn]] void driver_run(const compiled_report& report) {
  const run_flags& flags = run_settings();
  inputs_compile();
  output_setup(report.outputs);
  // Written after the inputs and outputs are set up, so a run that ends during that setup logs no
  // start.
  if (flags.logging) start_log(flags.report_name);
  progress("Execution", "start");
  exec_stmt(report.program, -1);
  output_finish();
  progress("Execution", "done");
  if (flags.logging) end_log(flags.report_name);
  driver_done();
}

}  // namespace

int format_override() { return driver_format_override; }

void qel_catch_interrupt(bool breaking_reads) {
  struct sigaction action {};
  action.sa_handler = driver_note_interrupt;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART a read that was waiting resumes after the handler returns; without it the read
  // fails with EINTR, and its caller gets the chance to check the flag.
  action.sa_flags = breaking_reads ? 0 : SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  driver_interrupt_caught = true;
}

void qel_interrupt_breaks_reads(bool on) {
  if (driver_interrupt_caught) qel_catch_interrupt(on);
}

void qel_on_interrupt() {
  // Ignored first, so that a second interrupt cannot break into the cleanup.
  std::signal(SIGINT, SIG_IGN);
  cleanup();
  std::fputs("\nInterrupted ...\n", stderr);
  finish(1);
}

void qel_interrupt_check() {
  if (driver_interrupt_pending) qel_on_interrupt();
}

void print_usage() {
  static const char* const lines[] = {
      "usage: qel [options] reportname [parameter=value...]\n",
      "Options are:\n",
      "-h\t\tprints this message\n",
      "-x\t\tencrypted source\n",
      "-p\t\tprogress reporting\n",
      "-n\t\tno parameters (use defaults)\n",
      "-w\t\twarn about string overflow\n",
      "-s\t\tscreen handling\n",
      "-b\t\tbackground\n",
      "-c\t\tsyntax check only\n",
      "-e 'program'\tprogram on argument line\n",
      "-l\t\tsuppress logging\n",
      "-m module\tmodule name\n",
      "-a application\tapplication name\n",
      "-i blockfile\tblock file holding source\n",
  };
  for (const char* line : lines) std::fputs(line, stderr);
}

// Takes the letters written together, as in -dPS. Each gets its message on stderr, P and S also
// switch on a dump made after compiling, and an unknown letter is told without stopping the rest.
void set_debug_flags(const char* letters) {
  for (; *letters; ++letters) {
    const char* message = nullptr;
    for (const driver_debug_letter& d : driver_debug_letters) {
      if (d.letter == *letters) message = d.message;
    }
    if (*letters == 'P') driver_dump_report = true;
    if (*letters == 'S') driver_dump_symbols = true;
    if (message) std::fputs(message, stderr);
    else std::fprintf(stderr, "unknown debug option %c\n", *letters);
  }
}

namespace {

// A command line that names no report (or leaves an option without its
// value) shows the usage and fails: nothing was run.
int usage_refused() {
  print_usage();
  return 1;
}

}  // namespace

// The option loop leaves next at the first argument that is no option. That one is the report name
// unless it holds "=", and whatever follows is passed on as parameter values.
int qel_main(int argc, char** argv) {
  driver_read_override();
  driver_options o;
  int next = 1;
  for (; next < argc; ++next) {
    const char* arg = argv[next];
    if (arg[0] != '-' || arg[1] == '\0') break;
    switch (arg[1]) {
      case 'E': {
        // The text after -E names an environment variable; the framework is taken to be the caller
        // only when that variable holds "qel".
        const char* mode = std::getenv(arg + 2);
        if (mode && std::strcmp(mode, "qel") == 0) o.framework = true;
        break;
      }
      case 'a':
        if (!(o.application = driver_option_value(argc, argv, next))) return usage_refused();
        break;
      case 'b': o.background = true; break;
      case 'c': o.check_only = true; break;
      case 'd': set_debug_flags(arg + 2); break;
      case 'e': {
        if (o.program_given) qel_fatal(1, "only one -e option allowed");
        const char* program = driver_option_value(argc, argv, next);
        if (!program) return usage_refused();
        src_push_string(program, "<argument>");
        o.program_given = true;
        break;
      }
      case 'h': print_usage(); return 0;
      case 'i':
        if (!(o.block_file = driver_option_value(argc, argv, next))) return usage_refused();
        break;
      case 'l': o.logging = false; break;
      case 'm':
        if (!(o.module = driver_option_value(argc, argv, next))) return usage_refused();
        break;
      case 'n': o.no_parameters = true; break;
      case 'p': o.progress = true; break;
      case 's': o.screen = true; break;
      case 'w': state().warn_overflow = 1; break;
      case 'x': o.encrypted = true; break;
      default: qel_fatal(1, "unknown option %s", arg);
    }
  }
  // An argument with "=" is a parameter value, so "-e program a=1" leaves next on a=1, while "a=1"
  // alone names no report and shows the usage.
  if (next < argc && !std::strchr(argv[next], '=')) {
    if (o.program_given) qel_fatal(1, "cannot give reportname and -e option together");
    o.report = argv[next++];
  } else if (!o.program_given) {
    return usage_refused();
  }
  if (o.background && o.progress) qel_fatal(1, "cannot have progress reports in the background");
  refuse_outside_a_company("qel");
  // An empty value, as from -m "", falls back to the default module.
  if (!*o.module) o.module = "rw";
  qel_env_setup(o);
  add_include_dir(".");
  driver_choose_source(o);
  value_heap_init();
  basic_types_setup();
  const int parsed = qel_parse();
  // Comes before the parse result is looked at, so an interrupted parse ends as an interrupt and
  // not as a syntax error.
  qel_interrupt_check();
  if (parsed != 0) {
    comp_error("syntax error");
    qel_exit(1);
  }
  // Values from the command line are taken before the prompt; next already stands past the report
  // name.
  params_from_args(argc - next, argv + next);
  parameter_screen screen;
  screen.module = o.module;
  screen.application = o.application;
  params_prompt(o.no_parameters, stdin, stdout, o.screen ? &screen : nullptr);
  compiled_report report;
  qel_compiled_report(report);
  inputs_check(report.inputs);
  if (driver_dump_report) report_dump(stdout, report);
  // Taken after the parameters and the input check, so that errors counted in either also keep the
  // report from running.
  const int errors = state().error_count;
  if (errors == 0) {
    // A report with errors never goes to the background; its error total is still printed in the
    // foreground.
    if (o.background) bi_background();
    // Before the syntax check ends, so that the symbol dump shows the
    // values the variables start with.
    driver_prepare(o);
  }
  // Made even after errors, though driver_prepare has not run then and the variables have not been
  // given their starting values.
  if (driver_dump_symbols) symbol_dump(stderr);
  if (errors != 0) {
    std::printf("** %d error(s) in all\n", errors);
    std::fflush(stdout);
    qel_exit(1);
  }
  // A syntax check stops only here, after the variables were set up but before inputs are compiled
  // or outputs opened.
  if (o.check_only) driver_done();
  driver_run(report);
}

}  // namespace qel
