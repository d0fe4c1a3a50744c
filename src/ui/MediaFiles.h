#pragma once
// Which files the window offers to add: the file dialog's filters, and the media files a
// dropped folder contributes.

#include <string>
#include <vector>

// The open-file dialog's filter list, in Qt's "Name (*.a *.b);;..." form: "Video files" with
// every video type first, then "All Files (*)", then each type on its own.
std::string OpenFileDialogFilter();

// True when the file name's extension is one the converter reads (any case).
bool IsMediaFileName(const std::string& name);

// Dropped or given paths made into files to add, in order: a file stays as it is (whatever
// its extension), a folder becomes the media files inside it and its subfolders, walked in
// name order (subfolders where their names fall). Folder links are not followed, so a
// link loop adds nothing twice. Paths that do not exist are kept, so that adding reports
// them.
std::vector<std::string> ExpandDroppedPaths(const std::vector<std::string>& paths);
