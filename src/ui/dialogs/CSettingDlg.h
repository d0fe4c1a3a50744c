#pragma once
// The "Setting" dialog: how the batch names its targets, whether it goes on after a failed
// file and whether the computer shuts down when the batch is done. It edits g_nNamingMode,
// g_bGoOnAfterFailure and g_bShutdownWhenDone (all kept in memory only) when accepted;
// Cancel leaves them as they were.
//
//   CSettingDlg dialog(mainWindow);
//   dialog.exec();

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

class CSettingDlg : public QDialog {
    Q_OBJECT
public:
    // Control identifiers; each control also carries its name as its object name and the
    // number in the "controlId" property.
    static constexpr int IDC_NAME_AFTER_SOURCE = 1057; // naming mode 1
    static constexpr int IDC_FIND_FREE_NAME = 1058;    // naming mode 0
    static constexpr int IDC_SHUTDOWN_WHEN_DONE = 1039;
    static constexpr int IDC_GO_ON_AFTER_FAILURE = 1040;
    static constexpr int IDC_KEEP_TREE = 1041;
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    explicit CSettingDlg(QWidget* parent = nullptr);

    QRadioButton* NameAfterSourceButton() const { return m_pNameAfterSource; }
    QRadioButton* FindFreeNameButton() const { return m_pFindFreeName; }
    QCheckBox* ShutdownCheck() const { return m_pShutdown; }
    QCheckBox* GoOnAfterFailureCheck() const { return m_pGoOnAfterFailure; }
    QCheckBox* KeepTreeCheck() const { return m_pKeepTree; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

public slots:
    // Stores the controls' states into the three settings, then ends the dialog.
    void accept() override;

private:
    void OnInitDialog();

    QRadioButton* m_pNameAfterSource = nullptr;
    QRadioButton* m_pFindFreeName = nullptr;
    QCheckBox* m_pShutdown = nullptr;
    QCheckBox* m_pGoOnAfterFailure = nullptr;
    QCheckBox* m_pKeepTree = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
