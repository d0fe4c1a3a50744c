#pragma once
// A plain option editor in the place of the widget kit's option tree: the options of one
// profile under "General", "Video" and "Audio", each value in a line or a choice box.

#include <QTreeWidget>

class CProfile;
struct COptionEntry;

namespace standin {

class OptionEditor : public QTreeWidget {
    Q_OBJECT
public:
    explicit OptionEditor(QWidget* parent = nullptr);

    // Rebuilds the tree from the profile (null: the tree keeps its content).
    void ShowProfile(CProfile* profile, bool editable);
    // Copies the item texts into the entries they were made for.
    void StoreEdits(CProfile* profile);
    void LockAllItems(bool readOnly);

    // The editing widget of an option by its key, for tests (null when not shown).
    QWidget* ValueWidget(const std::string& key) const;

private:
    struct Item {
        COptionEntry* entry;
        QWidget* widget;
        bool bFixed; // "READONLY" in the profile: never editable
    };
    std::vector<Item> m_items;
};

} // namespace standin
