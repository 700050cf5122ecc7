// The despatch of a whole order: every line that can still be despatched at
// its allocated quantity, and the unit cost of each bundle rolled up from its
// components.
#pragma once

struct despatch_run;

// L4000: a local subroutine of the run. The bundles that
// whole_order_bundle_checks found blocked are passed over with their
// components.
void L4000(despatch_run& run);

// The despatch check of each bundle header of the order (its reason shown to
// the operator), made before the whole-order despatch begins: the despatch
// itself shows nothing. The blocked ones go to run.blocked_bundles.
void whole_order_bundle_checks(despatch_run& run);

// The issue question of cost-queue issues (despatch_issue_question), asked
// before the whole-order despatch begins when it will issue stock: the
// despatch itself asks nothing. Each order is asked afresh.
void whole_order_issue_question(despatch_run& run);
