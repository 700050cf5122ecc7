// The dictionary definitions of the route, operation and resource tables.
#include "src/mrp/works_orders/route_tables.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Describes seven works-scheduling tables to the dictionary and opens the resource tables on
// demand. The registrations are namespace-scope objects, so they are made during static
// initialisation, with row sizes and field positions taken from the packed structs in the header.
// ws_resource_tables works apart from them: it turns a file number into a path, opens the table
// once and keeps the result.
const dictionary::Registration wsrouth_definition({
    wsrouth_file, "wsrouth", "wsrouth.m", "WSFILESDD", "Route headers", 'S', sizeof(wsrouth_rec),
    {DICTIONARY_FIELD_CHARS("route_key", 1, wsrouth_rec, route_key),
     DICTIONARY_FIELD("spec_revision", 1, wsrouth_rec, spec_revision),
     DICTIONARY_FIELD("spec_number", 1, wsrouth_rec, spec_number),
     DICTIONARY_FIELD("batch_size", 5, wsrouth_rec, batch_size, 2),
     DICTIONARY_FIELD("batch_mode", 1, wsrouth_rec, batch_mode)},
    {{"wsrouth_key", {"route_key"}, true}},
    {}});

// The unique key is 22 + 3 + 1 = 26 characters; key_end follows it but is no part of it. The
// remaining columns are one block, read by offset.
const dictionary::Registration wsroutd_definition({
    wsroutd_file, "wsroutd", "wsroutd.m", "WSFILESDD", "Route operations", 'S', sizeof(wsroutd_rec),
    {DICTIONARY_FIELD("route_key", 1, wsroutd_rec, route_key), DICTIONARY_FIELD("operation", 1, wsroutd_rec, operation),
     DICTIONARY_FIELD("suffix", 1, wsroutd_rec, suffix), DICTIONARY_FIELD("key_end", 1, wsroutd_rec, key_end),
     DICTIONARY_FIELD("rest", 1, wsroutd_rec, rest)},
    {{"wsroutd_key", {"route_key", "operation", "suffix"}, true}},
    {}});

// Order, operation and suffix are declared as one key string, so a lookup must build it with
// exactly the header's padding.
const dictionary::Registration wswop_definition({
    wswop_file, "wswop", "wswop.m", "WSFILESDD", "Works order operations", 'S', sizeof(wswop_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, wswop_rec, key), DICTIONARY_FIELD("rest", 1, wswop_rec, unused_15)},
    {{"wswop_key", {"key"}, true}},
    {}});

const dictionary::Registration wsmc_definition({
    wsmc_file, "wsmc", "wsmc.m", "WSFILESDD", "Machines", 'S', sizeof(wsmc_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, wsmc_rec, code), DICTIONARY_FIELD("rest", 1, wsmc_rec, rest)},
    {{"wsmc_key", {"code"}, true}},
    {}});

const dictionary::Registration wswc_definition({
    wswc_file, "wswc", "wswc.m", "WSFILESDD", "Work centres", 'S', sizeof(wswc_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, wswc_rec, code), DICTIONARY_FIELD("rest", 1, wswc_rec, rest)},
    {{"wswc_key", {"code"}, true}},
    {}});

const dictionary::Registration wsem_definition({
    wsem_file, "wsem", "wsem.m", "WSFILESDD", "Employees", 'S', sizeof(wsem_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, wsem_rec, code), DICTIONARY_FIELD("rest", 1, wsem_rec, rest)},
    {{"wsem_key", {"code"}, true}},
    {}});

const dictionary::Registration wssk_definition({
    wssk_file, "wssk", "wssk.m", "WSFILESDD", "Skills", 'S', sizeof(wssk_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, wssk_rec, code), DICTIONARY_FIELD("rest", 1, wssk_rec, rest)},
    {{"wssk_key", {"code"}, true}},
    {}});

}  // namespace

// A failed open is kept like a good one, so later calls get the same status back without another
// attempt.
int ws_resource_tables::handle(int file) {
  for (const held& table : tables_)
    if (table.file == file) return table.table.handle();
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  const int status = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  // Callers need test only the sign: status 0 with handle 7 keeps 7, a negative status is kept as
  // it is, and status 0 with handle -1 becomes dbstatus::error.
  tables_.push_back({file, TableHandle(status < 0 ? status : handle < 0 ? dbstatus::error : handle)});
  return tables_.back().table.handle();
}
