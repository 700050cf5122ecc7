// The charge engine around a program that calculates discounts without an
// entry program's start and end (the order load).
#pragma once

// With the charge project (DA0514) installed: starts the engine
// (CGInitialise) and has the run's end, however the run ends, shut it down
// (CGTerminate), freeing its entity-join maps, rule lists and caches.
// Without the project it does nothing.
void discount_engine_for_run();
