#include "shell/CZORVApp.h"
#include "shell/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zorv::installQtTranslations();
    zorv::CZORVApp theApp(
        {QApplication::arguments(), QProcessEnvironment::systemEnvironment(), QApplication::applicationDirPath()});
    return theApp.Run();
}
