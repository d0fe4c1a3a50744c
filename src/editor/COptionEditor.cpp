/*
 * Shows a profile's options as an editable tree and writes edited values back. ShowProfile
 * rebuilds the tree with a category row per group and an edit or combo row per entry, storing the
 * entry pointer in each row's data. StoreEdits, FindOptionItem and ValueWidget use that pointer to
 * get from rows back to entries. valueProblem checks values both while the user edits and before
 * they are stored. StoreEdits moves itself to the object's thread when called from another one.
 */
#include "editor/COptionEditor.h"

#include "batch/ChooserSearch.h"
#include "profiles/CProfile.h"
#include "profiles/OptionCatalogue.h"
#include "profiles/OptionInfo.h"
#include "profiles/OptionValueCheck.h"

#include "widgets/COptionTreeComboNode.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeEditNode.h"

#include <QThread>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

constexpr const char* kReadOnlyAccess = "READONLY";

// Only edit and combo rows carry values; category rows are neither.
bool isValueRow(const COptionTreeNode* node) {
    return node->GetKind() == COptionTreeNode::KIND_EDIT ||
           node->GetKind() == COptionTreeNode::KIND_COMBO;
}

// Whether entry is one of the profile's own entries.
bool belongsTo(const CProfile& profile, const COptionEntry* entry) {
    // std::less gives pointers a total order, so the range test is defined even for an entry from
    // another array.
    if (profile.entries.empty()) {
        return false;
    }
    const std::less<const COptionEntry*> before;
    const COptionEntry* first = profile.entries.data();
    const COptionEntry* end = first + profile.entries.size();
    // True when entry lies in [first, end), that is, inside this profile's entries storage.
    return !before(entry, first) && before(entry, end);
}

// Why text does not fit the row's option (empty when it does), through the same check as the
// terminal's --set.
QString valueProblem(const COptionTreeNode* node, const QString& text) {
    // A row without an entry, such as a category row, always passes.
    const auto* entry = static_cast<const COptionEntry*>(node->GetData());
    if (entry == nullptr) {
        return {};
    }
    const std::string expected = CheckOptionValue(entry->szKey, text.toStdString());
    if (expected.empty()) {
        return {};
    }
    // The message names the rejected text, the row's label and the expected form that
    // CheckOptionValue answered.
    return QStringLiteral("\"%1\" was not taken: %2 takes %3.")
        .arg(text, node->GetLabel(), QString::fromStdString(expected));
}

} // namespace

COptionEditor::COptionEditor(QWidget* parent, const QRect& rect)
    : QObject(parent), m_pTree(new COptionTreeCtrl(parent)) {
    // The tree becomes a child of parent, which also receives its notifications, and every value
    // typed into it is checked by valueProblem.
    m_pTree->Create(rect, parent, TREE_OPTIONS, TREE_ID);
    m_pTree->SetNotifyTarget(true, parent);
    m_pTree->SetValueCheck(valueProblem);
}

void COptionEditor::ShowProfile(CProfile* profile, bool editable) {
    if (profile == nullptr) {
        return;
    }
    // The previous profile's rows are removed before any new row is added.
    m_pTree->RemoveAllItems();
    auto addCategory = [this](const char* label, const char* info) {
        COptionTreeNode* category = m_pTree->AddItem(new COptionTreeNode, nullptr);
        category->SetLabel(QString::fromLatin1(label));
        category->SetInfo(QString::fromLatin1(info));
        return category;
    };
    // A category row is made only when the profile's count for its group is positive. Entries
    // whose group has no category row, or whose group is unknown, get no row.
    COptionTreeNode* general =
        profile->nGeneralCount > 0 ? addCategory("General", "General Options") : nullptr;
    COptionTreeNode* video =
        profile->nVideoCount >= 1 ? addCategory("Video", "Video Options") : nullptr;
    COptionTreeNode* audio =
        profile->nAudioCount >= 1 ? addCategory("Audio", "Audio Options") : nullptr;

    // Entries are walked as a linked list from pFirst, and rows appear in that order within each
    // category.
    for (COptionEntry* entry = profile->pFirst; entry != nullptr; entry = entry->pNext) {
        COptionTreeNode* category = nullptr;
        switch (entry->nGroup) {
        case OPTION_GROUP_VIDEO:
            category = video;
            break;
        case OPTION_GROUP_AUDIO:
            category = audio;
            break;
        case OPTION_GROUP_GENERAL:
            category = general;
            break;
        default:
            break;
        }
        if (category != nullptr) {
            AddOptionItem(category, entry, entry->szKey, editable);
        }
    }
    // Each category row that exists is laid out again after its rows have been added.
    for (COptionTreeNode* category : {video, audio, general}) {
        if (category != nullptr) {
            m_pTree->RepositionItems(category);
        }
    }
    m_pTree->ExpandAll();
}

void COptionEditor::AddOptionItem(COptionTreeNode* category, COptionEntry* entry,
                                  const std::string& key, bool editable) {
    if (category == nullptr || entry == nullptr) {
        return;
    }
    const OptionInfo* info = FindOptionInfo(key);
    // A row is editable only when the view is editable and the entry's access is not READONLY.
    const bool readOnly = !(editable && entry->szAccess != kReadOnlyAccess);
    const QString value = QString::fromStdString(entry->szValue);
    COptionTreeNode* row = nullptr;

    if (entry->nKind == OPTION_KIND_TEXT) {
        auto* edit = new COptionTreeEditNode;
        m_pTree->AddItem(edit, category);
        edit->SetLabel(QString::fromStdString(entry->szLabel));
        edit->SetInfo(QString::fromStdString(entry->szHelp));
        if (edit->CreateEdit(0) != 0) {
            edit->SetText(value);
            edit->SetReadOnly(readOnly);
        }
        row = edit;
    } else if (entry->nKind == OPTION_KIND_EDITABLE_LIST ||
               entry->nKind == OPTION_KIND_FIXED_LIST) {
        auto* combo = new COptionTreeComboNode;
        m_pTree->AddItem(combo, category);
        combo->SetLabel(QString::fromStdString(entry->szLabel));
        combo->SetInfo(QString::fromStdString(entry->szHelp));
        // An editable list lets the user type a value besides the choices; a fixed list does not.
        const int style = entry->nKind == OPTION_KIND_EDITABLE_LIST
                              ? COptionTreeComboNode::OT_COMBO_DROPDOWN
                              : COptionTreeComboNode::OT_COMBO_DROPDOWNLIST;
        if (combo->CreateCombo(style) != 0) {
            std::vector<std::string> choices;
            // The entry's own choices are used when it has choice text. Otherwise the catalogue's
            // list for the key is used, if the key is known.
            if (!entry->szChoicesText.empty()) {
                choices = entry->choices;
            } else if (info != nullptr) {
                for (std::int32_t i = 0; i < info->nChoiceCount; ++i) {
                    choices.emplace_back(info->pszChoices[i]);
                }
            }
            for (const std::string& choice : choices) {
                combo->GetCombo()->addItem(QString::fromStdString(choice));
            }
            // A value found among the choices is selected; any other value is shown as typed text
            // with nothing selected.
            const int index = FindChooserEntry(choices, entry->szValue);
            if (index >= 0) {
                combo->SelectChoice(index);
            } else {
                combo->SelectChoice(-1);
                combo->SetText(value);
            }
            combo->SetReadOnly(readOnly);
        }
        row = combo;
    } else {
        // Other kinds get no row, so StoreEdits never writes them.
        return;
    }
    // Links the row to its entry; without this link the lookups skip the row and StoreEdits writes
    // nothing from it.
    row->SetData(entry);
}

void COptionEditor::StoreEdits(CProfile* profile) {
    if (profile == nullptr) {
        return;
    }
    // When called from another thread, the call runs on the object's thread and the caller blocks
    // until it returns, so the writes are finished when the call ends.
    if (QThread::currentThread() != thread()) {
        // The worker waits while the tree's own thread reads the rows.
        QMetaObject::invokeMethod(
            this, [this, profile] { StoreEdits(profile); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_pTree->ForEachItem(
        [profile](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            if (!isValueRow(node)) {
                return 1;
            }
            auto* entry = static_cast<COptionEntry*>(node->GetData());
            // A box still open on a value that does not fit leaves the entry as it was.
            if (entry != nullptr && belongsTo(*profile, entry) &&
                valueProblem(node, node->GetText()).isEmpty()) {
                entry->szValue = node->GetText().toStdString();
            }
            return 1;
        },
        0);
}

void COptionEditor::LockAllItems(bool readOnly) {
    m_pTree->ForEachItem(
        [readOnly](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            if (isValueRow(node)) {
                node->SetReadOnly(readOnly);
                // A row locked while its box is open closes the box.
                if (readOnly && node->IsActive()) {
                    node->EndEdit();
                    node->OnDeselect();
                }
            }
            return 1;
        },
        0);
    m_pTree->RepositionItems(nullptr);
}

COptionTreeNode* COptionEditor::FindOptionItem(const std::string& key) const {
    COptionTreeNode* found = nullptr;
    m_pTree->ForEachItem(
        [&found, &key](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            const auto* entry = static_cast<const COptionEntry*>(node->GetData());
            // The test on found keeps the first row for the key, although the walk still visits
            // every row.
            if (found == nullptr && entry != nullptr && entry->szKey == key) {
                found = node;
            }
            return 1;
        },
        0);
    return found;
}

QWidget* COptionEditor::ValueWidget(const std::string& key) const {
    COptionTreeNode* node = FindOptionItem(key);
    // A null or category node fails both casts, so a key with no value row answers nullptr.
    if (auto* edit = dynamic_cast<COptionTreeEditNode*>(node)) {
        return edit->GetEdit();
    }
    if (auto* combo = dynamic_cast<COptionTreeComboNode*>(node)) {
        return combo->GetCombo();
    }
    return nullptr;
}
