#include "platform/engine/FramePoller.h"

#include <algorithm>

namespace engine {

int FramePollers::add(std::function<void()> poller) {
  entries_.push_back({next_, std::move(poller)});
  return next_++;
}

void FramePollers::remove(int id) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [id](const Entry& entry) { return entry.id == id; });
  if (it == entries_.end()) return;
  // A poller may remove itself or another while they run: empty it, erase after the run.
  if (running_) {
    it->poller = nullptr;
  } else {
    entries_.erase(it);
  }
}

void FramePollers::run() {
  running_ = true;
  // Pollers added meanwhile wait for the next frame.
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy: the poller may remove itself, or add one that moves the list.
    auto poller = entries_[i].poller;
    if (poller) poller();
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& entry) { return !entry.poller; });
}

FramePollerToken& FramePollerToken::operator=(FramePollerToken&& other) noexcept {
  if (this == &other) return *this;
  reset();
  pollers_ = std::move(other.pollers_);
  id_ = other.id_;
  other.id_ = 0;
  return *this;
}

void FramePollerToken::reset() {
  if (auto pollers = pollers_.lock()) pollers->remove(id_);
  pollers_.reset();
  id_ = 0;
}

}  // namespace engine
