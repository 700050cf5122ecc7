// The answer of a look-up in the asset tables that must tell a table that
// could not be read from a row that is not there.
#pragma once

// found: the row is there; absent: no such row (-2 missing, -4 end of
// file); failed: the table could not be read, the status code says why.
enum class FaLookUp { found, absent, failed };
