#pragma once
// Says why a field refused what was typed into it: a tip under the field, where the eye already is, so
// that a refusal is never silent and no box takes the focus from the field. The tip stays a few seconds
// (a tool tip would go with the release of the key that was refused) and goes with the field; a window
// shows one such tip at a time, the latest refusal's.
class QString;
class QWidget;

namespace quon {

void ShowFieldRefusal(QWidget* field, const QString& why);
// The text of the tip the field shows now, empty when it shows none.
QString FieldRefusalShown(const QWidget* field);

}  // namespace quon
