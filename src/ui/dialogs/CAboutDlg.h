#pragma once
// The "About" dialog: the program icon, the program name and "Version <ter>" from the
// settings (LoadSettings must have run), and a link to the home page (the local help while
// the project has no public one).
//
//   CAboutDlg dialog(mainWindow);
//   dialog.exec();

#include <QDialog>

class CHyperLink;
class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_PRODUCT_NAME = 1031;
    static constexpr int IDC_VERSION = 1030;
    static constexpr int IDC_HOMEPAGE = 1027;
    static constexpr int IDOK = 1;
    // The version line is formatted into a buffer of this many characters.
    static constexpr int VERSION_TEXT_SIZE = 64;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* ProductName() const { return m_pProductName; }
    QLabel* VersionText() const { return m_pVersion; }
    CHyperLink* HomePageLink() const { return m_pHomePage; }
    QPushButton* CloseButton() const { return m_pClose; }

private:
    void OnInitDialog();

    QLabel* m_pIcon = nullptr;
    QLabel* m_pProductName = nullptr;
    QLabel* m_pVersion = nullptr;
    CHyperLink* m_pHomePage = nullptr;
    QPushButton* m_pClose = nullptr;
};
