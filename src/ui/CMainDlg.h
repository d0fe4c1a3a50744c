#pragma once
// The program's window: the button bar, the task list, the profile chooser with the option
// editor, the output folder, the preview area and the status line. It owns the engine's
// objects behind them and routes every command to the engine.

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/ConversionWorker.h"
#include "batch/DuplicateSources.h"
#include "batch/MessageKind.h"
#include "batch/TaskList.h"
#include "profiles/CProfilePanel.h"
#include "ui/WindowBatchFace.h"
#include "ui/WindowTaskListView.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class CCellListCtrl;
class COptionEditor;
class CPreviewArea;
class BatchStatusLine;
class QMessageBox;
class RowDetailsLine;
class FileAdder;
class TaskListKeeper;
class TaskListRestore;
class TaskListModel;

constexpr const char* EMPTY_LIST_QUESTION =
    "Remove every file from the task list? The settings edited for each file go with them.";
constexpr const char* CLOSE_GUARD_MESSAGE =
    "The convert is running, please stop convert and then exit.";
constexpr const char* BROWSE_TITLE = "Please select output directory:";
constexpr const char* DESCRIPTION_TEXT =
    "Convert flv , flash video, youtube's video to RMVB format and share your video in "
    "internet ";

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Keeps the task list in the file at path from now on, after bringing back the rows the
    // last run kept there. Files given on the command line join after them.
    void KeepTaskList(const std::string& path);
    // Adds files given on the command line (files and folders), once the window shows.
    void AddStartFiles(const std::vector<std::string>& paths);

    // How folders, pages and programs are opened, and how the machine powers off. The
    // defaults ask the desktop; the tests put recorders here.
    void SetShellOpen(std::function<void(const std::string&)> open) {
        m_shellOpen = std::move(open);
    }
    void SetProgramStart(std::function<void(const std::string&)> start) {
        m_programStart = std::move(start);
    }
    void SetPowerOff(std::function<bool()> powerOff) { m_powerOff = std::move(powerOff); }

    // Every command of the window, by its identifier (buttons and menu entries end here).
    void OnCommand(int id);

    TaskList& List() { return m_list; }
    const ConversionWorker& Worker() const { return m_worker; }
    WindowBatchFace& BatchEvents() { return m_batchFace; }
    CCellListCtrl* ListControl() const { return m_taskList; }
    TaskListModel* RowModel() const { return m_rowModel; }
    CPreviewArea* Preview() const { return m_preview; }
    COptionEditor* OptionEditor() const { return m_optionEditor; }
    bool IsBatchBusy() const { return m_worker.IsBusy(); }
    // True while files given to the window are being probed.
    bool IsAdding() const;
    QMenu* ListMenu() const { return m_listMenu; }
    QLabel* StatusLine() const;
    // Why the selected row ended as it did.
    QLabel* DetailsLine() const;

    // A modal message box owned by this window (the caption empty: no caption).
    MessageAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                 MessageIcon icon, MessageButtons buttons);

    // Faces' hooks: they run on the window's thread.
    void ClosePreview();
    void ShowProfile(CProfile* profile, bool editable);
    void StoreEdits(CProfile* profile);
    void LockAllItems(bool readOnly);
    void SelectChooserEntry(int index);
    // Passes a notice of the list's rows to the model, keeping the selection and the look.
    void ChangeRows(const std::function<void(TaskListModel&)>& notice);
    // Something the kept task list holds changed.
    void ListChanged();
    // True while rows of the last run are being brought back.
    bool IsRestoring() const;
    // Selects rows in the list control, the keyboard on current (the list's own choice,
    // not echoed back to it).
    void SelectListRows(const std::vector<int>& rows, int current);
    std::string OutputFolderText() const;
    void OpenFolder(const std::string& folder);
    // The folder of the selected row's result; empty when the row kept no file.
    std::string ResultFolder() const;
    void PowerOff();
    // The batch's events, on the window's thread.
    void OnBatchStarted(const std::string& outputFolder);
    void OnRowState(int row, RowState state);
    void OnRowProgress(int row, int percent);
    void OnRowReason(int row);
    void OnBatchEnded(const BatchSummary& summary);
    // The batch was paused or goes on: the Pause button and the status line follow the
    // worker's state.
    void OnBatchPaused();

    // QDialog: every way out (the close box, Esc, Enter, "&Exit") ends in done(), which
    // passes the close guard.
    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void InitEngine();
    void SetReportLook(bool report);
    bool IsReportLook() const;
    void SizeColumns();
    void ShowMoviePlayer();
    QAction* MakeMenuEntry(QMenu* menu, int id, const QString& text);

    void AddCommand();
    void AddPaths(const std::vector<std::string>& paths, bool dropped);
    // What the adder found, on the window's thread.
    void OnFilesProbed(std::vector<ProbedSource>& probed, bool dropped);
    void OnAddingEnded(bool cancelled);
    void ShowAddingProgress();
    void BrowseOutputFolder();
    void StartBatch();
    void ShowMoreMenu();
    // Removes every row, after asking.
    void EmptyList();
    void OpenHelp();
    void StartCodecDownload();
    void ShowAbout();
    void ShowSettings();
    void OnListSelectionChanged();
    // Pauses the running batch, or lets the paused one go on.
    void TogglePause();
    // Greys or enables what a running batch locks, by identifier.
    void EnableBatchControls(bool enable);
    void EnableControl(int id, bool enable);
    // True when the way out may go on; shows the warning while a batch runs.
    bool CloseGuard();
    // Refuses a change to what the running batch reads, saying why.
    bool RefuseWhileBusy();

    CTavixMediaCntl m_facade;
    EncoderSetup m_setup{};
    CProfilePanel m_profiles;
    TaskList m_list;
    WindowTaskListView m_listView;
    WindowBatchFace m_batchFace;
    ConversionWorker m_worker;

    CCellListCtrl* m_taskList = nullptr;
    TaskListModel* m_rowModel = nullptr;
    CPreviewArea* m_preview = nullptr;
    COptionEditor* m_optionEditor = nullptr;
    QComboBox* m_profileChooser = nullptr;
    QLineEdit* m_outputFolderBox = nullptr;
    BatchStatusLine* m_statusLine = nullptr;
    RowDetailsLine* m_detailsLine = nullptr;
    // The Yes/No question open now, if any.
    QPointer<QMessageBox> m_openQuestion;
    QMenu* m_listMenu = nullptr;
    FileAdder* m_adder = nullptr;
    // The kept task list: brought back at start, then saved after each change.
    TaskListRestore* m_restore = nullptr;
    TaskListKeeper* m_keeper = nullptr;
    std::vector<std::string> m_startFiles; // given while the rows come back
    // The adding that runs: whether files came other than by dropping (the last row is then
    // selected at the end), and the files it could not add.
    bool m_bAddingPlain = false;
    std::vector<std::string> m_rejections;
    DuplicateSources m_duplicates;

    std::function<void(const std::string&)> m_shellOpen;
    std::function<void(const std::string&)> m_programStart;
    std::function<bool()> m_powerOff;

    // Set while the selection is moved from the model's side, so that it is not echoed back.
    bool m_bSyncingSelection = false;
};
