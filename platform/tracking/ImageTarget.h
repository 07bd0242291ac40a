#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/tracking/PoseSmoother.h"
#include "platform/tracking/TargetReport.h"
#include "platform/tracking/TrackingStatus.h"

namespace tracking {

// A printed image that the tracking engine looks for, on the scene object whose children hold
// the content shown over it. Each pose a source reports places that object (position and
// localEuler, camera from page, smoothed from frame to frame), so the content stands on the
// page; it keeps its last place while no pose comes (extended tracking) and its own scale. Handlers
// register for its two notifications and keep the returned registration to unregister with:
//
//   auto id = target.addStatusChangedHandler([this](TrackingStatus was, TrackingStatus now) {});
//   target.removeStatusChangedHandler(id);
class ImageTarget : public engine::ComponentOf<ImageTarget> {
 public:
  static constexpr std::string_view kTypeName = "ImageTarget";
  using Registration = int;
  using StatusHandler = std::function<void(TrackingStatus previous, TrackingStatus current)>;
  using StatusInfoHandler =
      std::function<void(TrackingStatusInfo previous, TrackingStatusInfo current)>;

  ImageTarget() = default;
  // A copy is a target of the same image that nobody has registered with yet.
  ImageTarget(const ImageTarget& other);

  // The image's name in the target database; the object's name when left empty.
  std::string targetName;

  const std::string& name() const;
  TrackingStatus status() const { return status_; }
  TrackingStatusInfo statusInfo() const { return statusInfo_; }
  // Where the image was last seen; nothing before a source reported a pose or once it has
  // lost the image (NO_POSE).
  const std::optional<Pose>& pose() const { return pose_; }

  Registration addStatusChangedHandler(StatusHandler handler);
  void removeStatusChangedHandler(Registration registration);
  Registration addStatusInfoChangedHandler(StatusInfoHandler handler);
  void removeStatusInfoChangedHandler(Registration registration);

  // The tracking backend's side: a status report, and with it, when info is given and differs
  // from the current one, a status-information report. Both values are updated before either
  // notification goes out, so handlers read the reported state.
  void report(TrackingStatus status, std::optional<TrackingStatusInfo> info);
  // Moves the pose, and the object with it, without telling anybody. Needs the component on
  // an object.
  void setPose(const Pose& pose);

  void dump(engine::Json& out) const override;

 private:
  template <class Handler, class Value>
  static void notify(const std::map<Registration, Handler>& handlers, Value previous,
                     Value current);

  TrackingStatus status_ = TrackingStatus::NO_POSE;
  TrackingStatusInfo statusInfo_ = TrackingStatusInfo::NORMAL;
  std::optional<Pose> pose_;
  PoseSmoother smoother_;
  Registration next_ = 1;
  std::map<Registration, StatusHandler> statusHandlers_;
  std::map<Registration, StatusInfoHandler> infoHandlers_;
};

}  // namespace tracking
