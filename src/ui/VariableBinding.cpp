/*
 * Connects SharedText and SharedFlag variables to line edits, labels and check boxes. Each widget
 * is first set from its variable, and changes are then followed in both directions.
 */
#include "VariableBinding.h"

namespace vantrel {

void bind_entry(QLineEdit* entry, SharedText* variable) {
    entry->setText(variable->get());
    // textEdited fires only on user edits, not on setText, so writing the variable back does not
    // loop.
    QObject::connect(entry, &QLineEdit::textEdited, variable, [variable](const QString& text) { variable->set(text); });
    QObject::connect(variable, &SharedText::changed, entry, [entry](const QString& value) {
        // The comparison skips setText when the change came from this same entry, leaving its text
        // and cursor alone.
        if (entry->text() != value)
            entry->setText(value);
    });
}

void bind_label(QLabel* label, SharedText* variable) {
    label->setText(variable->get());
    QObject::connect(variable, &SharedText::changed, label, &QLabel::setText);
}

void bind_check_box(QCheckBox* box, SharedFlag* variable, std::function<void()> command) {
    box->setChecked(variable->get());
    // clicked is not emitted by setChecked, so the command runs only for the user's clicks.
    QObject::connect(box, &QCheckBox::clicked, variable, [variable, command](bool checked) {
        variable->set(checked);
        if (command)
            command();
    });
    QObject::connect(variable, &SharedFlag::changed, box, &QCheckBox::setChecked);
}

} // namespace vantrel
