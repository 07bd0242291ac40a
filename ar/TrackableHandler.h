#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "ar/TrackableContent.h"
#include "ar/TrackingStatusFilter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/tracking/ImageTarget.h"

// The decision logic that every tracking handler shares: it listens to the image target on
// its own object, decides from the previous and the new status of each report whether the
// image was just found or lost, switches the content under the target and runs the class's
// found or lost step. A target never seen is hidden by its first report.
//
// Self is the concrete handler (its type name and copying come from ComponentOf<Self>).
template <class Self>
class TrackableHandler : public engine::ComponentOf<Self> {
 public:
  using TrackingStatus = tracking::TrackingStatus;
  using TrackingStatusInfo = tracking::TrackingStatusInfo;
  using TrackingStatusFilter = ::TrackingStatusFilter;

  TrackingStatusFilter StatusFilter = TrackingStatusFilter::Tracked_ExtendedTracked_Limited;

  bool ShouldBeRendered(TrackingStatus status) const {
    return shouldBeRendered(StatusFilter, status);
  }

  void start() override {
    m_Target = this->object().template getComponent<tracking::ImageTarget>();
    if (!m_Target) return;
    statusRegistration_ =
        m_Target->addStatusChangedHandler([this](TrackingStatus previous, TrackingStatus current) {
          OnTrackableStatusChanged(previous, current);
        });
    infoRegistration_ = m_Target->addStatusInfoChangedHandler(
        [this](TrackingStatusInfo previous, TrackingStatusInfo current) {
          OnTrackableStatusInfoChanged(previous, current);
        });
  }

  void onDestroy() override {
    if (!m_Target) return;
    m_Target->removeStatusInfoChangedHandler(infoRegistration_);
    m_Target->removeStatusChangedHandler(statusRegistration_);
  }

  void OnTrackableStatusChanged(TrackingStatus previous, TrackingStatus current) {
    m_PreviousStatus = previous;
    m_NewStatus = current;
    this->engine().log().info(trackable_content::statusLine(*m_Target));
    OnTrackableStateChanged();
  }

  void OnTrackableStatusInfoChanged(TrackingStatusInfo previous, TrackingStatusInfo current) {
    m_PreviousStatusInfo = previous;
    m_NewStatusInfo = current;
    HandleTrackableStatusInfoChanged();
  }

  virtual void HandleTrackableStatusInfoChanged() {
    if (m_NewStatusInfo == TrackingStatusInfo::WRONG_SCALE)
      trackable_content::logWrongScale(this->engine(), *m_Target);
  }

  virtual void OnTrackableStateChanged() {
    bool previousShown = ShouldBeRendered(m_PreviousStatus);
    bool newShown = ShouldBeRendered(m_NewStatus);
    if (!previousShown && newShown) {
      OnTrackingFound();
      foundStep();
    } else if (previousShown && !newShown) {
      OnTrackingLost();
      lostStep();
    } else if (!previousShown && !newShown && !m_CallbackReceivedOnce) {
      OnTrackingLost();
    }
    m_CallbackReceivedOnce = true;
  }

  virtual void OnTrackingFound() {
    if (m_Target) trackable_content::setShown(m_Target->object(), true);
  }

  virtual void OnTrackingLost() {
    if (m_Target) trackable_content::setShown(m_Target->object(), false);
  }

  // A template's body: the reason this header, unlike the engine's, needs the whole JSON library.
  void dump(engine::Json& out) const override {
    out = {{"StatusFilter", std::string(toString(StatusFilter))},
           {"m_PreviousStatus", std::string(tracking::toString(m_PreviousStatus))},
           {"m_NewStatus", std::string(tracking::toString(m_NewStatus))},
           {"m_PreviousStatusInfo", std::string(tracking::toString(m_PreviousStatusInfo))},
           {"m_NewStatusInfo", std::string(tracking::toString(m_NewStatusInfo))},
           {"m_CallbackReceivedOnce", m_CallbackReceivedOnce}};
  }

 protected:
  TrackableHandler() = default;
  // A copy registers with its own object's target when it starts.
  TrackableHandler(const TrackableHandler& other)
      : engine::ComponentOf<Self>(other), StatusFilter(other.StatusFilter) {}

  // The class's own reaction to a real find or loss (never to the first-report hiding).
  virtual void foundStep() {}
  virtual void lostStep() {}

  tracking::ImageTarget* m_Target = nullptr;
  TrackingStatus m_PreviousStatus = TrackingStatus::NO_POSE;
  TrackingStatus m_NewStatus = TrackingStatus::NO_POSE;
  TrackingStatusInfo m_PreviousStatusInfo = TrackingStatusInfo::NORMAL;
  TrackingStatusInfo m_NewStatusInfo = TrackingStatusInfo::NORMAL;
  bool m_CallbackReceivedOnce = false;

 private:
  tracking::ImageTarget::Registration statusRegistration_ = 0;
  tracking::ImageTarget::Registration infoRegistration_ = 0;
};
