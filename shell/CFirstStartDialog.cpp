/*
 * Builds the first-start dialog and records the clerk's choice, which the caller reads once the
 * dialog closes. With a server configured, the dialog only explains the problem and offers Quit.
 * For a file register it offers to create the register at the settings' path through
 * Maintenance::init, or to open a file picked by the FileChooser. Quitting rejects the dialog and
 * leaves the choice at Quit. Creating or opening sets the choice and the path, then accepts.
 */
#include "shell/CFirstStartDialog.h"

#include "art/Artwork.h"
#include "data/DbError.h"
#include "data/Maintenance.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// The object name comes from the Id constants, so each button can be found by name.
QPushButton* button(QWidget* parent, const QString& text, const char16_t* id) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf16(id));
    return b;
}

} // namespace

CFirstStartDialog::FileChooser CFirstStartDialog::fileDialog(const QString& folder) {
    // The folder is captured by value, and the dialog calls the chooser with itself as parent.
    return [folder](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, u"打开已有的数据库文件"_s, folder,
                                            u"数据库文件 (*.db);;所有文件 (*)"_s);
    };
}

CFirstStartDialog::CFirstStartDialog(DatabaseSettings settings, FileChooser chooseFile, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_chooseFile(std::move(chooseFile)) {
    setObjectName(u"CFirstStartDialog"_s);
    setWindowTitle(u"禾岫宿舍管理系统 - 首次启动"_s);
    setWindowIcon(QIcon(QPixmap::fromImage(art::navIcon(art::EmblemIcon, 32))));

    auto* emblem = new QLabel(this);
    emblem->setPixmap(QPixmap::fromImage(art::navIcon(art::EmblemIcon, 48)));
    emblem->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(this);
    text->setObjectName(u"text"_s);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QString::fromUtf16(Id::Problem));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(u"color: #b00000"_s);
    // Hidden until a create fails.
    m_problem->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // No create or open button in this branch: the text says the tables are built on the server
    // with zorv-db init.
    if (m_settings.onServer) {
        text->setText(u"配置文件 %1 选择了数据库服务器（%2），但服务器上还没有本系统的数据表。\n\n"
                      "请数据库管理员在服务器上运行 zorv-db init 建立数据表，然后重新启动本程序。"_s.arg(
                          QDir::toNativeSeparators(m_settings.configPath), m_settings.conninfo));
    } else {
        text->setText(u"还没有宿舍登记数据库：\n%1\n\n"
                      "可以在这里新建一个空的数据库（同时生成本机专用的密钥，写入配置文件 %2，"
                      "数据库和配置文件只有本账户可以读写），也可以打开已有的数据库文件。"_s.arg(
                          QDir::toNativeSeparators(QFileInfo(m_settings.path).absoluteFilePath()),
                          QDir::toNativeSeparators(m_settings.configPath)));
        auto* create = button(this, u"新建数据库"_s, Id::Create);
        create->setDefault(true);
        auto* open = button(this, u"打开已有文件..."_s, Id::Open);
        connect(create, &QPushButton::clicked, this, &CFirstStartDialog::onCreate);
        connect(open, &QPushButton::clicked, this, &CFirstStartDialog::onOpen);
        buttons->addWidget(create);
        buttons->addWidget(open);
    }
    auto* quit = button(this, u"退  出"_s, Id::Quit);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(quit);

    auto* body = new QHBoxLayout;
    body->addWidget(emblem);
    auto* words = new QVBoxLayout;
    words->addWidget(text);
    words->addWidget(m_problem);
    body->addLayout(words, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void CFirstStartDialog::onCreate() {
    try {
        // init's result tells whether a new key was written to the settings file.
        m_wroteKey = Maintenance::init(m_settings);
    } catch (const DbError& error) {
        // Nothing was made: the clerk may open a file instead, or quit.
        m_problem->setText(u"无法新建数据库：%1"_s.arg(error.message()));
        m_problem->show();
        return;
    }
    m_choice = Choice::Created;
    m_path = m_settings.path;
    accept();
}

void CFirstStartDialog::onOpen() {
    const QString path = m_chooseFile(this);
    // An empty path means the chooser was cancelled, so the dialog stays open and the choice is
    // unchanged.
    if (path.isEmpty())
        return;
    m_choice = Choice::Opened;
    m_path = path;
    accept();
}

} // namespace zorv
