/*
 * Drops one trailing slash from a chosen folder path, keeping a lone "/".
 */
#include "ui/FolderText.h"

std::string ChosenFolderText(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') {
        return path.substr(0, path.size() - 1);
    }
    return path;
}
