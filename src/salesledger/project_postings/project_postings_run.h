// The project postings run: a project posting interface file posted into
// the project ledger's transactions and period summaries.
#pragma once

// Posts every line of the file (transaction, and the value added to the
// summaries of its project and of every project above it), each line whole
// in one transaction (with project bills of materials, its posting to the
// bill of materials too; a ledger without its "PBPOST" key ends the run
// before its line). -1 when every line was posted: the file is deleted,
// and when the last line lies in the current project period ("PRPERIOD")
// "PRTRANPOST" becomes "YES" and "PRGLRECON" "NO". 0 when a line failed
// (an error line on "pr_sys_form"): the lines posted before it are gone
// from the file, which keeps the failing line and those after it.
int project_postings(const char* file_name);
