// Who may use the files and directories a run creates: one rule for all of
// them (logs, spool files, capture files, work and spool directories, table
// files and their lock files, the transaction journals).
//
// A company is set up for several operator accounts when its directory (the
// master data directory) is group-writable and carries the set-group-ID bit.
// What a run creates then belongs to that directory's group, readable and
// writable by the group (files 0660, directories 02770 so that what is made
// in them keeps the group). Otherwise what a run creates is its account's
// alone (files 0600, directories 0700). The modes are set exactly, whatever
// the process's umask. Nothing is ever created through a symbolic link.
// docs/security.md tells a site how to set a company up.
#pragma once

#include <sys/types.h>

#include <string>

namespace file_policy {

struct Sharing {
  bool shared = false;
  gid_t group = 0;  // the company directory's group, when shared
  mode_t file_mode() const { return shared ? 0660 : 0600; }
  mode_t directory_mode() const { return shared ? 02770 : 0700; }
};

// The sharing of the run's company, from its directory as it stands now.
Sharing company_sharing();

// Creates a new file, failing when anything (a symbolic link included)
// already has the name: open's flags (O_RDWR, O_WRONLY, O_APPEND) are added
// to O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC. The file gets the sharing's
// mode and group. The descriptor, or -1 with errno (nothing is left behind).
int create_file(const std::string& path, int flags);

// Opens a file, creating it as create_file does when it is missing; an
// existing file keeps its mode and owner. A symbolic link at the name is
// refused (ELOOP). O_TRUNC in the flags empties an existing file.
int open_or_create(const std::string& path, int flags);

// Makes a directory with the sharing's mode and group when nothing has the
// name. True when a directory is there (made now or before; a directory
// reached through a link is accepted, as an administrator may place one so).
bool make_directory(const std::string& path);

}  // namespace file_policy
