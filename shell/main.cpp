#include "shell/CZORVApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zorv::CZORVApp theApp(
        {QApplication::arguments(), QProcessEnvironment::systemEnvironment(), QApplication::applicationDirPath()});
    return theApp.Run();
}
