#pragma once

#include <QString>

// The object name a control or menu entry carries: "ctl" and its identifier.
inline QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}
