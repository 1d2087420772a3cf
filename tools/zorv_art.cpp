// Draws the start-up picture shipped next to the program: zorv-art OUTPUT.jpg
#include "art/Artwork.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Drawing text needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zorv-art OUTPUT.jpg\n");
        return 2;
    }
    if (!zorv::art::startupPicture().save(args.at(1), "JPG", 92)) {
        std::fprintf(stderr, "zorv-art: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
