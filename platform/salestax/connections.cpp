// The sales-tax library's connections of a run. The stand-in engine works
// from its rate table in memory and holds no connections to open or close.
#include "platform/salestax/salestax.h"

void ConnectTAXHandles() {}
void DisconnectTAXHandles() {}
