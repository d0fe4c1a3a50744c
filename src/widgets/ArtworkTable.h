#pragma once

// Usage: the program's images by their old resource numbers, drawn for this program as SVG.
//   QImage bitmap = LoadArtworkImage(153);         // the Add button, normal state
//   QIcon icon = LoadArtworkIcon(191);             // the preview's Play icon
//   header->SetImageList(HeaderCheckImages());     // bitmap 130 cut into its three boxes
//   picture->setPixmap(QPixmap::fromImage(LoadArtworkImage(193)));  // the idle preview
// A number that is not in the table gives an empty path, image or icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVector>

// One image: its resource number and its name in the kit's resources.
struct ArtworkEntry {
    int nResource;
    const char* szName;
};

// Every image the windows ask for, in one table.
const QVector<ArtworkEntry>& ArtworkEntries();

// ":/reelsmith/artwork/<name>.svg", or empty for an unknown number.
QString ArtworkPath(int resource);

// The image rendered at its own size (or at size when given) on a transparent background;
// a null image for an unknown number or an unreadable file.
QImage LoadArtworkImage(int resource, QSize size = {});

QIcon LoadArtworkIcon(int resource);

// Bitmap 130 as three 16 x 16 images: blank, unchecked box, checked box.
QVector<QPixmap> HeaderCheckImages();
