// The charge engine's start-up and shut-down, which programs put around
// their use of it.
#pragma once

// Builds the entity-join maps of the order header and line, the rule cache
// ("CGCACHE" "Y" or "E") and the token caches ("Y"), and starts memory
// tracking ("CGMEMFREE").
void CGInitialise();
// Stops tracking and frees the maps, rule lists and caches, so that a later
// CGInitialise starts afresh.
void CGTerminate();
