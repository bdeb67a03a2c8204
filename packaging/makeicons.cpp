// Writes the program's icon files from the same drawing the windows use:
// corvtune-<size>.png for each size given, and corvtune.svg.
// Usage: makeicons <output folder> <size>...

#include "ui/qt/widgets/windowicon.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QStringLiteral("%1/corvtune-%2.png").arg(out).arg(size);
        if (size <= 0 || !cvt::ui::windowIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QFile svg(out + QStringLiteral("/corvtune.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(cvt::ui::windowIconSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
