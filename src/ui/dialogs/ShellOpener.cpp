#include "ui/dialogs/ShellOpener.h"

#include "ui/BackgroundCall.h"
#include "ui/dialogs/HyperlinkFailureText.h"
#include "ui/dialogs/UrlOpener.h"

#include <QMessageBox>
#include <QWidget>

ShellOpener::ShellOpener(QWidget* owner, Opener opener)
    : QObject(owner), m_owner(owner), m_opener(std::move(opener)) {
    if (!m_opener) {
        m_opener = [](const std::string& target) { return OpenUrl(target); };
    }
}

void ShellOpener::Open(const std::string& target) {
    // A window closed before the opener answers takes the answer's delivery with it.
    CallInBackground(
        this, [opener = m_opener, target] { return opener(target); },
        [this, target](int code) { OnResult(target, code); });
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
