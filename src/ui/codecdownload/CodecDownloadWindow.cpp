/*
 * Builds the Codec Download window and fills it from CodecFindings gathered off the window's
 * thread. Refresh disables the check button and starts gathering through CallInBackground.
 * ShowFindings re-enables the button, rebuilds the list, sets the install command and summary, and
 * emits FindingsShown. ShowFindings can also be called directly with findings from elsewhere.
 */
#include "CodecDownloadWindow.h"

#include "CodecReport.h"
#include "ui/BackgroundCall.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Column indexes, in the order of the header labels set in the constructor.
enum Column { PROFILE_COLUMN, STATUS_COLUMN, NEEDS_COLUMN, PACKAGES_COLUMN };
} // namespace

CodecDownloadWindow::CodecDownloadWindow(const std::string& ffmpegProgram, QWidget* parent)
    : QWidget(parent), m_ffmpegProgram(ffmpegProgram) {
    setWindowTitle(QStringLiteral("Codec Download"));

    m_pSummary = new QLabel(this);
    m_pSummary->setWordWrap(true);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({QStringLiteral("Profile"), QStringLiteral("Status"),
                              QStringLiteral("Needs"), QStringLiteral("Install")});
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* commandLabel = new QLabel(QStringLiteral("To install what is missing, run:"), this);
    m_pCommand = new QLineEdit(this);
    m_pCommand->setReadOnly(true);
    m_pCopy = new QPushButton(QStringLiteral("&Copy"), this);
    m_pRefresh = new QPushButton(QStringLiteral("&Check again"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Copies whatever the command box holds; the button is disabled while the command is empty.
    connect(m_pCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_pCommand->text()); });
    connect(m_pRefresh, &QPushButton::clicked, this, &CodecDownloadWindow::Refresh);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(m_pCommand, 1);
    commandRow->addWidget(m_pCopy);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pRefresh);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    layout->addWidget(m_pList, 1);
    layout->addWidget(commandLabel);
    layout->addLayout(commandRow);
    layout->addLayout(buttons);
    resize(820, 460);

    // The first check starts at once, so the window opens showing the asking message.
    Refresh();
}

void CodecDownloadWindow::Refresh() {
    m_pSummary->setText(
        QStringLiteral("Asking %1 what it offers...").arg(QString::fromStdString(m_ffmpegProgram)));
    // Stays disabled until ShowFindings runs, so the button starts only one check at a time.
    m_pRefresh->setEnabled(false);
    // The program name is copied into the background call rather than read through this, so the
    // gathering never touches the widget.
    CallInBackground(
        this, [program = m_ffmpegProgram] { return CodecFindings::Gather(program); },
        [this](const CodecFindings& findings) { ShowFindings(findings); });
}

void CodecDownloadWindow::ShowFindings(const CodecFindings& findings) {
    m_pRefresh->setEnabled(true);
    // Rows from the previous check are dropped before the new ones are added.
    m_pList->clear();
    for (const ProfileCheck& check : findings.checks) {
        auto* row = new QTreeWidgetItem(m_pList);
        row->setText(PROFILE_COLUMN, QString::fromStdString(check.profileName));
        row->setText(
            STATUS_COLUMN,
            check.IsComplete()
                ? QStringLiteral("ready")
                : QStringLiteral("missing %1").arg(QString::fromStdString(DescribeMissing(check))));
        row->setText(NEEDS_COLUMN, QString::fromStdString(DescribeNeeds(check.needs)));
        std::string packages;
        for (const std::string& package : check.packages) {
            // Joins package names with single spaces: {"a","b"} gives "a b".
            packages += (packages.empty() ? "" : " ") + package;
        }
        row->setText(PACKAGES_COLUMN, QString::fromStdString(packages));
        // Only incomplete rows get a coloured status; complete ones keep the default colour.
        if (!check.IsComplete()) {
            row->setForeground(STATUS_COLUMN, QColor(178, 34, 34));
        }
    }
    // One command covers the packages of every check; when it comes back empty, Copy is disabled.
    const std::string command =
        InstallCommand(ProfileRequirements::PackagesToInstall(findings.checks));
    m_pCommand->setText(QString::fromStdString(command));
    m_pCopy->setEnabled(!command.empty());
    QString summary;
    // A failed ask is reported first, even when some checks look complete, since AllComplete also
    // needs the ask to have succeeded.
    if (!findings.offer.asked) {
        summary = QStringLiteral("The installed ffmpeg could not be asked: %1")
                      .arg(QString::fromStdString(findings.offer.problem));
    } else if (findings.AllComplete()) {
        summary = QStringLiteral("The installed ffmpeg has every encoder and container the "
                                 "profiles need.");
    } else {
        summary = QStringLiteral("Some profiles need encoders or containers that the installed "
                                 "ffmpeg lacks. Install the packages below, then check again.");
    }
    m_pSummary->setText(summary);
    emit FindingsShown();
}
