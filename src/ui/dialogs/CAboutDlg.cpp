/*
 * Builds the About dialog in code: the icon beside a column of name, version and link, with a
 * Close button at the bottom right that accepts the dialog. The constructor creates and lays out
 * the controls, tagging each through NamedControl. It then calls OnInitDialog, which fills in the
 * texts from the settings globals and points the link at the home page address.
 */
#include "ui/dialogs/CAboutDlg.h"

#include "batch/AppSettings.h"
#include "ui/dialogs/CHyperLink.h"
#include "ui/dialogs/DialogControl.h"
#include "ui/dialogs/HomePage.h"
#include "ui/dialogs/ProgramIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr int ICON_SIZE = 32;
// The link's caption: the place gives it none of its own.
constexpr const char* HOME_PAGE_CAPTION = "Home page and help";
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFont(QFont(QStringLiteral("Arial"), 9));

    m_pIcon = new QLabel(this);
    m_pIcon->setPixmap(ProgramIcon().pixmap(ICON_SIZE, ICON_SIZE));
    m_pProductName = NamedControl(new QLabel(this), "IDC_PRODUCT_NAME", IDC_PRODUCT_NAME);
    m_pVersion =
        NamedControl(new QLabel(QStringLiteral("Version"), this), "IDC_VERSION", IDC_VERSION);
    m_pHomePage = NamedControl(new CHyperLink(QString::fromLatin1(HOME_PAGE_CAPTION), this),
                               "IDC_HOMEPAGE", IDC_HOMEPAGE);
    m_pClose = NamedControl(new QPushButton(QStringLiteral("Close"), this), "IDOK", IDOK);
    m_pClose->setDefault(true);
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_pProductName);
    texts->addWidget(m_pVersion);
    texts->addWidget(m_pHomePage);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pIcon, 0, Qt::AlignTop);
    // Stretch factor 1 gives the text column all spare width, while the icon keeps its size and
    // stays pinned to the top.
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_pClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(bottom);
    setMinimumSize(250, 115);

    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    m_pHomePage->SetURL(QString::fromStdString(HomePageAddress()));
    m_pHomePage->SetUnderline(true);
    m_pProductName->setText(QString::fromLocal8Bit(g_szSoftName));
    // snprintf cuts a version text that does not fit VERSION_TEXT_SIZE characters, terminator
    // included, rather than writing past the buffer.
    char version[VERSION_TEXT_SIZE];
    std::snprintf(version, sizeof(version), "Version %s", g_szVersion);
    m_pVersion->setText(QString::fromLocal8Bit(version));
}
