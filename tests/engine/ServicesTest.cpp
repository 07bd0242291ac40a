#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace {

class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual int greet() const = 0;
};

class Counter {
 public:
  virtual ~Counter() = default;
};

// Two interfaces in one backend, provided as one of them.
class Host : public Counter, public Greeter {
 public:
  explicit Host(int answer) : answer_(answer) {}
  int greet() const override { return answer_; }

 private:
  int answer_;
};

TEST(Services, AServiceIsFoundAsTheInterfaceItWasProvidedAsOnly) {
  engine::Engine e;
  Host first(1);
  EXPECT_EQ(e.service<Greeter>(), nullptr);
  e.provide<Greeter>(first);
  ASSERT_EQ(e.service<Greeter>(), static_cast<Greeter*>(&first))
      << "the interface's address inside the backend, not the backend's own";
  EXPECT_EQ(e.service<Greeter>()->greet(), 1);
  EXPECT_EQ(e.service<Host>(), nullptr) << "its own type was not provided";
  EXPECT_EQ(e.service<Counter>(), nullptr) << "nor its other interface";
  Host second(2);
  e.provide<Greeter>(second);
  EXPECT_EQ(e.service<Greeter>()->greet(), 2) << "a second backend replaces the first";
  e.provide<Counter>(first);
  EXPECT_EQ(e.service<Counter>(), static_cast<Counter*>(&first));
  EXPECT_EQ(e.service<Greeter>()->greet(), 2);
}

}  // namespace
