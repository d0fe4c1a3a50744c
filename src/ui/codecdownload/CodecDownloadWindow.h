#pragma once
// The Codec Download window: a row per shipped profile saying whether the installed ffmpeg
// can write it, what is missing and which packages bring it, and the command to install
// them all. It asks ffmpeg in the background and stays live meanwhile.

#include "CodecFindings.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CodecDownloadWindow : public QWidget {
    Q_OBJECT
public:
    explicit CodecDownloadWindow(const std::string& ffmpegProgram, QWidget* parent = nullptr);

    // Asks ffmpeg again (also done once at creation).
    void Refresh();
    // Shows findings gathered elsewhere.
    void ShowFindings(const CodecFindings& findings);

    QTreeWidget* ProfileList() const { return m_pList; }
    QLabel* Summary() const { return m_pSummary; }
    QLineEdit* CommandBox() const { return m_pCommand; }

signals:
    void FindingsShown();

private:
    std::string m_ffmpegProgram;
    QLabel* m_pSummary = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pCommand = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pRefresh = nullptr;
};
