#pragma once
// Answers the modal windows a test provokes (message boxes, file dialogs) as they appear,
// from the window thread's own event loop, the way a user would.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

struct SeenMessage {
    QString title;
    QString text;
};

class ModalAnswerer {
public:
    ModalAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    // The answer to Yes/No questions (message boxes with one button take it).
    void SetQuestionAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    // Yes/No questions are seen but left open, as by a user who has walked away.
    void LeaveQuestionsOpen(bool leave) { m_bLeaveQuestions = leave; }
    // What to do with the next modal window that is not a message box.
    void OnNextDialog(std::function<void(QWidget*)> handle) {
        m_dialogs.push_back(std::move(handle));
    }

    const std::vector<SeenMessage>& Messages() const { return m_messages; }
    bool Saw(const QString& text) const {
        for (const SeenMessage& m : m_messages) {
            if (m.text == text) {
                return true;
            }
        }
        return false;
    }
    void Clear() { m_messages.clear(); }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_handled) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_handled = modal;
            m_messages.push_back({box->windowTitle(), box->text()});
            if (m_bLeaveQuestions && box->button(QMessageBox::No) != nullptr) {
                return;
            }
            QAbstractButton* button = box->button(m_answer);
            if (button == nullptr) {
                button = box->buttons().value(0);
            }
            button->click();
            return;
        }
        if (!m_dialogs.empty() && modal->isVisible()) {
            m_handled = modal;
            auto handle = std::move(m_dialogs.front());
            m_dialogs.pop_front();
            handle(modal);
        }
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
    bool m_bLeaveQuestions = false;
    std::deque<std::function<void(QWidget*)>> m_dialogs;
    std::vector<SeenMessage> m_messages;
    // A box made later may reuse the address of one answered before.
    QPointer<QWidget> m_handled;
};

// Runs the window thread's events until done() holds or timeoutMs has passed.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}
