#pragma once

#include "data/DatabaseSettings.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace zorv {

// Shown at start-up where no register exists yet, instead of only the connection
// failure: for the file engine it offers to create a new, empty register where the
// settings put it (what `zorv-db init` does: a key of its own, owner-only files), to open
// an existing register file, or to quit. With a server configured it says that the
// server holds no register yet and offers nothing to create.
class CFirstStartDialog final : public QDialog {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Create = u"create";
        static constexpr const char16_t* Open = u"open";
        static constexpr const char16_t* Quit = u"quit";
        static constexpr const char16_t* Problem = u"problem";
    };
    enum class Choice { Quit, Created, Opened };
    // Asks for the file to open; an empty text when none was chosen.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // The file dialog, in the folder of the register the settings name.
    static FileChooser fileDialog(const QString& folder);

    CFirstStartDialog(DatabaseSettings settings, FileChooser chooseFile, QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }
    // The register to open: the one created, or the file chosen.
    const QString& registerPath() const { return m_path; }
    // Whether init wrote a new key to the settings file.
    bool wroteKey() const { return m_wroteKey; }

private:
    void onCreate();
    void onOpen();

    DatabaseSettings m_settings;
    FileChooser m_chooseFile;
    QLabel* m_problem = nullptr;
    Choice m_choice = Choice::Quit;
    QString m_path;
    bool m_wroteKey = false;
};

} // namespace zorv
