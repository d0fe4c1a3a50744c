// Renders the program icon from its SVG into the PNG sizes desktops look for:
//   render-icons ICON.svg OUTPUT_FOLDER SIZE...
// writes OUTPUT_FOLDER/hicolor/<size>x<size>/apps/reelsmith.png for each size.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: render-icons ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Shapes are painted into an image: no application object and no display needed.
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icons: %s is no readable SVG picture\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "render-icons: %s is no size\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(output).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/reelsmith.png"))) {
            std::fprintf(stderr, "render-icons: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
