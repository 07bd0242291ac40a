#include "platform/engine/Poster.h"

#include <utility>

namespace engine {

std::uint64_t PostQueue::open() {
  std::lock_guard lock(mutex_);
  return nextOwner_++;
}

void PostQueue::post(std::uint64_t owner, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  pending_.push_back({owner, std::move(work)});
}

void PostQueue::forget(std::uint64_t owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(pending_, [owner](const Item& item) { return item.owner == owner; });
  // Work of this run may be the one destroying the owner: cancel rather than erase.
  for (Item& item : running_) {
    if (item.owner == owner) item.work = nullptr;
  }
}

void PostQueue::run() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(pending_);
  }
  for (std::size_t i = 0;; ++i) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (i >= running_.size()) break;
      work = std::move(running_[i].work);
    }
    if (work) work();
  }
  std::lock_guard lock(mutex_);
  running_.clear();
}

void PostQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  pending_.clear();
  running_.clear();
}

Poster::Poster(std::shared_ptr<PostQueue> queue)
    : queue_(std::move(queue)), owner_(queue_->open()) {}

Poster::~Poster() {
  release();
}

Poster::Poster(Poster&& other) noexcept
    : queue_(std::move(other.queue_)), owner_(std::exchange(other.owner_, 0)) {}

Poster& Poster::operator=(Poster&& other) noexcept {
  if (this == &other) return *this;
  release();
  queue_ = std::move(other.queue_);
  owner_ = std::exchange(other.owner_, 0);
  return *this;
}

void Poster::post(std::function<void()> work) const {
  if (queue_) queue_->post(owner_, std::move(work));
}

void Poster::release() {
  if (queue_) queue_->forget(owner_);
  queue_.reset();
}

}  // namespace engine
