/*
 * Checks that CodecDownload reports, for each shipped profile, whether the ffmpeg it asks lacks an
 * encoder or muxer that the profile needs. It checks this both as `--list` text and in
 * CodecDownloadWindow. An FfmpegStandIn hides one encoder or muxer of the real ffmpeg and is
 * reached either first on PATH or through `--ffmpeg`. One test uses this machine's own ffmpeg, and
 * others point at a path that does not exist. Exit status 1 goes with any missing profile and 2
 * with an unknown argument. The install command is read from the printed text or from the window's
 * command box.
 */
#include "CodecDownloadWindow.h"
#include "FfmpegStandIn.h"
#include "ScopedPath.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

std::string CodecDownload() {
    return testsupport::appFolder() + "CodecDownload";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The profile names every listing must show; the window test also expects exactly this many rows,
// fourteen.
constexpr const char* SHIPPED[] = {"MP4 - H.264 + AAC (same size)",
                                   "MP4 - H.264 720p + AAC",
                                   "WebM - VP9 + Opus",
                                   "MKV - HEVC + Opus",
                                   "AVI - MPEG-4 + MP3",
                                   "FLV - Flash Video + MP3",
                                   "3GP - Mobile Phone (H.263 + AAC)",
                                   "WMV - Windows Media Video + WMA",
                                   "MPEG-1 - Video CD (PAL)",
                                   "MPEG-2 - DVD (PAL)",
                                   "MP4 - Small Player (MPEG-4 320x240 + AAC)",
                                   "RM - RealMedia",
                                   "MP3 - Audio Only",
                                   "M4A - AAC Audio Only"};

TEST(CodecDownloadList, NamesTheProfilesWhoseEncoderTheStandInLacks) {
    FfmpegStandIn standIn("libopus", "none");
    ScopedPath path(ScopedPath::WithFirst(standIn.Folder()));
    const testsupport::RunResult run = testsupport::runProgram({CodecDownload(), "--list"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "MISSING  WebM - VP9 + Opus")) << run.output;
    EXPECT_TRUE(Contains(run.output, "MISSING  MKV - HEVC + Opus")) << run.output;
    // A profile's row gives the name it misses and the packages that bring it.
    EXPECT_TRUE(Contains(run.output, "missing encoder libopus; install: ffmpeg libopus0"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "ok       MP4 - H.264 + AAC (same size)")) << run.output;
    EXPECT_TRUE(Contains(run.output, "ok       RM - RealMedia")) << run.output;
    // The summary joins the packages into one apt-get line ending in a newline.
    EXPECT_TRUE(Contains(run.output, "sudo apt-get install ffmpeg libopus0\n")) << run.output;
}

TEST(CodecDownloadList, NamesTheProfileWhoseMuxerTheStandInLacks) {
    FfmpegStandIn standIn("none", "flv");
    const testsupport::RunResult run =
        testsupport::runProgram({CodecDownload(), "--list", "--ffmpeg", standIn.Program()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "MISSING  FLV - Flash Video + MP3")) << run.output;
    EXPECT_TRUE(Contains(run.output, "missing muxer flv; install: ffmpeg libavformat59"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "ok       WebM - VP9 + Opus")) << run.output;
}

TEST(CodecDownloadList, ListsEveryShippedProfileWithTheInstalledFfmpeg) {
    const testsupport::RunResult run = testsupport::runProgram({CodecDownload(), "--list"});
    // The result depends on this machine's ffmpeg, so either status passes, but it must agree with
    // whether any row says MISSING.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "ffmpeg offers ")) << run.output;
    for (const char* name : SHIPPED) {
        EXPECT_TRUE(Contains(run.output, name)) << name;
    }
    // Exit status 0 exactly when no profile misses anything.
    EXPECT_EQ(run.exitCode == 0, !Contains(run.output, "MISSING")) << run.output;
}

TEST(CodecDownloadList, WithoutFfmpegEveryProfileNeedsIt) {
    const testsupport::RunResult run =
        testsupport::runProgram({CodecDownload(), "--list", "--ffmpeg", "/nonexistent/ffmpeg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.output, "The installed ffmpeg could not be asked")) << run.output;
    // With nothing to ask, no row may read ok, and the install line names ffmpeg alone.
    EXPECT_FALSE(Contains(run.output, "ok       ")) << run.output;
    EXPECT_TRUE(Contains(run.output, "sudo apt-get install ffmpeg\n")) << run.output;
}

TEST(CodecDownloadList, RefusesUnknownArguments) {
    // A misspelt `--list` must be refused with exit status 2 and the usage line.
    const testsupport::RunResult run = testsupport::runProgram({CodecDownload(), "--lst"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Contains(run.output, "usage: CodecDownload")) << run.output;
}

QTreeWidgetItem* RowOf(QTreeWidget* list, const QString& profile) {
    // Matches the whole profile name in the first column; answers the first match, or nullptr when
    // no row has it.
    const auto found = list->findItems(profile, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
}

TEST(CodecDownloadWindow, ShowsTheMissingEncoderAndTheInstallCommand) {
    FfmpegStandIn standIn("libopus", "none");
    CodecDownloadWindow window(standIn.Program());
    QSignalSpy shown(&window, &CodecDownloadWindow::FindingsShown);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Findings arrive after the window appears, so the test waits up to 20 seconds for
    // FindingsShown before reading rows; column 1 holds the status and column 3 the packages.
    ASSERT_TRUE(shown.wait(20000));
    QTreeWidget* list = window.ProfileList();
    EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(SHIPPED)));
    QTreeWidgetItem* webm = RowOf(list, "WebM - VP9 + Opus");
    ASSERT_NE(webm, nullptr);
    EXPECT_EQ(webm->text(1), "missing encoder libopus");
    EXPECT_EQ(webm->text(3), "ffmpeg libopus0");
    QTreeWidgetItem* mp4 = RowOf(list, "MP4 - H.264 + AAC (same size)");
    ASSERT_NE(mp4, nullptr);
    EXPECT_EQ(mp4->text(1), "ready");
    EXPECT_EQ(window.CommandBox()->text(), "sudo apt-get install ffmpeg libopus0");

    auto* copy = window.findChild<QPushButton*>();
    // Picks the button labelled &Copy, the ampersand marking its keyboard shortcut, from among all
    // of the window's buttons.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == "&Copy") {
            copy = button;
        }
    }
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "sudo apt-get install ffmpeg libopus0");
}

TEST(CodecDownloadWindow, SaysSoWhenFfmpegCannotBeAsked) {
    // The window is not shown here; the test still expects FindingsShown within 20 seconds.
    CodecDownloadWindow window("/nonexistent/ffmpeg");
    QSignalSpy shown(&window, &CodecDownloadWindow::FindingsShown);
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_TRUE(window.Summary()->text().startsWith("The installed ffmpeg could not be asked"))
        << window.Summary()->text().toStdString();
    EXPECT_EQ(window.CommandBox()->text(), "sudo apt-get install ffmpeg");
}

} // namespace
