#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The look of the task list before any file is added: the program's picture and a hint
// how to add files, painted on the list's viewport under its (absent) rows while isEmpty()
// holds.
class EmptyListLook : public QObject {
    Q_OBJECT
public:
    EmptyListLook(QWidget* viewport, std::function<bool()> isEmpty);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_viewport;
    std::function<bool()> m_isEmpty;
};
