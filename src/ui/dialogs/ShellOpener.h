#pragma once
// Opens a page or a folder in the desktop's own program for it (the help page, the output
// folder) without the window waiting, and tells the user in a box when that could not be done
// (no browser or file manager, a missing file), instead of leaving the click without an answer.
//
//   auto* opener = new ShellOpener(window);
//   opener->Open("/home/me/Videos");   // returns at once; a failure shows a warning box

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

class ShellOpener : public QObject {
    Q_OBJECT
public:
    // Answers the URL opener's result code (see UrlOpener.h); may block for seconds.
    using Opener = std::function<int(const std::string&)>;

    // The box is owned by owner; opener defaults to the desktop's opener.
    explicit ShellOpener(QWidget* owner, Opener opener = {});

    void Open(const std::string& target);

    // The box's text for a target that could not be opened with the result code.
    static QString FailureText(const std::string& target, int code);

signals:
    // After each Open, once the opener answered (and after the box, when one was shown).
    void Finished(int code);

private:
    void OnResult(const std::string& target, int code);

    QWidget* m_owner;
    Opener m_opener;
};
