// The start of a program that works in a company: the working directory is
// the company's, whose sysdir.m holds its system keys.
#pragma once

// Returns when the working directory's sysdir.m opens and reads. Else the
// run ends with exit_status::failed and standard error says why, naming the
// program: "cannot open sysdir.m: run from the company directory (the one
// that holds company.db)" where no company is there, the storage's reason
// (a damaged table, a full disk) where one is. Nothing is made or written
// either way.
void refuse_outside_a_company(const char* program);
