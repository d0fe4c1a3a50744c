#include "ui/CMainDlg.h"

#include "COMMON/AppFolder.h"
#include "batch/AppSettings.h"
#include "batch/BatchEndReport.h"
#include "batch/DuplicateSources.h"
#include "batch/SourceFolders.h"
#include "editor/COptionEditor.h"
#include "platform/PowerOff.h"
#include "preview/CMoviePlayerDlg.h"
#include "preview/CPreviewArea.h"
#include "profiles/ProfileClashNote.h"
#include "ui/BatchStatusLine.h"
#include "ui/ControlIds.h"
#include "ui/ControlName.h"
#include "ui/DesktopNotifier.h"
#include "ui/EmptyListLook.h"
#include "ui/FileAdder.h"
#include "ui/FolderText.h"
#include "ui/ListDropTarget.h"
#include "ui/MediaFiles.h"
#include "ui/RowDetailsLine.h"
#include "ui/TaskListKeeper.h"
#include "ui/TaskListModel.h"
#include "ui/TaskListRestore.h"
#include "ui/WindowMemory.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/CSettingDlg.h"
#include "ui/dialogs/HomePage.h"
#include "ui/dialogs/ShellOpener.h"
#include "ui/dialogs/UrlOpener.h"
#include "widgets/ArtworkTable.h"
#include "widgets/CCellListCtrl.h"
#include "widgets/CImageButton.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/CXHeaderCtrl.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace ControlIds;

namespace {

// The companion program, in the program folder.
constexpr const char* CODEC_DOWNLOAD_PROGRAM = "CodecDownload";

constexpr const char* PAUSE_TIP = "Pause convert";
constexpr const char* RESUME_TIP = "Resume convert";

constexpr const char* BUSY_MESSAGE =
    "The task list cannot change while a batch converts; wait for it to end or stop it.";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CMainDlg::CMainDlg(QWidget* parent)
    : QDialog(parent), m_list(m_facade, m_setup, m_profiles), m_listView(*this),
      m_batchFace(*this, m_list), m_worker(m_facade, m_setup, m_batchFace) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The opener may take seconds to answer; the window does not wait for it, and a failure
    // shows a box with the reason.
    m_shellOpen = [opener = new ShellOpener(this)](const std::string& target) {
        opener->Open(target);
    };
    m_programStart = [](const std::string& program) { QProcess::startDetached(Q(program), {}); };
    m_powerOff = [] { return platform::requestPowerOff(); };

    BuildControls();
    BuildMenus();
    SetReportLook(false);
    m_list.SetView(&m_listView);
    m_batchFace.SetClock(&m_worker.Clock());
    m_rowModel->SetClock(&m_worker.Clock());
    m_adder = new FileAdder(
        [this](const std::string& path) { return m_list.ProbeSource(path, false); },
        [this](std::vector<ProbedSource>& probed, bool dropped) { OnFilesProbed(probed, dropped); },
        [this](bool cancelled) { OnAddingEnded(cancelled); }, this);

    InitSettings();
    setWindowTitle(QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(g_szSoftName),
                                               QString::fromLocal8Bit(g_szVersion)));
    m_outputFolderBox->setText(QString::fromLocal8Bit(g_szOutputFolder));
    if (!g_strOutputFolderProblem.empty()) {
        // A stored folder that was refused leaves the box empty; say why there, without a
        // box in the user's way at start-up. Once a folder is given, the note has served.
        m_outputFolderBox->setPlaceholderText(Q(g_strOutputFolderProblem));
        m_outputFolderBox->setToolTip(Q(g_strOutputFolderProblem));
        connect(m_outputFolderBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty()) {
                m_outputFolderBox->setPlaceholderText({});
                m_outputFolderBox->setToolTip({});
            }
        });
    }
    InitEngine();

    m_profiles.ListProfiles(GetAppFolder() + "outputset/");
    for (const std::string& name : m_profiles.ProfileNames()) {
        m_profileChooser->addItem(Q(name));
    }
    m_optionEditor->ShowProfile(m_profiles.ViewingProfile(), false);
    // Profile files sharing a name are told once, where the user looks first; the tooltip
    // lists them all.
    if (const std::string note = ProfileClashNote(m_profiles.NameClashes()); !note.empty()) {
        QStringList all;
        for (const std::string& clash : m_profiles.NameClashes()) {
            all.push_back(Q(clash));
        }
        m_statusLine->setText(Q(note));
        m_statusLine->setToolTip(all.join(QLatin1Char('\n')));
    }
    if (!WindowMemory::RestorePlace(this)) {
        WindowMemory::PlaceFirstTime(this, QSize(1000, 640));
    }
    // A typed folder is kept as a browsed one is.
    // An option edited for the selected row is kept as soon as it is entered.
    connect(m_optionEditor->GetTree(), &COptionTreeCtrl::itemChanged, this,
            [this] { ListChanged(); });
    connect(m_outputFolderBox, &QLineEdit::editingFinished, this, [this] {
        if (!m_outputFolderBox->text().isEmpty()) {
            SaveOutputFolder(m_outputFolderBox->text().toStdString());
        }
    });
}

CMainDlg::~CMainDlg() {
    // Both read the list: they end while it is still there.
    delete m_restore;
    m_restore = nullptr;
    delete m_keeper;
    m_keeper = nullptr;
    // The worker uses this window until its thread ends; the guard keeps a batch from
    // being left, so this returns at once.
    m_worker.Wait();
    // The adder probes through this window's list: it ends first.
    delete m_adder;
    m_adder = nullptr;
    // The model reads the task list, which goes before the widgets do.
    m_taskList->setModel(nullptr);
    delete m_rowModel;
    m_rowModel = nullptr;
}

bool CMainDlg::IsAdding() const {
    return m_adder != nullptr && m_adder->IsRunning();
}

void CMainDlg::InitEngine() {
    m_setup = EncoderSetup{};
    m_setup.nEncoderKind = ENCODER_KIND_FFMPEG;
    const std::string folder = GetAppFolder();
    std::strncpy(m_setup.szAppFolder, folder.c_str(), sizeof m_setup.szAppFolder - 1);
    m_worker.BindProgress(m_setup);
    // A failed set-up shows as a failed conversion later.
    m_facade.bInitEncoder(&m_setup);
}

QAction* CMainDlg::MakeMenuEntry(QMenu* menu, int id, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(ControlName(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

void CMainDlg::BuildControls() {
    auto* root = new QVBoxLayout(this);

    // Button bar and description line.
    auto* bar = new QHBoxLayout();
    struct BarButton {
        int id;
        const char* tooltip;
        int hover, normal, pressed;
    };
    const BarButton buttons[] = {
        {ADD, "Add media file to control list", 152, 153, 154},
        {REMOVE, "Remove file from control list", 164, 158, 166},
        {START_CONVERT, "Start convert", 167, 168, 169},
        {PAUSE_CONVERT, PAUSE_TIP, 173, 174, 175},
        {STOP_CONVERT, "Stop convert", 170, 171, 172},
        {MORE, "More...", 176, 177, 178},
    };
    for (const BarButton& b : buttons) {
        auto* button = new CImageButton(this);
        button->setObjectName(ControlName(b.id));
        button->LoadStateBitmaps(b.hover, 0, b.normal, 0, b.pressed, 0);
        button->SetImageAlignment(CImageButton::ALIGN_OVER, true);
        button->SetTooltip(tr(b.tooltip), true);
        // Reached by Tab, the button shows it has the keyboard.
        button->SetFlatFocusRect(true);
        const int id = b.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        bar->addWidget(button);
    }
    // Only a running batch can be paused.
    EnableControl(PAUSE_CONVERT, false);
    bar->addStretch(1);
    auto* description = new QLabel(tr(DESCRIPTION_TEXT), this);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    // The window's smallest size leaves the bar no more height than its buttons take: the
    // description never wraps into more lines than fit beside them.
    const int barHeight = LoadArtworkImage(168).height();
    int narrowest = 80;
    while (narrowest < 1000 && description->heightForWidth(narrowest) > barHeight) {
        narrowest += 10;
    }
    description->setMinimumWidth(narrowest);
    bar->addWidget(description, 2);
    root->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(splitter, 1);

    // Task list and status line.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_taskList = new CCellListCtrl(left);
    m_taskList->setObjectName(ControlName(TASK_LIST));
    // The control paints the task list's own rows; its check boxes write to the list.
    m_rowModel = new TaskListModel(m_list, this);
    m_taskList->setModel(m_rowModel);
    m_taskList->GetHeaderCtrl()->SetImageList(HeaderCheckImages());
    // Several rows at once (Shift, Ctrl, Ctrl+A), dragged to another place as one.
    m_taskList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_taskList->SetRowDragging(true);
    connect(m_taskList, &CCellListCtrl::rowsDropped, this, [this](int before) {
        if (!RefuseWhileBusy()) {
            m_list.MoveSelectedTo(before);
        }
    });
    m_taskList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_taskList->setAcceptDrops(true);
    m_taskList->viewport()->installEventFilter(this);
    new EmptyListLook(m_taskList->viewport(), [this] { return !IsReportLook(); });
    new ListDropTarget(
        m_taskList->viewport(), [this] { return !IsBatchBusy(); },
        [this](const std::vector<std::string>& paths) { AddPaths(paths, true); });
    leftLayout->addWidget(m_taskList, 1);
    m_statusLine = new BatchStatusLine(m_list, m_worker.Clock(), left);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    leftLayout->addWidget(m_statusLine);
    m_detailsLine = new RowDetailsLine(m_list, left);
    m_detailsLine->setObjectName(QStringLiteral("rowDetails"));
    leftLayout->addWidget(m_detailsLine);

    connect(m_taskList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CMainDlg::OnListSelectionChanged);
    connect(m_taskList->selectionModel(), &QItemSelectionModel::selectionChanged, m_detailsLine,
            &RowDetailsLine::Refresh);
    connect(m_taskList, &QAbstractItemView::doubleClicked, this,
            [this] { OnCommand(MOVIE_PLAYER); });
    connect(m_taskList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_listMenu->exec(m_taskList->viewport()->mapToGlobal(at));
    });
    // Commands that the window's menus do not carry. They belong to the list: only while it
    // has the focus (Space on a button presses the button, Delete in a box deletes a letter).
    const auto listKey = [this](const QKeySequence& key, std::function<void()> command) {
        auto* shortcut = new QShortcut(key, m_taskList);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(command));
    };
    listKey(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { OnCommand(MOVE_UP); });
    listKey(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { OnCommand(MOVE_DOWN); });
    listKey(QKeySequence::Delete, [this] { OnCommand(REMOVE); });
    // Space checks or unchecks the selected rows.
    listKey(QKeySequence(Qt::Key_Space), [this] {
        if (m_list.SelectedRows().empty() || RefuseWhileBusy()) {
            return;
        }
        m_list.ToggleSelectedChecks();
    });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { OnCommand(CMD_HELP); });
    // The bar's commands from the keyboard, wherever the focus is in the window.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), ADD},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), START_CONVERT},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), START_CONVERT},
        {QKeySequence(Qt::CTRL | Qt::Key_P), PAUSE_CONVERT},
        {QKeySequence(Qt::Key_Pause), PAUSE_CONVERT},
    };
    for (const auto& [key, id] : keys) {
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this, id = id] { OnCommand(id); });
    }

    // Preview area, profile chooser and option editor.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new CPreviewArea(right);
    m_preview->setObjectName(QStringLiteral("previewArea"));
    m_preview->setMinimumSize(320, 220);
    m_preview->SetSelectedFileSource([this] { return m_list.SourceFile(m_list.SelectedRow()); });
    rightLayout->addWidget(m_preview, 1);

    m_profileChooser = new QComboBox(right);
    m_profileChooser->setObjectName(ControlName(PROFILE_CHOOSER));
    connect(m_profileChooser, &QComboBox::activated, this, [this](int index) {
        if (IsBatchBusy()) {
            return;
        }
        m_list.OnProfileChosen(m_profileChooser->itemText(index).toStdString());
    });
    rightLayout->addWidget(m_profileChooser);
    auto* editorPlace = new QGroupBox(right);
    editorPlace->setObjectName(ControlName(OPTION_EDITOR_PLACE));
    editorPlace->setFlat(true);
    auto* editorLayout = new QVBoxLayout(editorPlace);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_optionEditor = new COptionEditor(editorPlace);
    editorLayout->addWidget(m_optionEditor->GetTree());
    rightLayout->addWidget(editorPlace, 1);

    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Neither side can be dragged away, and each keeps room for its controls.
    splitter->setChildrenCollapsible(false);
    m_taskList->setMinimumSize(300, 200);
    m_optionEditor->GetTree()->setMinimumHeight(160);

    // Output folder.
    auto* output = new QHBoxLayout();
    output->addWidget(new QLabel(tr("Output:"), this));
    m_outputFolderBox = new QLineEdit(this);
    m_outputFolderBox->setObjectName(ControlName(OUTPUT_FOLDER_BOX));
    output->addWidget(m_outputFolderBox, 1);
    const struct {
        int id;
        const char* text;
    } folderButtons[] = {{BROWSE, "Browse..."}, {OPEN, "&Open"}};
    for (const auto& b : folderButtons) {
        auto* button = new QPushButton(tr(b.text), this);
        button->setObjectName(ControlName(b.id));
        // Enter leaves the window; it never presses these.
        button->setAutoDefault(false);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        output->addWidget(button);
    }
    root->addLayout(output);
}

void CMainDlg::BuildMenus() {
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(ControlName(MENU_LIST));
    MakeMenuEntry(m_listMenu, CMD_ADD, tr("&Add"));
    MakeMenuEntry(m_listMenu, CMD_REMOVE, tr("&Remove"));
    MakeMenuEntry(m_listMenu, CMD_REMOVE_ALL, tr("&Remove All"));
    m_listMenu->addSeparator();
    QAction* containing =
        MakeMenuEntry(m_listMenu, CMD_OPEN_CONTAINING, tr("Open &Containing Folder"));
    // Only a row that kept a file has a folder to show.
    containing->setEnabled(false);
    connect(m_listMenu, &QMenu::aboutToShow, this,
            [this, containing] { containing->setEnabled(!ResultFolder().empty()); });
    m_listMenu->addSeparator();
    MakeMenuEntry(m_listMenu, CMD_PLAY, tr("&Play"));
    MakeMenuEntry(m_listMenu, CMD_PAUSE, tr("&Pause"));
    MakeMenuEntry(m_listMenu, CMD_STOP, tr("&Stop"));
}

void CMainDlg::ShowMoreMenu() {
    // Made anew each time, as it is shown.
    QMenu menu(this);
    menu.setObjectName(ControlName(MENU_MORE));
    MakeMenuEntry(&menu, CMD_CONFIGURE, tr("&Configure"));
    menu.addSeparator();
    MakeMenuEntry(&menu, CMD_EMPTY_LIST, tr("&Empty the List..."));
    menu.addSeparator();
    MakeMenuEntry(&menu, CMD_CODEC_DOWNLOAD, tr("&Codec Download"));
    menu.addSeparator();
    MakeMenuEntry(&menu, CMD_HELP, tr("&Help"));
    menu.addSeparator();
    MakeMenuEntry(&menu, CMD_ABOUT, tr("&About"));
    menu.addSeparator();
    MakeMenuEntry(&menu, CMD_EXIT, tr("&Exit"));
    // Below the button, so that it opens in its place from the keyboard as from a click.
    QWidget* button = findChild<QWidget*>(ControlName(MORE));
    menu.exec(button != nullptr ? button->mapToGlobal(QPoint(0, button->height()))
                                : QCursor::pos());
}

void CMainDlg::OnCommand(int id) {
    switch (id) {
    case ADD:
    case CMD_ADD:
        AddCommand();
        break;
    case REMOVE:
    case CMD_REMOVE:
        if (!RefuseWhileBusy()) {
            m_list.RemoveSelected();
        }
        break;
    case CMD_REMOVE_ALL:
        if (!RefuseWhileBusy()) {
            m_list.RemoveAll();
        }
        break;
    case CMD_EMPTY_LIST:
        EmptyList();
        break;
    case CMD_OPEN_CONTAINING:
        OpenFolder(ResultFolder());
        break;
    case MOVE_UP:
        if (!RefuseWhileBusy()) {
            m_list.MoveUp();
        }
        break;
    case MOVE_DOWN:
        if (!RefuseWhileBusy()) {
            m_list.MoveDown();
        }
        break;
    case START_CONVERT:
        StartBatch();
        break;
    case PAUSE_CONVERT:
        TogglePause();
        break;
    case STOP_CONVERT:
        if (IsAdding() && !IsBatchBusy()) {
            m_adder->Cancel();
        } else {
            m_worker.StopBatch();
        }
        break;
    case BROWSE:
        BrowseOutputFolder();
        break;
    case OPEN:
        OpenFolder(OutputFolderText());
        break;
    case MORE:
        ShowMoreMenu();
        break;
    case CMD_CONFIGURE:
        ShowSettings();
        break;
    case CMD_CODEC_DOWNLOAD:
        StartCodecDownload();
        break;
    case CMD_HELP:
        OpenHelp();
        break;
    case CMD_ABOUT:
    case CMD_SYSTEM_ABOUT:
        ShowAbout();
        break;
    case CMD_EXIT:
        accept();
        break;
    case PREVIEW_PLAY:
    case CMD_PLAY:
        m_preview->Play();
        break;
    case PREVIEW_PAUSE:
    case CMD_PAUSE:
        m_preview->Pause();
        break;
    case PREVIEW_STOP:
    case CMD_STOP:
        m_preview->Stop();
        break;
    case MOVIE_PLAYER:
        ShowMoviePlayer();
        break;
    default:
        break;
    }
}

bool CMainDlg::RefuseWhileBusy() {
    if (!IsBatchBusy()) {
        return false;
    }
    m_statusLine->setText(tr(BUSY_MESSAGE));
    return true;
}

void CMainDlg::AddCommand() {
    if (RefuseWhileBusy()) {
        return;
    }
    QFileDialog dialog(this, tr("Add media files"));
    dialog.setObjectName(QStringLiteral("addFilesDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(Q(OpenFileDialogFilter()).split(QStringLiteral(";;")));
    const std::string lastFolder = WindowMemory::AddFolder();
    std::error_code noFolder;
    if (!lastFolder.empty() && std::filesystem::is_directory(lastFolder, noFolder)) {
        dialog.setDirectory(Q(lastFolder));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    WindowMemory::SaveAddFolder(dialog.directory().absolutePath().toStdString());
    std::vector<std::string> paths;
    for (const QString& file : dialog.selectedFiles()) {
        paths.push_back(file.toStdString());
    }
    AddPaths(paths, false);
}

void CMainDlg::AddPaths(const std::vector<std::string>& paths, bool dropped) {
    if (RefuseWhileBusy() || paths.empty()) {
        return;
    }
    if (!m_adder->IsRunning()) {
        if (!m_list.PrepareToAdd()) {
            return;
        }
        m_bAddingPlain = false;
        m_rejections.clear();
        m_duplicates.Begin(m_list);
    }
    m_bAddingPlain = m_bAddingPlain || !dropped;
    m_adder->Add(paths, dropped, dropped && g_bKeepDroppedTree != 0);
    ShowAddingProgress();
}

void CMainDlg::ShowAddingProgress() {
    m_statusLine->setText(tr("Adding files: %1 of %2...  (Stop convert stops the adding)")
                              .arg(m_adder->FilesProbed())
                              .arg(m_adder->FilesGiven()));
}

void CMainDlg::OnFilesProbed(std::vector<ProbedSource>& probed, bool dropped) {
    for (const ProbedSource& source : probed) {
        if (source.job == nullptr) {
            m_rejections.push_back(source.rejection);
        } else {
            m_duplicates.Add(source.path);
        }
    }
    const int added = m_list.AppendProbed(probed);
    // A dropped file becomes the selected row as it comes; the preview stays.
    if (dropped && added > 0) {
        m_list.SelectRow(m_list.RowCount() - 1);
    }
    ShowAddingProgress();
}

void CMainDlg::OnAddingEnded(bool cancelled) {
    // The rows that streamed in are saved as soon as the stream ends.
    if (m_keeper != nullptr) {
        m_keeper->SaveNow();
    }
    const int probed = m_adder->FilesProbed();
    const int given = m_adder->FilesGiven();
    if (m_bAddingPlain) {
        // Files added by command: the last row is selected and the preview stops.
        if (m_list.RowCount() > 0) {
            m_list.SelectRow(m_list.RowCount() - 1);
        }
        ClosePreview();
    }
    m_statusLine->setText(cancelled
                              ? tr("Adding stopped after %1 of %2 files.").arg(probed).arg(given)
                              : Q(DuplicateSources::Note(m_duplicates.Repeated())));
    // Each file that could not be added is named, in one message for the whole adding.
    if (m_rejections.size() == 1) {
        ShowMessageBox(m_rejections.front(), CAPTION_ERROR, MessageIcon::Error, MessageButtons::Ok);
    } else if (!m_rejections.empty()) {
        constexpr std::size_t SHOWN = 20;
        std::string text = std::to_string(m_rejections.size()) + " files could not be added:\n";
        for (std::size_t i = 0; i < m_rejections.size() && i < SHOWN; ++i) {
            text += "\n" + m_rejections[i];
        }
        if (m_rejections.size() > SHOWN) {
            text += "\n... and " + std::to_string(m_rejections.size() - SHOWN) + " more.";
        }
        ShowMessageBox(text, CAPTION_ERROR, MessageIcon::Error, MessageButtons::Ok);
    }
    m_rejections.clear();
}

void CMainDlg::KeepTaskList(const std::string& path) {
    const auto startKeeping = [this, path] {
        m_keeper = new TaskListKeeper(
            path,
            [this] {
                // The edits in the option editor belong to the selected row's copy.
                if (!IsBatchBusy() && m_list.SelectedRow() >= 0) {
                    StoreEdits(m_list.Profile(m_list.SelectedRow()));
                }
                return SnapshotTaskList(m_list);
            },
            this);
        // What was added while the rows came back is saved with them.
        m_keeper->Changed();
        if (!m_startFiles.empty()) {
            AddPaths(std::exchange(m_startFiles, {}), false);
        }
    };
    std::vector<SavedTaskRow> rows = ReadTaskListFile(path).value_or(std::vector<SavedTaskRow>{});
    if (rows.empty()) {
        startKeeping();
        return;
    }
    // Nothing is written until every kept row is back, so that a program ended meanwhile
    // still finds them all next time.
    m_restore = new TaskListRestore(m_list, std::move(rows), startKeeping, this);
}

bool CMainDlg::IsRestoring() const {
    return m_restore != nullptr && m_restore->IsRunning();
}

void CMainDlg::ListChanged() {
    // While files are being added the rows come in a stream; the list is saved once the
    // adding ends rather than every moment of it.
    if (m_keeper != nullptr && !IsAdding()) {
        m_keeper->Changed();
    }
}

void CMainDlg::EmptyList() {
    if (RefuseWhileBusy() || m_list.RowCount() == 0) {
        return;
    }
    if (ShowMessageBox(EMPTY_LIST_QUESTION, CAPTION_WARNING, MessageIcon::Warning,
                       MessageButtons::YesNo) == MessageAnswer::Yes) {
        m_list.RemoveAll();
    }
}

void CMainDlg::AddStartFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    if (IsRestoring()) {
        m_startFiles.insert(m_startFiles.end(), paths.begin(), paths.end());
        return;
    }
    // Once the window is up, so that messages about unreadable files have their owner.
    QTimer::singleShot(0, this, [this, paths] { AddPaths(paths, false); });
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_taskList->viewport() && event->type() == QEvent::Resize) {
        SizeColumns();
    }
    return QDialog::eventFilter(watched, event);
}

void CMainDlg::BrowseOutputFolder() {
    QFileDialog dialog(this, tr(BROWSE_TITLE), m_outputFolderBox->text());
    dialog.setObjectName(QStringLiteral("browseDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::string folder = ChosenFolderText(dialog.selectedFiles().first().toStdString());
    if (folder.empty()) {
        return;
    }
    m_outputFolderBox->setText(Q(folder));
    SaveOutputFolder(folder);
}

void CMainDlg::StartBatch() {
    if (IsAdding()) {
        m_statusLine->setText(
            tr("Files are still being added; wait for them, or stop the adding first."));
        return;
    }
    // Read once per batch: a change in the Setting dialog counts from the next batch on.
    BatchSettings settings;
    settings.outputFolder = OutputFolderText();
    settings.replaceExisting = g_nNamingMode != 0;
    settings.goOnAfterFailure = g_bGoOnAfterFailure != 0;
    if (m_worker.StartBatch(settings)) {
        m_statusLine->BatchStarting();
    }
}

void CMainDlg::TogglePause() {
    if (m_worker.IsPaused()) {
        m_worker.ResumeBatch();
    } else {
        m_worker.PauseBatch();
    }
    OnBatchPaused();
}

void CMainDlg::OnBatchPaused() {
    const bool paused = m_worker.IsPaused();
    // While paused the button lets the batch go on: it shows Start's picture.
    for (auto* button : findChildren<CImageButton*>(ControlName(PAUSE_CONVERT))) {
        if (button->window() == this) {
            if (paused) {
                button->LoadStateBitmaps(167, 0, 168, 0, 169, 0);
            } else {
                button->LoadStateBitmaps(173, 0, 174, 0, 175, 0);
            }
            button->SetTooltip(tr(paused ? RESUME_TIP : PAUSE_TIP), true);
        }
    }
    m_statusLine->SetPaused(paused);
}

void CMainDlg::OpenHelp() {
    m_shellOpen(LocalHelpAddress());
}

void CMainDlg::StartCodecDownload() {
    m_programStart(GetAppFolder() + CODEC_DOWNLOAD_PROGRAM);
}

void CMainDlg::ShowAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainDlg::ShowSettings() {
    CSettingDlg dialog(this);
    dialog.exec();
}

MessageAnswer CMainDlg::ShowMessageBox(const std::string& text, const std::string& caption,
                                       MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(this);
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    box.setIcon(icon == MessageIcon::Error     ? QMessageBox::Critical
                : icon == MessageIcon::Warning ? QMessageBox::Warning
                                               : QMessageBox::Information);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A question about the running batch is closed, unanswered, when the batch ends under it.
    const QPointer<QMessageBox> outer = m_openQuestion;
    if (buttons == MessageButtons::YesNo) {
        m_openQuestion = &box;
    }
    const int answer = box.exec();
    if (buttons == MessageButtons::YesNo) {
        m_openQuestion = outer;
    }
    if (buttons == MessageButtons::YesNo) {
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

void CMainDlg::ClosePreview() {
    m_preview->Stop();
}

void CMainDlg::ShowMoviePlayer() {
    // The player plays the selected row's file, or nothing when no row is selected.
    CMoviePlayerDlg player(m_list.SourceFile(m_list.SelectedRow()), this);
    player.exec();
}

void CMainDlg::ShowProfile(CProfile* profile, bool editable) {
    m_optionEditor->ShowProfile(profile, editable);
}

void CMainDlg::StoreEdits(CProfile* profile) {
    m_optionEditor->StoreEdits(profile);
}

void CMainDlg::LockAllItems(bool readOnly) {
    m_optionEditor->LockAllItems(readOnly);
}

void CMainDlg::SelectChooserEntry(int index) {
    m_profileChooser->setCurrentIndex(index);
}

void CMainDlg::SetReportLook(bool report) {
    // The empty look: no titles, and the hint painted over the empty list.
    if (m_taskList->isHeaderHidden() == report) {
        m_taskList->setHeaderHidden(!report);
        SizeColumns();
        m_taskList->viewport()->update();
    }
}

void CMainDlg::SizeColumns() {
    // The columns share the list's width as 4 : 24 : 8 : 8 and the rest, but the short
    // ones never get narrower than their titles and texts need.
    const int w = m_taskList->viewport()->width() - 2;
    const QFontMetrics metrics(m_taskList->font());
    const int check = std::max(4 * w / 64, 24);
    const int duration = std::max(8 * w / 64, metrics.horizontalAdvance(tr("Duration")) + 32);
    const int target =
        std::max(8 * w / 64, metrics.horizontalAdvance(QStringLiteral("MP4 H.264")) + 16);
    const int status = std::max(metrics.horizontalAdvance(QStringLiteral("Completed")) + 24, w / 4);
    const int name = std::max(w - check - duration - target - status, 80);
    const int widths[] = {check, name, duration, target};
    for (int column = 0; column < 4; ++column) {
        m_taskList->GetHeaderCtrl()->resizeSection(column, widths[column]);
    }
}

bool CMainDlg::IsReportLook() const {
    return !m_taskList->isHeaderHidden();
}

void CMainDlg::ChangeRows(const std::function<void(TaskListModel&)>& notice) {
    // The view's selection follows the rows on its own; that is no choice of the user's.
    const bool wasSyncing = m_bSyncingSelection;
    m_bSyncingSelection = true;
    notice(*m_rowModel);
    SetReportLook(!m_list.IsEmptyLook());
    m_bSyncingSelection = wasSyncing;
}

void CMainDlg::SelectListRows(const std::vector<int>& rows, int current) {
    const bool wasSyncing = m_bSyncingSelection;
    m_bSyncingSelection = true;
    m_taskList->SelectRows(rows, current);
    if (current >= 0 && current < m_taskList->GetRowCount()) {
        m_taskList->scrollTo(m_taskList->model()->index(current, 0));
    }
    m_bSyncingSelection = wasSyncing;
}

void CMainDlg::OnListSelectionChanged() {
    if (m_bSyncingSelection) {
        return;
    }
    // The row the user came to last is the one the option editor shows.
    m_list.SetSelection(m_taskList->GetSelectedRows(), m_taskList->GetCurrentRow());
}

std::string CMainDlg::OutputFolderText() const {
    return m_outputFolderBox->text().toStdString();
}

void CMainDlg::OnBatchStarted(const std::string& outputFolder) {
    // An empty box meant the home folder; the box shows the folder the batch writes to.
    if (OutputFolderText() != outputFolder) {
        m_outputFolderBox->setText(Q(outputFolder));
    }
    EnableBatchControls(false);
}

void CMainDlg::OnBatchEnded(const BatchSummary& summary) {
    if (m_openQuestion != nullptr) {
        m_openQuestion->done(QMessageBox::No);
    }
    EnableControl(START_CONVERT, true);
    const QString ended = m_statusLine->BatchEnded(summary);
    if (!ended.isEmpty() && !isActiveWindow()) {
        DesktopNotifier::Notify(windowTitle(), ended);
    }
    const BatchEndActions actions = DecideBatchEnd(summary);
    if (actions.problemList) {
        ShowMessageBox(ComposeProblemList(summary), CAPTION_WARNING, MessageIcon::Warning,
                       MessageButtons::Ok);
    } else if (actions.missionAccomplished) {
        ShowMessageBox(MISSION_ACCOMPLISHED_MESSAGE, "", MessageIcon::Information,
                       MessageButtons::Ok);
    }
    if (actions.openOutputFolder) {
        OpenFolder(summary.outputFolder);
    }
    EnableBatchControls(true);
}

void CMainDlg::EnableBatchControls(bool enable) {
    // The order of the rows is the batch's while it runs.
    m_taskList->SetRowDragging(enable);
    for (const int id : LOCKED_CONTROLS) {
        EnableControl(id, enable);
    }
    // Pause is for a running batch only; what it shows follows the worker's state.
    EnableControl(PAUSE_CONVERT, !enable);
    OnBatchPaused();
    for (QAction* action : m_listMenu->actions()) {
        const int id = action->data().toInt();
        if (std::find(std::begin(LOCKED_MENU_ENTRIES), std::end(LOCKED_MENU_ENTRIES), id) !=
            std::end(LOCKED_MENU_ENTRIES)) {
            action->setEnabled(enable);
        }
    }
}

void CMainDlg::EnableControl(int id, bool enable) {
    // The Movie Player, while open, is a child with identifiers of its own that overlap.
    for (QWidget* control : findChildren<QWidget*>(ControlName(id))) {
        if (control->window() == this) {
            control->setEnabled(enable);
        }
    }
    if (id == PROFILE_CHOOSER) {
        // The rows' profiles are the worker's while it runs: shown, not edited.
        if (!enable) {
            m_optionEditor->LockAllItems(true);
        } else if (CProfile* profile = m_list.Profile(m_list.SelectedRow())) {
            m_optionEditor->ShowProfile(profile, true);
        }
    }
}

std::string CMainDlg::ResultFolder() const {
    const int row = m_list.SelectedRow();
    const TaskRow* data = m_list.Row(row);
    if (data == nullptr || !RowStateKeepsFile(data->state) || data->Job() == nullptr ||
        data->Job()->szTargetFile[0] == '\0') {
        return {};
    }
    return std::filesystem::path(data->Job()->szTargetFile).parent_path().string();
}

void CMainDlg::OpenFolder(const std::string& folder) {
    if (!folder.empty()) {
        m_shellOpen(folder);
    }
}

void CMainDlg::PowerOff() {
    if (m_powerOff) {
        m_powerOff();
    }
}

void CMainDlg::OnRowState(int row, RowState state) {
    m_statusLine->RowState(row, state);
    if (row == m_list.SelectedRow()) {
        m_detailsLine->Refresh();
    }
}

void CMainDlg::OnRowReason(int row) {
    if (row == m_list.SelectedRow()) {
        m_detailsLine->Refresh();
    }
}

QLabel* CMainDlg::DetailsLine() const {
    return m_detailsLine;
}

void CMainDlg::OnRowProgress(int row, int percent) {
    m_statusLine->RowProgress(row, percent);
}

QLabel* CMainDlg::StatusLine() const {
    return m_statusLine;
}

bool CMainDlg::CloseGuard() {
    if (!IsBatchBusy()) {
        return true;
    }
    ShowMessageBox(CLOSE_GUARD_MESSAGE, CAPTION_WARNING, MessageIcon::Warning, MessageButtons::Ok);
    return false;
}

void CMainDlg::accept() {
    done(QDialog::Accepted);
}

void CMainDlg::reject() {
    done(QDialog::Rejected);
}

void CMainDlg::done(int result) {
    if (!CloseGuard()) {
        return;
    }
    ClosePreview();
    if (m_keeper != nullptr) {
        m_keeper->Flush();
    }
    WindowMemory::SavePlace(this);
    if (!m_outputFolderBox->text().isEmpty()) {
        SaveOutputFolder(m_outputFolderBox->text().toStdString());
    }
    QDialog::done(result);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Escape ends the main window, whatever has the focus: a stray key must
    // not take the user's list with it. The window ends by Exit or its close box.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier) != 0) {
        // A list that has the focus takes Ctrl+Return before the window's shortcut sees it,
        // then passes it up unused.
        event->accept();
        OnCommand(START_CONVERT);
        return;
    }
    if (enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
