// Opening the vote entries table of the current company.
#pragma once

#include <string>

// The path of vlbatch.m in the directory ("NLFILESDD").
std::string vl_batch_table_path(const std::string& nl_directory);
// Opens vlbatch.m in the mode, waiting while another user holds the whole
// table ("vote_filelocked" at a terminal, a bounded wait without one); with
// create, a missing table is created first. The handle, or a negative status.
int vl_batch_table_open(const std::string& nl_directory, int mode, bool create);
