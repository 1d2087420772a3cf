// Draws the pictures shipped with the program:
//   zorv-art OUTPUT.jpg               the start-up picture
//   zorv-art --icon SIDE OUTPUT.png   the program's icon, SIDE pixels square
#include "art/Artwork.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Drawing text needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    QImage picture;
    QString output;
    if (args.size() == 2) {
        picture = zorv::art::startupPicture();
        output = args.at(1);
    } else if (args.size() == 4 && args.at(1) == QStringLiteral("--icon")) {
        bool ok = false;
        const int side = args.at(2).toInt(&ok);
        if (ok && side >= 16 && side <= 1024)
            picture = zorv::art::navIcon(zorv::art::EmblemIcon, side);
        output = args.at(3);
    }
    if (picture.isNull()) {
        std::fprintf(stderr, "usage: zorv-art OUTPUT.jpg | zorv-art --icon SIDE OUTPUT.png\n");
        return 2;
    }
    if (!picture.save(output, nullptr, output.endsWith(QStringLiteral(".jpg")) ? 92 : -1)) {
        std::fprintf(stderr, "zorv-art: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
