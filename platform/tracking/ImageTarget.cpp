/*
 * Holds the last reported status and pose of one printed image and passes the news on. A source's
 * pose enters through setPose, which keeps the measured value and moves the object by the smoothed
 * one; its status enters through report, which stores everything before it notifies. A NO_POSE
 * report also clears the pose and the smoother, so the two entries share state and the next pose
 * starts fresh.
 */
#include "platform/tracking/ImageTarget.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tracking {

// The handler maps and next_ are left out on purpose and take their initialisers: no handlers,
// numbering from 1. A new field must be listed here too, or copies get its default.
ImageTarget::ImageTarget(const ImageTarget& other)
    : ComponentOf<ImageTarget>(other),
      targetName(other.targetName),
      status_(other.status_),
      statusInfo_(other.statusInfo_),
      pose_(other.pose_),
      smoother_(other.smoother_) {}

const std::string& ImageTarget::name() const {
  return targetName.empty() ? object().name() : targetName;
}

// Both kinds of handler draw numbers from the same counter, so a number handed to the wrong remove
// method matches nothing there.
ImageTarget::Registration ImageTarget::addStatusChangedHandler(StatusHandler handler) {
  statusHandlers_[next_] = std::move(handler);
  return next_++;
}

void ImageTarget::removeStatusChangedHandler(Registration registration) {
  statusHandlers_.erase(registration);
}

ImageTarget::Registration ImageTarget::addStatusInfoChangedHandler(StatusInfoHandler handler) {
  infoHandlers_[next_] = std::move(handler);
  return next_++;
}

void ImageTarget::removeStatusInfoChangedHandler(Registration registration) {
  infoHandlers_.erase(registration);
}

// A handler may unregister itself or others while being notified: walk a snapshot of the
// registrations and skip those gone meanwhile.
template <class Handler, class Value>
void ImageTarget::notify(const std::map<Registration, Handler>& handlers, Value previous,
                         Value current) {
  std::vector<Registration> registrations;
  for (const auto& [registration, handler] : handlers)
    registrations.push_back(registration);
  for (Registration registration : registrations) {
    // Looked up by number each time, because an earlier handler may have erased this entry.
    // Handlers added meanwhile are not in the snapshot and wait for the next notification.
    auto it = handlers.find(registration);
    if (it == handlers.end()) continue;
    // The copy keeps the callable alive while it runs, even when it erases its own map entry.
    Handler handler = it->second;
    handler(previous, current);
  }
}

void ImageTarget::setPose(const Pose& pose) {
  pose_ = pose;
  const Pose steady = smoother_.smooth(pose, engine().clock().now());
  object().setLocalPosition(steady.position);
  object().localEuler = steady.euler;
}

void ImageTarget::report(TrackingStatus status, std::optional<TrackingStatusInfo> info) {
  TrackingStatus previous = status_;
  TrackingStatusInfo previousInfo = statusInfo_;
  // Compared before anything is overwritten; a report without info leaves the old info standing.
  bool infoChanged = info && *info != statusInfo_;
  status_ = status;
  if (status == TrackingStatus::NO_POSE) {
    pose_.reset();
    // Without this the first pose after a loss would be pulled towards the place where the page
    // was lost.
    smoother_.reset();
  }
  if (infoChanged) statusInfo_ = *info;
  notify(statusHandlers_, previous, status_);
  if (infoChanged) notify(infoHandlers_, previousInfo, statusInfo_);
}

void ImageTarget::dump(engine::Json& out) const {
  out = {{"targetName", name()},
         {"status", std::string(toString(status_))},
         {"statusInfo", std::string(toString(statusInfo_))}};
  // The pose written is the measured one, not the smoothed one the object has; the key is absent
  // while there is none.
  if (!pose_) return;
  const auto& [p, e] = *pose_;
  out["pose"] = {{"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}}};
}

}  // namespace tracking
