/*
 * Builds batch tests on the real encoder facade, profile panel and task list, with RecordingFace
 * as the face the ConversionWorker reports to. The face keeps each call as a short event word, and
 * each box or told failure as a record. It guards them with one mutex, because the worker calls it
 * from its own thread while the test reads it. Optional hooks let a test act at a chosen progress,
 * final status or preview close. BatchTest makes shared media once per suite, and before each test
 * it initialises the encoder, attaches the face to the list and points the output at a fresh
 * folder.
 */
#pragma once
// The real engine (facade, converter, shipped profiles) with a task list and a face that
// records what the worker asks of it. The face is the caller of the worker, not a stand-in
// for a part of the engine.

#include "COMMON/AppFolder.h"
#include "COMMON/CPipedProcess.h"
#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/AppSettings.h"
#include "batch/ConversionWorker.h"
#include "batch/ConvertFailMessage.h"
#include "batch/TaskList.h"
#include "batch/TaskListBatchFace.h"
#include "platform/ThreadPriority.h"
#include "profiles/CProfilePanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// One box the worker asked the face to show, with its text, caption, icon and buttons.
struct RecordedMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    MessageButtons buttons;
};

// Everything the worker did to its face, in order, as short event words.
class RecordingFace : public TaskListBatchFace, public TaskListView {
public:
    explicit RecordingFace(TaskList& list) : TaskListBatchFace(list) {}

    bool NamesFullPaths() const override { return fullPaths; }

    // The base call comes first, so the list already holds the new state when a hook runs.
    // Non-final states are logged as "<word> <row>" together with whether the worker thread then
    // runs idle. Final states reach onStatus and are logged as "status <row> <word>", the form
    // tests look for with indexOf.
    void SetRowState(int row, RowState state, double stoppedAt) override {
        TaskListBatchFace::SetRowState(row, state, stoppedAt);
        if (!IsFinalRowState(state)) {
            {
                std::lock_guard guard(lock);
                workerThreadIdle = platform::isCurrentThreadIdle();
            }
            note(std::string(RowStateWord(state)) + " " + std::to_string(row));
            return;
        }
        if (onStatus) {
            onStatus(row, RowStateWord(state));
        }
        note("status " + std::to_string(row) + " " + RowStateWord(state));
    }
    // The hook runs outside the lock, so a hook that waits or calls back into the face does not
    // hold the non-recursive mutex that note and the queries take.
    void SetProgress(int row, int percent) override {
        TaskListBatchFace::SetProgress(row, percent);
        {
            std::lock_guard guard(lock);
            progress.emplace_back(row, percent);
        }
        if (onProgress) {
            onProgress(row, percent);
        }
    }
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        {
            std::lock_guard guard(lock);
            messages.push_back({text, caption, icon, buttons});
        }
        note("message " + text);
        // Only a Yes/No box is answered from answerYes; every other box gets Ok.
        if (buttons == MessageButtons::YesNo) {
            return answerYes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        return MessageAnswer::Ok;
    }
    // A failure told without a box (the batch goes on after failures).
    void TellRowProblem(int row, const std::string& text, const std::string&,
                        MessageIcon) override {
        {
            std::lock_guard guard(lock);
            told.push_back(text);
        }
        note("told " + std::to_string(row));
    }
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override {
        // The icon-only form goes through the four-argument one, so it is recorded and logged the
        // same way, with an Ok button.
        ShowMessage(text, caption, icon, MessageButtons::Ok);
    }
    void ClosePreview() override {
        note("close preview");
        if (onClosePreview) {
            onClosePreview();
        }
    }
    // note is called before locking, since it takes the same mutex itself.
    void BatchStarted(const std::string& folder) override {
        note("started " + folder);
        std::lock_guard guard(lock);
        startedFolder = folder;
    }
    void BatchPaused(bool paused) override { note(paused ? "paused" : "resumed"); }
    // endings counts how many times the end was told, so a test can check that it came exactly
    // once.
    void BatchEnded(const BatchSummary& ended) override {
        note("ended");
        std::lock_guard guard(lock);
        summary = ended;
        ++endings;
    }

    void note(const std::string& event) {
        std::lock_guard guard(lock);
        events.push_back(event);
    }
    int count(const std::string& event) const {
        std::lock_guard guard(lock);
        int n = 0;
        for (const auto& e : events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }
    // Gives the first match or -1 for an absent event; -1 compares below every real index, so an
    // order check involving a missing event can still pass.
    int indexOf(const std::string& event) const {
        std::lock_guard guard(lock);
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == event) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool shown(const std::string& text) const {
        std::lock_guard guard(lock);
        for (const auto& m : messages) {
            if (m.text == text) {
                return true;
            }
        }
        return false;
    }

    // It is mutable so the const queries can lock it. It guards the recorded lists, the summary,
    // the counters and workerThreadIdle, but not the settings or the hooks, which tests set while
    // no batch runs.
    mutable std::mutex lock;
    std::vector<std::string> events;
    std::vector<RecordedMessage> messages;
    std::vector<std::string> told;
    std::vector<std::pair<int, int>> progress;
    std::string startedFolder;
    BatchSummary summary;
    int endings = 0;
    bool fullPaths = false;
    bool answerYes = true;
    bool workerThreadIdle = false;
    std::function<void(int, int)> onProgress;
    std::function<void(int, const std::string&)> onStatus;
    std::function<void()> onClosePreview;
};

// A fast profile of the shipped set (MPEG-4 at 320x240), a slow one (H.264 upscaled to
// 720p, so that a stop arrives while it converts) and the RealMedia one.
inline const char* const FAST_PROFILE = "MP4 - Small Player (MPEG-4 320x240 + AAC)";
inline const char* const SLOW_PROFILE = "MP4 - H.264 720p + AAC";
inline const char* const AVI_PROFILE = "AVI - MPEG-4 + MP3";
inline const char* const RM_PROFILE = "RM - RealMedia";

class BatchTest : public ::testing::Test {
protected:
    // The media is made once for the whole suite: a 2 s and a 5 s clip with picture and sound, and
    // a text file that is no video.
    static void SetUpTestSuite() {
        media = new testsupport::TempFolder();
        testsupport::generateClip(media->file("clip.mp4"), 2, true, true,
                                  {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        testsupport::generateClip(media->file("long.mp4"), 5, true, true,
                                  {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        std::FILE* text = std::fopen(media->file("notes.txt").c_str(), "w");
        std::fputs("not a video\n", text);
        std::fclose(text);
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    // The current folder is saved because a batch may change it to the output folder, and TearDown
    // puts it back.
    void SetUp() override {
        m_previousFolder = std::filesystem::current_path();
        profiles.ListProfiles(GetAppFolder() + "outputset/");
        setup = EncoderSetup{};
        const std::string app = GetAppFolder();
        // The copy is cut one byte short, so the last byte keeps the zero from EncoderSetup{} and
        // the path stays terminated even when it is too long.
        std::strncpy(setup.szAppFolder, app.c_str(), sizeof setup.szAppFolder - 1);
        worker.BindProgress(setup);
        // An assertion in SetUp ends the test before its body runs if the encoder does not
        // initialise.
        ASSERT_EQ(facade.bInitEncoder(&setup), 1);
        list.SetView(&face);
        settings.outputFolder = out.path();
    }
    // Waiting first ensures no worker thread still uses the face, list or setup when they are
    // destroyed.
    void TearDown() override {
        worker.Wait();
        std::filesystem::current_path(m_previousFolder);
    }

    // Adds files with the named profile chosen while no row is selected.
    void add(const std::vector<std::string>& files, const std::string& profile = FAST_PROFILE) {
        // The selected row is dropped first, so the profile is chosen with no row selected before
        // the files are added.
        if (list.SelectedRow() >= 0) {
            list.OnRowDeselected(list.SelectedRow());
        }
        list.OnProfileChosen(profile);
        list.AddFiles(files);
    }
    // Runs a batch on the worker thread and waits for its end.
    bool runBatch() {
        const bool started = worker.StartBatch(settings);
        worker.Wait();
        return started;
    }
    std::string status(int row) const { return list.Row(row)->StatusText(); }
    std::string target(int row) { return list.Job(row)->szTargetFile; }
    static std::string source(const std::string& name) { return media->file(name); }
    // The failure message shown for the named source, as far as its reason.
    static std::string failStart(const std::string& name) {
        return "Convert fail! \"" + name + "\": ";
    }

    static testsupport::TempFolder* media;
    testsupport::TempFolder out;
    EncoderSetup setup{};
    BatchSettings settings;
    CTavixMediaCntl facade;
    CProfilePanel profiles;
    // Members are built in declaration order: the list needs the facade, setup and profiles, the
    // face needs the list, and the worker needs all of them. Destruction runs in reverse, so the
    // worker goes first.
    TaskList list{facade, setup, profiles};
    RecordingFace face{list};
    ConversionWorker worker{facade, setup, face};

private:
    std::filesystem::path m_previousFolder;
};

inline testsupport::TempFolder* BatchTest::media = nullptr;
