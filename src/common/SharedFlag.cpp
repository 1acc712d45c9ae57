/*
 * An atomic switch; set swaps in the new value in one step and signals only when it really
 * changed.
 */
#include "SharedFlag.h"

namespace vantrel {

SharedFlag::SharedFlag(bool initial, QObject* parent) : QObject(parent), value_(initial) {}

void SharedFlag::set(bool value) {
    if (value_.exchange(value) != value)
        emit changed(value);
}

} // namespace vantrel
