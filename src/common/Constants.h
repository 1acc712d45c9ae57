#pragma once

#include <QtGlobal>

namespace vantrel {

// Default port, both for listening and for the target.
inline constexpr quint16 TCP_PORT = 6000;
// Bytes per read and write of a transfer payload.
inline constexpr qint64 CHUNK_SIZE = 65536;
// Pause between two clipboard checks, in seconds.
inline constexpr double TEXT_CHECK_INTERVAL = 1.5;

inline constexpr const char* APP_TITLE = "Vantrel Clipboard Pro - v1.0";
inline constexpr int WINDOW_WIDTH = 1000;
inline constexpr int WINDOW_HEIGHT = 850;

} // namespace vantrel
