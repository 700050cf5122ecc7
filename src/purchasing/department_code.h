// Which of the three purchase analysis codes holds the department.
#pragma once

// 0, 1 or 2 from system record "PODEPTCODE" less one; -1 when the record is
// missing, blank or outside 1 to 3. Read at the first call and kept.
int po_dept_code_index();
