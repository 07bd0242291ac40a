#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "platform/engine/Engine.h"
#include "platform/speech/SpeechClient.h"
#include "platform/speech/WebSocket.h"

// The speech service that the options ask for, the same in both builds but for its transport:
// the scripted one, or the streaming one at the settings' address over the build's WebSocket.
std::unique_ptr<speech::SpeechService> chooseSpeech(const AppOptions& options,
                                                    engine::Engine& engine,
                                                    speech::WebSocketFactory makeSocket);
