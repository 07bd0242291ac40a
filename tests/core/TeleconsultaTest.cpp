/*
 * Presses btTeleconsulta in a console run and compares the whole list of events it leaves. An
 * installed app whose calls all work is started; a missing app, or a failure in one of the calls
 * on the way, leads to the store page instead. The parameterised cases set this up on the
 * DesktopAndroid backend before the press, while the last test installs and uninstalls with
 * console commands.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/android/DesktopAndroid.h"
#include "tests/support/ConsoleHarness.h"

namespace {

const std::string kStorePage =
    "open-url https://store.example.org/store/apps/details?id=org.example.teleconsulta&hl=pt_BR";

// One row of the table: name becomes the suffix of the test's name, and event is what must follow
// leave-full-screen.
struct LaunchCase {
  const char* name;
  bool installed;
  const char* failingCall;  // nullptr: every call works
  const char* event;
};

class Teleconsulta : public testing::TestWithParam<LaunchCase> {};

TEST_P(Teleconsulta, StartsTheAppOrFallsBackToItsStorePage) {
  const auto& c = GetParam();
  ConsoleHarness run;
  if (c.installed) run.backend<android::DesktopAndroid>().install("org.example.teleconsulta");
  if (c.failingCall) run.backend<android::DesktopAndroid>().failCall(c.failingCall);
  ASSERT_EQ(run.script("press btTeleconsulta\n"), 0) << run.err();
  // Comparing the full list also rules out a start and a store page in the same press.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"leave-full-screen", c.event}));
  EXPECT_TRUE(run.logged("I Iphone"));
  EXPECT_EQ(run.backend<android::DesktopAndroid>().liveHandles(), 0)
      << "every Java handle is released";
}

// The rows point into kStorePage's own buffer, which is constant and lives as long as the program.
INSTANTIATE_TEST_SUITE_P(
    Calls, Teleconsulta,
    testing::Values(LaunchCase{"installed", true, nullptr,
                               "start-activity org.example.teleconsulta"},
                    LaunchCase{"missing", false, nullptr, kStorePage.c_str()},
                    LaunchCase{"noPackageManager", true, "getPackageManager", kStorePage.c_str()},
                    LaunchCase{"noIntent", true, "getLaunchIntentForPackage", kStorePage.c_str()},
                    LaunchCase{"startFails", true, "startActivity", kStorePage.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Teleconsulta, InstallAndUninstallFromTheConsole) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("install org.example.teleconsulta\npress btTeleconsulta\n"
                       "uninstall org.example.teleconsulta\npress btTeleconsulta\n"),
            0);
  // Two presses, yet leave-full-screen is expected once, ahead of both results.
  EXPECT_EQ(run.events(),
            (std::vector<std::string>{"leave-full-screen",
                                      "start-activity org.example.teleconsulta", kStorePage}));
}

}  // namespace
