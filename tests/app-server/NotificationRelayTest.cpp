/*
 * Runs a relay on the loopback address over a temporary content folder and posts forms to it,
 * checking status and body, the content identity in its health answer, and the refusal to
 * construct without the answer's text.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ContentIdentity.h"
#include "NotificationRelay.h"
#include "tests/support/TempFolder.h"

// The relay for local use, on 127.0.0.1, as the app's reminder button reaches it.
namespace {

TEST(NotificationRelay, AnswersTheFormWithItsTextAndRefusesOneWithoutRecipient) {
  TempFolder content("notification-relay-");
  // The expected body is the first line without its newline, so the second line would show up if
  // the whole file were sent.
  std::ofstream(content / "resposta.txt") << "Lembrete agendado.\nsegunda linha\n";
  NotificationRelay relay(content.path());
  // Port 0 lets the system pick a free port, so boundPort() has a usable value only after listen
  // succeeds.
  ASSERT_TRUE(relay.listen("127.0.0.1", 0));
  httplib::Client client("127.0.0.1", relay.boundPort());
  struct Case {
    httplib::Params form;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {{{"recipient", "/topics/all"}}, 200, "Lembrete agendado."},
      {{}, 400, "recipient missing"},
      {{{"recipient", ""}}, 400, "recipient missing"},
  };
  for (const Case& c : cases) {
    auto res = client.Post(NotificationRelay::kCaminho, c.form);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
  }
  auto health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(nlohmann::json::parse(health->body)["content"], contentIdentity(content.path()));
  relay.stop();
}

TEST(NotificationRelay, AContentFolderWithoutItsTextIsRefusedAtStart) {
  TempFolder content("notification-relay-");
  // The folder is empty, so the exception must come from the constructor, before any listen.
  EXPECT_THROW(NotificationRelay{content.path()}, std::runtime_error);
}

}  // namespace
