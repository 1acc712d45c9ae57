#pragma once

namespace vantrel {

// A port on loopback where nothing listens: taken from the system and given back at once.
int free_loopback_port();

} // namespace vantrel
