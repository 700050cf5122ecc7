// The quotation run: quotations of one kind ("Q", or "P" on the second set
// of forms with EC trade fields) in the operator's ranges printed with
// their tax, nett and gross values, each rewritten with its legal-paper
// record, all inside one transaction.
#pragma once

// Application "op", program "spool_quotations"; ends the process.
[[noreturn]] void spool_quotations();
