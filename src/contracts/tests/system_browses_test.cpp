// The look-ups of an installed system: by its number, or by the serial
// number of one of its components, chosen from a menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "src/contracts/browses/system_browses.h"
#include "tools/run_company.h"

namespace {

// Runs system_browse_choose with scripted keys on a small company and compares its answer, the
// system number it copies out and the captured screen text. The components are crossed with the
// systems: SER-A comes first by model but belongs to S2, so a serial look-up that simply took the
// first system would give S1 and fail. Each case builds its own company, because the keys are
// handed over when the company is made.
constexpr const char* system_rows = R"(
system RBFILESDD "rb/"
table rbinsys.m
row
  system_number "S1"
  description "Boiler house"
  location "CUST01"
row
  system_number "S2"
  description "Print room"
  location "CUST02"
table rbincom.m
row
  system_number "S2"
  component_number "K1"
  model_number "M1"
  serial_number "SER-A"
  description "Copier"
row
  system_number "S1"
  component_number "K1"
  model_number "M2"
  serial_number "SER-B"
  description "Pump"
)";

}  // namespace

TEST(SystemBrowses, SystemChosenByNumberOrByAComponentsSerial) {
  struct Case {
    const char* name;
    const char* keys;
    bool chosen;
    const char* system;
    const char* shown;
  };
  const Case cases[] = {
      {"by number, second system", "<F9>\n<DOWN>\n<F9>\n", true, "S2        ", "Print room"},
      {"by serial: M1 SER-A belongs to S2", "<DOWN>\n<F9>\n<F9>\n", true, "S2        ", "SER-A"},
      {"by serial: M2 SER-B belongs to S1", "<DOWN>\n<F9>\n<DOWN>\n<F9>\n", true, "S1        ", "Pump"},
      {"the window left with F1", "<F9>\n<F1>\n", false, "", "Boiler house"},
      {"the menu left with F1", "<F1>\n", false, "", "Browse by Serial Number"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(system_rows, std::string("system_browses_") + std::to_string(&t - cases), {},
                                t.keys);
    ScopedApp app("op", "order_entry");
    // Room for ten characters and the terminator: a chosen number comes back filled with blanks to
    // ten. It starts empty, so the F1 cases also show that leaving without a choice copies
    // nothing.
    char system[11] = "";
    EXPECT_EQ(system_browse_choose(system), t.chosen);
    EXPECT_STREQ(system, t.system);
    const std::string capture = company.capture();
    EXPECT_NE(capture.find(t.shown), std::string::npos) << capture;
  }
}
