// Which store a company's tables are in, and what a table is called there.
#pragma once

#include <string>

namespace pg {

// The file of the company directory naming the company's PostgreSQL server.
constexpr const char* kServerFile = "postgresql";

// Why a connection string cannot name a company's server: "" when it can;
// else the refusal with its reason, to follow the file's or the option's
// name: it does not read as libpq's keywords and values (or URI), or it
// holds a password, which belongs in libpq's password file and never in
// the company directory nor on a command line.
std::string connection_refusal(const std::string& connection);

// The connection string of the company's server: the first line of the
// file "postgresql" in the company directory. 0 with "" when there is no
// such file (the tables are in the company database); -1 with the reason
// when the file cannot be trusted - a symbolic link, writable by others
// than its owner (it says where every table of the company is) -, cannot
// be read, says nothing, or is refused by connection_refusal.
int company_server(const std::string& company_directory, std::string& connection);

// The name of a table path's table on the server: the dictionary name of the
// definition whose file it is ("ophead.m" is "sop_order_header"), else its
// file name made an identifier ("wk123_4.t" is "wk123_4_t"); "" when it
// cannot be one. The directory does not count: one name is one table.
std::string table_name_of(const std::string& path);

}  // namespace pg
