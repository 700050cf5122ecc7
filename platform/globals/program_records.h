// Records a program and the main loop exchange: the version record a version
// routine returns, the module record and the command table handed to tmain,
// and the version routines of the framework's own libraries.
#pragma once

#include <cstddef>
#include <cstdint>

struct version_record;
using VersionRoutine = version_record* (*)();

#pragma pack(push, 1)
// One library a program is linked with: its version routine and a number.
struct library_version_entry {
  VersionRoutine version;
  std::int32_t number;
};

// A program's identity as the framework shows it. Fields lie back to back;
// pointers are native width.
struct version_record {
  const char* code;
  const char* description;
  std::int16_t major;
  std::int16_t build;
  char date[9];                             // "dd/mm/yy"
  const library_version_entry* libraries;  // ended by a zero pair
  std::int32_t reserved;                    // always 0
};

// The module record: the version routine and three numbers the framework reads.
struct module_descriptor {
  VersionRoutine version;
  std::int32_t numbers[3];
};
#pragma pack(pop)

static_assert(offsetof(version_record, description) == sizeof(void*));
static_assert(offsetof(version_record, major) == 2 * sizeof(void*));
static_assert(offsetof(version_record, build) == 2 * sizeof(void*) + 2);
static_assert(offsetof(version_record, date) == 2 * sizeof(void*) + 4);
static_assert(offsetof(version_record, libraries) == 2 * sizeof(void*) + 13);
static_assert(offsetof(version_record, reserved) == 3 * sizeof(void*) + 13);
static_assert(sizeof(version_record) == 3 * sizeof(void*) + 17);
static_assert(sizeof(library_version_entry) == sizeof(void*) + 4);
static_assert(sizeof(module_descriptor) == sizeof(void*) + 12);

// A command handler takes the command's one argument and ends the run itself.
using CommandHandler = void (*)(const char* argument);

// One command of a command table ("module:program" and its handler); a table
// ends with an entry whose name is null. A command that takes no argument
// says so, and the main loop refuses one given to it.
struct command_entry {
  const char* name;
  CommandHandler handler;
  bool no_argument = false;
};

// The entry of the named command, or null when the table has no such name.
const command_entry* find_command_entry(const command_entry* table, const char* name);

// The handler of the named command, or null when the table has no such name.
CommandHandler find_command(const command_entry* table, const char* name);

// Version routines of the framework's libraries: sales tax, screen, core and
// shared state. Programs list their addresses in their library table.
version_record* TAX_Version();
version_record* PIVSCR_Version();
version_record* PIVEX_Version();
version_record* DEFS_Version();
