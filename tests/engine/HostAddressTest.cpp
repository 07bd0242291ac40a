/*
 * Runs one table of hosts through isLoopbackHost and isPublicHost and checks both answers for each
 * row. A host may be this machine, public or neither, and neither takes in private and reserved
 * ranges, bare names and malformed addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/HostAddress.h"

namespace {

struct Case {
  std::string host;
  bool loopback;
  bool isPublic;
};

TEST(HostAddress, TellsThisMachineAndPrivateNetworksFromTheInternet) {
  const std::vector<Case> cases = {
      {"127.0.0.1", true, false},
      {"127.8.9.10", true, false},
      {"127.1", true, false},
      {"2130706433", true, false},
      {"0x7f.0.0.1", true, false},
      {"0X7F000001", true, false},
      {"0177.0.0.1", true, false},
      {"127.0.0.1.", true, false},
      {"0.0.0.0", true, false},
      {"localhost", true, false},
      {"LocalHost.", true, false},
      {"fala.localhost", true, false},
      {"::1", true, false},
      {"::", true, false},
      {"::ffff:127.0.0.1", true, false},
      {"10.1.2.3", false, false},
      {"172.16.0.1", false, false},
      {"172.31.255.255", false, false},
      {"192.168.1.1", false, false},
      {"169.254.169.254", false, false},
      {"100.64.0.1", false, false},
      {"192.0.0.8", false, false},
      {"198.18.0.1", false, false},
      {"224.0.0.1", false, false},
      {"255.255.255.255", false, false},
      {"fe80::1", false, false},
      {"fc00::1", false, false},
      {"fd12:3456::1", false, false},
      {"ff02::1", false, false},
      {"::ffff:10.0.0.1", false, false},
      {"64:ff9b::a00:1", false, false},
      {"impressora.local", false, false},
      {"intranet", false, false},
      {"", false, false},
      {"%31%32%37.0.0.1", false, false},
      {"1.2.3.4.5", false, false},
      {"exemplo.0x10", false, false},
      {"4294967296", false, false},
      {"example.org", false, true},
      {"Example.ORG.", false, true},
      {"store.example.org", false, true},
      {"172.15.255.255", false, true},
      {"172.32.0.1", false, true},
      {"93.184.216.34", false, true},
      {"8.8.8.8", false, true},
      {"2001:4860::8888", false, true},
      {"::ffff:93.184.216.34", false, true},
      {"localhost.example.org", false, true},
  };
  for (const auto& c : cases) {
    // EXPECT and not ASSERT, so one wrong row does not hide those after it.
    EXPECT_EQ(engine::isLoopbackHost(c.host), c.loopback) << c.host;
    EXPECT_EQ(engine::isPublicHost(c.host), c.isPublic) << c.host;
  }
}

}  // namespace
