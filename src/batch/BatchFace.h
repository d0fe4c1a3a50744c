#pragma once

#include "batch/MessageKind.h"
#include "batch/RowState.h"

#include <string>

class CProfile;
struct ConvertJob;

// Everything the conversion worker needs from the window (or terminal) that runs it. The
// batch calls these from the worker's own thread; a face whose controls live on another
// thread carries each call out there and returns when it is done, so the worker waits for
// it. StartBatch and StopBatch call the face on the thread that gave the command.
class BatchFace {
public:
    virtual ~BatchFace() = default;

    // The task-list operations the worker uses.
    virtual int RowCount() = 0;
    virtual bool IsChecked(int row) = 0;
    virtual void SetChecked(int row, bool checked) = 0;
    virtual ConvertJob* Job(int row) = 0;
    virtual CProfile* Profile(int row) = 0;
    // The folder below the output folder that receives the row's result; "" for the output
    // folder itself.
    virtual std::string OutputSubfolder(int /*row*/) { return {}; }
    // The row's state changed; stoppedAt is the kept length of a Stopped row, in seconds.
    virtual void SetRowState(int row, RowState state, double stoppedAt) = 0;
    virtual void BeginProgress(int row) = 0;
    virtual void SetProgress(int row, int percent) = 0;
    virtual void EndProgress(int row) = 0;
    virtual int SelectedRow() = 0;
    // The option editor's pending edits go into the profile it shows.
    virtual void StoreEdits(CProfile* profile) = 0;

    // A modal message box; returns once the user has answered it.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    virtual void ClosePreview() = 0;
    // The output folder box.
    virtual std::string OutputFolderText() = 0;
    virtual void SetOutputFolderText(const std::string& folder) = 0;
    // Enables or greys a control or a menu entry by its identifier (BatchControls.h).
    virtual void EnableControl(int controlId, bool enable) = 0;
    virtual void EnableMenuEntry(int commandId, bool enable) = 0;
    // Shows the output folder to the user, however this face does that.
    virtual void OpenOutputFolder(const std::string& folder) = 0;
    // Asks the system to power off; returns at once.
    virtual void ShutdownComputer() = 0;
};
