#pragma once
// Gives a dialog's control its identifier: the constant's name as the object name (what
// tests and style sheets find it by) and the number as the "controlId" property.

#include <QVariant>
#include <QWidget>

template <typename Control>
Control* NamedControl(Control* control, const char* name, int controlId) {
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", controlId);
    return control;
}
