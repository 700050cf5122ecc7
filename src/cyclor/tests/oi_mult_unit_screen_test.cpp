// The multiple-unit screen's quantity prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "tools/fixture.h"

namespace {

// The screen after oi_mult_unit_screen, as the capture of the next wait shows it.
std::string prompt_screen(int back_orders, std::uint32_t mode, const char* back_to_back, int ordered_qty_kept,
                          const std::string& tag) {
  // The process id and the tag keep the key and capture files of parallel runs, and of the calls
  // within one test, apart.
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("mult-unit-" + std::to_string(getpid()) + "-" + tag)).string();
  std::filesystem::create_directories(dir);
  // One key is enough: it answers the poplist, whose wait is what puts the screen into the
  // capture.
  std::ofstream(dir + "/keys.txt") << "<ENTER>\n";
  // The screen session runs in a child process, so its state cannot leak into the next call. The
  // exit code tells what failed: 9 when the session did not start, 8 when the screen did not
  // record its name in mult_unit_names[1].
  EXPECT_EXIT(
      {
        setapp("op", "order_entry", 10);
        std::string error;
        if (!screen_start({dir + "/keys.txt", dir + "/capture.txt"}, error)) _exit(9);
        ophead_rec header{};
        std::strcpy(header.back_to_back, back_to_back);
        order_ctx order{};
        order.header = &header;
        order.back_orders = back_orders;
        order.mode = mode;
        line_ctx line{};
        line.ordered_qty_kept = ordered_qty_kept;
        oi_mult_unit_screen(&order, &line);
        if (line.mult_unit_names[1] == nullptr || std::strcmp(line.mult_unit_names[1], "mult_unit_screen") != 0)
          _exit(8);
        poplist("shown", nullptr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
  // Must come before the directory is removed; the capture file is the only thing the child hands
  // back.
  const std::string capture = fixture::read_file(dir + "/capture.txt");
  std::filesystem::remove_all(dir);
  return capture;
}

}  // namespace

TEST(OiMultUnitScreen, ThePromptFollowsTheOrderAndTheLine) {
  EXPECT_NE(prompt_screen(-1, order_mode::load_orders, "n", 0, "allocated").find("Allocated quantity"),
            std::string::npos);
  const std::string back_to_back = prompt_screen(-1, order_mode::load_orders, "Y", 0, "back-to-back");
  EXPECT_EQ(back_to_back.find("Allocated quantity"), std::string::npos) << back_to_back;
  const std::string kept = prompt_screen(-1, order_mode::load_orders, "n", -1, "kept");
  EXPECT_NE(kept.find("Required quantity"), std::string::npos) << kept;
  // Searches for the bare word, which both "Allocated quantity" and "Required quantity" contain,
  // so neither prompt may appear for an invoice.
  EXPECT_EQ(prompt_screen(0, order_mode::load_invoices, "n", 0, "invoice").find("quantity"), std::string::npos);
}
