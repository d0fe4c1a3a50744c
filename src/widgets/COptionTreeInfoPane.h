#pragma once

// Usage: made by COptionTreeCtrl below its rows; shows the selected row's label in bold and
// its description below. Not meant to be made on its own.

#include <QWidget>

class COptionTreeCtrl;

class COptionTreeInfoPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 50;
    explicit COptionTreeInfoPane(COptionTreeCtrl* tree);

    // The title and text shown now (for the selected row, the defaults, or nothing).
    QString Title() const;
    QString Text() const;
    // Nothing to show: the tree then takes the pane's room.
    bool IsEmpty() const { return Title().isEmpty() && Text().isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COptionTreeCtrl* m_pTree;
};
