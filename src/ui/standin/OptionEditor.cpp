/*
 * Builds a two-column tree from one profile. A category row is made for each of General, Video and
 * Audio that has options, with one row per option entry beneath it and an editing widget in the
 * value column. ShowProfile walks the profile's linked list of entries and records each shown
 * entry with its widget in m_items. StoreEdits copies the widgets' texts back into those same
 * entries, and LockAllItems switches their read-only state, so both act on whatever ShowProfile
 * last built. The entry pointers are raw, so the profile's entries must outlive the tree's
 * content.
 */
#include "ui/standin/OptionEditor.h"

#include "profiles/CProfile.h"
#include "profiles/OptionCatalogue.h"
#include "profiles/OptionInfo.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace standin {

namespace {

// The groups index the four-slot categories array in ShowProfile, so their values must lie within
// 0 to 3.
constexpr int GROUP_VIDEO = OPTION_GROUP_VIDEO;
constexpr int GROUP_AUDIO = OPTION_GROUP_AUDIO;
constexpr int GROUP_GENERAL = OPTION_GROUP_GENERAL;

// A line edit gives its text and a choice box its current text, which is the typed text when it is
// editable. Any other widget gives an empty string.
QString TextOf(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    return {};
}

void SetReadOnly(QWidget* widget, bool readOnly) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setReadOnly(readOnly);
    }
    // A line edit stays enabled and only becomes read-only, while a choice box is disabled
    // outright when read-only.
    widget->setEnabled(!readOnly || qobject_cast<QLineEdit*>(widget) != nullptr);
}

} // namespace

OptionEditor::OptionEditor(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({tr("Option"), tr("Value")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::NoSelection);
}

void OptionEditor::ShowProfile(CProfile* profile, bool editable) {
    if (profile == nullptr) {
        return;
    }
    clear();
    // m_items is emptied together with the tree so no entry or widget from the old profile is
    // kept.
    m_items.clear();
    QTreeWidgetItem* categories[4] = {nullptr, nullptr, nullptr, nullptr};
    // Each category row spans both columns and is remembered by its group so entries can be hung
    // under it.
    auto addCategory = [&](int group, const char* label, const char* info) {
        auto* item = new QTreeWidgetItem(this, {tr(label)});
        item->setToolTip(0, tr(info));
        item->setFirstColumnSpanned(true);
        categories[group] = item;
    };
    // Categories appear in the order General, Video, Audio, and only for groups that have at least
    // one option.
    if (profile->nGeneralCount > 0) {
        addCategory(GROUP_GENERAL, "General", "General Options");
    }
    if (profile->nVideoCount >= 1) {
        addCategory(GROUP_VIDEO, "Video", "Video Options");
    }
    if (profile->nAudioCount >= 1) {
        addCategory(GROUP_AUDIO, "Audio", "Audio Options");
    }
    for (COptionEntry* entry = profile->pFirst; entry != nullptr; entry = entry->pNext) {
        // An entry is skipped when its group is out of range, when its category was not created
        // because the count was zero, or when its kind is not 0, 1 or 2.
        if (entry->nGroup < GROUP_VIDEO || entry->nGroup > GROUP_GENERAL ||
            categories[entry->nGroup] == nullptr || entry->nKind < 0 || entry->nKind > 2) {
            continue;
        }
        auto* item = new QTreeWidgetItem(categories[entry->nGroup],
                                         {QString::fromStdString(entry->szLabel)});
        item->setToolTip(0, QString::fromStdString(entry->szHelp));
        const QString value = QString::fromStdString(entry->szValue);
        QWidget* widget = nullptr;
        // Kind 0 is a free line edit, kind 1 an editable choice box, and kind 2 a choice box
        // limited to its list.
        if (entry->nKind == 0) {
            widget = new QLineEdit(value);
        } else {
            auto* combo = new QComboBox();
            combo->setEditable(entry->nKind == 1);
            std::vector<std::string> choices = entry->choices;
            // When the profile has no choices text, the catalogue's choices for the key replace
            // the entry's own list, provided the catalogue knows the key.
            if (entry->szChoicesText.empty()) {
                if (const OptionInfo* info = FindOptionInfo(entry->szKey)) {
                    choices.assign(info->pszChoices, info->pszChoices + info->nChoiceCount);
                }
            }
            for (const std::string& choice : choices) {
                combo->addItem(QString::fromStdString(choice));
            }
            int found = -1;
            // Finds the first item that starts with the value, ignoring case, trying index 1, 2
            // and so on, with index 0 last. With items Auto, High, Low, the value a fails on High
            // and Low and then matches Auto at 0, while h matches High at 1. An empty value skips
            // the search.
            for (int i = 1; i <= combo->count() && found < 0 && !value.isEmpty(); ++i) {
                const int at = i % combo->count();
                if (combo->itemText(at).startsWith(value, Qt::CaseInsensitive)) {
                    found = at;
                }
            }
            if (found >= 0) {
                combo->setCurrentIndex(found);
            } else if (combo->isEditable()) {
                combo->setEditText(value);
            } else {
                combo->setCurrentIndex(-1);
            }
            widget = combo;
        }
        // The key, prefixed with option:, becomes the object name, so the widget can be found by
        // key.
        widget->setObjectName(QString::fromStdString("option:" + entry->szKey));
        setItemWidget(item, 1, widget);
        // An entry marked READONLY stays read-only even when the tree is editable.
        const bool fixed = entry->szAccess == "READONLY";
        SetReadOnly(widget, !editable || fixed);
        m_items.push_back({entry, widget, fixed});
    }
    expandAll();
}

void OptionEditor::StoreEdits(CProfile* profile) {
    (void)profile; // the entries are those the tree shows
    for (const Item& item : m_items) {
        // A fixed choice box with no selection stores an empty string.
        item.entry->szValue = TextOf(item.widget).toStdString();
    }
}

void OptionEditor::LockAllItems(bool readOnly) {
    for (const Item& item : m_items) {
        // Unlocking never frees entries marked READONLY.
        SetReadOnly(item.widget, readOnly || item.bFixed);
    }
}

QWidget* OptionEditor::ValueWidget(const std::string& key) const {
    // Searches in order, and the first entry with the key wins.
    for (const Item& item : m_items) {
        if (item.entry->szKey == key) {
            return item.widget;
        }
    }
    return nullptr;
}

} // namespace standin
