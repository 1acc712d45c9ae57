#pragma once

#include "TransferEvent.h"

#include <QString>

#include <functional>

namespace vantrel {

// Takes one message; every component reports through the application's log sink.
using LogSink = std::function<void(const QString& message)>;

// Takes an event name and its record; the sender and the receiver report transfer progress here.
using ProgressSink = std::function<void(const QString& event_name, const TransferEvent& record)>;

} // namespace vantrel
