#pragma once

#include "common/SharedFlag.h"
#include "common/SharedText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace vantrel {

// Binds window variables to their widgets in both directions: the widget shows the value at
// once, and the user's edits or clicks change the value.
void bind_entry(QLineEdit* entry, SharedText* variable);
void bind_label(QLabel* label, SharedText* variable);
// `command` runs after a click of the user has changed the variable (not when the program sets it).
void bind_check_box(QCheckBox* box, SharedFlag* variable, std::function<void()> command = {});

} // namespace vantrel
