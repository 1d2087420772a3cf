/*
 * Starts the program. It answers --help, -h and --version from the raw arguments. Otherwise it
 * builds the QApplication, installs Qt's own translations, and runs CZORVApp with the arguments,
 * the environment and the program's folder.
 */
#include "shell/CZORVApp.h"
#include "shell/QtTranslations.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = R"(Usage: zorv [--db PATH]

ZORV dormitory register (宿舍管理): the register of a school's student dormitories.

  --db PATH     Open the register file PATH instead of the default one.
  --help        Show this text.
  --version     Show the version.

Installed, the register is $XDG_DATA_HOME/zorv/JsbDb.db (~/.local/share/zorv/JsbDb.db)
and the settings are $XDG_CONFIG_HOME/zorv/zorv.conf (~/.config/zorv/zorv.conf), made
owner-only on first use; where no register exists yet, the first start offers to create
one. Run from its build folder, the register is JsbDb.db in the current directory and
the settings are the zorv.conf next to the program. The ZORV_DB and ZORV_CONFIG
environment variables name another register and settings file. See zorv-db(1).
)";

} // namespace

int main(int argc, char** argv) {
    // Answered before any display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zorv %s\n", ZORV_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The result is not checked: without Qt's translations the program still runs, with Qt's own
    // texts in English.
    zorv::installQtTranslations();
    zorv::CZORVApp theApp(
        {QApplication::arguments(), QProcessEnvironment::systemEnvironment(), QApplication::applicationDirPath()});
    // The application's exit code is Run's return value.
    return theApp.Run();
}
