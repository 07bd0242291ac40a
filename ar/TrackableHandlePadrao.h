#pragma once

#include <memory>
#include <string_view>

#include "ar/TrackableHandler.h"

class ManagerLinks;
class ManagerLinkQuiz;
class ManagerHPV;
class ManagerCustons;

// The plain tracking handler: shows and hides the content under its target and forwards
// (name, found) to the dispatchers that are set, writing one status line per report.
class TrackableHandlePadrao : public TrackableHandler<TrackableHandlePadrao> {
 public:
  static constexpr std::string_view kTypeName = "TrackableHandlePadrao";

  ManagerLinks* mglinks = nullptr;
  ManagerLinkQuiz* mglinksQuiz = nullptr;
  ManagerHPV* mglinksDoencas = nullptr;
  ManagerCustons* mglinksCustons = nullptr;

  void OnTrackableStateChanged() final { TrackableHandler::OnTrackableStateChanged(); }

 protected:
  void foundStep() override;
  void lostStep() override;
};
