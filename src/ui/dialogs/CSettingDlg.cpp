/*
 * Builds the Setting dialog: two radio buttons for the naming mode, three check boxes, and OK and
 * Cancel in a button box, each control tagged through NamedControl. OnInitDialog loads the
 * controls from g_nNamingMode, g_bGoOnAfterFailure, g_bKeepDroppedTree and g_bShutdownWhenDone
 * when the dialog is built. accept writes them back, and reject leaves them untouched. Only the
 * keep-tree choice is also passed to SaveKeepTree, and only when it changed.
 */
#include "ui/dialogs/CSettingDlg.h"

#include "batch/AppSettings.h"
#include "ui/dialogs/DialogControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSettingDlg::CSettingDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setting"));
    setFont(QFont(QStringLiteral("Arial"), 9));

    auto* frame = new QGroupBox(QStringLiteral("When a target file of that name exists"), this);
    m_pNameAfterSource = NamedControl(
        new QRadioButton(QStringLiteral("&Replace it (name every target after its source)"), frame),
        "IDC_NAME_AFTER_SOURCE", IDC_NAME_AFTER_SOURCE);
    m_pFindFreeName = NamedControl(
        new QRadioButton(QStringLiteral("&Keep it (give the new file a free name, \"-0\", "
                                        "\"-1\", ...)"),
                         frame),
        "IDC_FIND_FREE_NAME", IDC_FIND_FREE_NAME);
    // Both radio buttons have the frame as parent, which makes them exclusive with each other.
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_pNameAfterSource);
    frameLayout->addWidget(m_pFindFreeName);

    m_pGoOnAfterFailure = NamedControl(
        new QCheckBox(QStringLiteral("&Go on with the next file when one fails"), this),
        "IDC_GO_ON_AFTER_FAILURE", IDC_GO_ON_AFTER_FAILURE);
    m_pKeepTree = NamedControl(
        new QCheckBox(QStringLiteral("&Keep the folders' structure of dropped folders"), this),
        "IDC_KEEP_TREE", IDC_KEEP_TREE);
    m_pShutdown = NamedControl(
        new QCheckBox(QStringLiteral("&Shut down the computer when the batch is done"), this),
        "IDC_SHUTDOWN_WHEN_DONE", IDC_SHUTDOWN_WHEN_DONE);

    m_pOk = NamedControl(new QPushButton(QStringLiteral("OK"), this), "IDOK", IDOK);
    m_pCancel = NamedControl(new QPushButton(QStringLiteral("Cancel"), this), "IDCANCEL", IDCANCEL);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_pOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_pCancel, QDialogButtonBox::RejectRole);
    // Enter cancels: a stray key must not change how the next batch behaves.
    m_pOk->setAutoDefault(false);
    m_pCancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_pGoOnAfterFailure);
    layout->addWidget(m_pKeepTree);
    layout->addWidget(m_pShutdown);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumSize(320, 235);

    OnInitDialog();
}

void CSettingDlg::OnInitDialog() {
    m_pShutdown->setChecked(g_bShutdownWhenDone != 0);
    m_pGoOnAfterFailure->setChecked(g_bGoOnAfterFailure != 0);
    m_pKeepTree->setChecked(g_bKeepDroppedTree != 0);
    // Any nonzero mode selects naming after the source; only 0 selects a free name, so exactly one
    // button starts checked.
    if (g_nNamingMode != 0) {
        m_pNameAfterSource->setChecked(true);
    } else {
        m_pFindFreeName->setChecked(true);
    }
    // The focus starts on Cancel, matching Cancel as the default button.
    m_pCancel->setFocus();
}

void CSettingDlg::accept() {
    g_bShutdownWhenDone = m_pShutdown->isChecked() ? 1 : 0;
    g_bGoOnAfterFailure = m_pGoOnAfterFailure->isChecked() ? 1 : 0;
    // Remembered: how dropped folders are laid out is a habit, not a batch's choice.
    const bool keepTree = m_pKeepTree->isChecked();
    // The stored value is compared first, so SaveKeepTree is called only when the choice changed.
    if ((g_bKeepDroppedTree != 0) != keepTree) {
        g_bKeepDroppedTree = keepTree ? 1 : 0;
        SaveKeepTree(keepTree);
    }
    // The checked radio sets the mode: the free-name button gives 0 and the name-after-source
    // button gives 1.
    if (m_pFindFreeName->isChecked()) {
        g_nNamingMode = 0;
    } else if (m_pNameAfterSource->isChecked()) {
        g_nNamingMode = 1;
    }
    QDialog::accept();
}
