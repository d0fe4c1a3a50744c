/*
 * Maps resource numbers to named SVG files in the Qt resource system and turns them into paths,
 * rendered images or icons. Each lookup goes through ArtworkPath's scan of the single table, so an
 * unknown number gives an empty result at every level. HeaderCheckImages renders one strip and
 * cuts it into three equal squares.
 */
#include "widgets/ArtworkTable.h"

#include <QPainter>
#include <QSvgRenderer>

const QVector<ArtworkEntry>& ArtworkEntries() {
    // The table is built once on the first call and shared by every later lookup.
    static const QVector<ArtworkEntry> entries = {
        {128, "program"},       {130, "header-checks"},  {152, "add-hover"},
        {153, "add-normal"},    {154, "add-pressed"},    {164, "remove-hover"},
        {158, "remove-normal"}, {166, "remove-pressed"}, {167, "start-hover"},
        {168, "start-normal"},  {169, "start-pressed"},  {170, "stop-hover"},
        {171, "stop-normal"},   {172, "stop-pressed"},   {173, "pause-hover"},
        {174, "pause-normal"},  {175, "pause-pressed"},  {176, "more-hover"},
        {177, "more-normal"},   {178, "more-pressed"},   {185, "player-pause"},
        {186, "player-play"},   {187, "player-stop"},    {190, "preview-pause"},
        {191, "preview-play"},  {192, "preview-stop"},   {193, "idle-picture"},
    };
    return entries;
}

QString ArtworkPath(int resource) {
    // Scans in order, and the first entry with the number gives the name.
    for (const ArtworkEntry& entry : ArtworkEntries()) {
        if (entry.nResource == resource) {
            return QStringLiteral(":/reelsmith/artwork/%1.svg").arg(QLatin1String(entry.szName));
        }
    }
    return {};
}

QImage LoadArtworkImage(int resource, QSize size) {
    const QString path = ArtworkPath(resource);
    if (path.isEmpty()) {
        return {};
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    // An empty size means the SVG's own size. Otherwise the drawing is scaled to fill the
    // requested size.
    if (size.isEmpty()) {
        size = renderer.defaultSize();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QIcon LoadArtworkIcon(int resource) {
    const QString path = ArtworkPath(resource);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QVector<QPixmap> HeaderCheckImages() {
    // The strip is rendered at 48 by 16 and cut at x = 0, 16 and 32 into three 16 by 16 images. A
    // failed render gives an empty vector.
    const QPixmap strip = QPixmap::fromImage(LoadArtworkImage(130, QSize(48, 16)));
    QVector<QPixmap> images;
    if (strip.isNull()) {
        return images;
    }
    for (int i = 0; i < 3; ++i) {
        images.push_back(strip.copy(i * 16, 0, 16, 16));
    }
    return images;
}
