#include "ui/dialogs/ShellOpener.h"

#include "ui/dialogs/HyperlinkFailureText.h"
#include "ui/dialogs/UrlOpener.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

ShellOpener::ShellOpener(QWidget* owner, Opener opener)
    : QObject(owner), m_owner(owner), m_opener(std::move(opener)) {
    if (!m_opener) {
        m_opener = [](const std::string& target) { return OpenUrl(target); };
    }
}

void ShellOpener::Open(const std::string& target) {
    // The watcher is a child of this object: a window closed before the opener answers
    // takes the answer's delivery with it.
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, target] {
        watcher->deleteLater();
        OnResult(target, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([opener = m_opener, target] { return opener(target); }));
}

QString ShellOpener::FailureText(const std::string& target, int code) {
    // The usual reason on a bare system gets words of its own: the general one speaks of
    // file name extensions.
    const std::string reason = code == URL_OPEN_NO_ASSOCIATION
                                   ? "No program on this system opens it: a web browser and a "
                                     "file manager are needed (through xdg-open)."
                                   : HyperlinkFailureReason(code);
    return QStringLiteral("Unable to open %1\n\n%2")
        .arg(QString::fromStdString(target), QString::fromStdString(reason));
}

void ShellOpener::OnResult(const std::string& target, int code) {
    if (code <= URL_OPEN_LIMIT) {
        QMessageBox::warning(m_owner, QStringLiteral("Warning"), FailureText(target, code));
    }
    emit Finished(code);
}
