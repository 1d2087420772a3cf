#include "forms/residence/CPiliangRuzhuDlg.h"

#include "data/DbError.h"
#include "register/BatchCheckIn.h"
#include "ui/FailureText.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListActions.h"
#include "ui/ListExport.h"
#include "ui/MessageBox.h"
#include "ui/ResultList.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CPiliangRuzhuDlg::Id;

// Values for the columns a roster may lack, and the date, given once for every row.
constexpr FieldSpec Common[] = {
    {.id = Id::Length, .label = u"年    制：", .column = u"年制"},
    {.id = Id::Year, .label = u"年     度：", .column = u"年度"},
    {.id = Id::Class, .label = u"班     级：", .column = u"班级"},
    {.id = Id::College, .label = u"所属学院：", .column = u"所属学院"},
    {.id = Id::Phone, .label = u"联系电话：", .column = u"联系电话"},
    {.id = Id::Fee, .label = u"住宿费用：", .column = u"住宿费用", .maxBytes = 0},
    {.id = Id::Date, .label = u"入住日期：", .column = u"入住日期", .kind = FieldKind::Date},
};

constexpr ListColumn Columns[] = {
    {u"结果", u"结  果", 340},
    {u"行号", u"行", 45},
    {u"学号", u"学  号", 90},
    {u"姓名"},
    {u"性别", nullptr, 45},
    {u"年制", nullptr, 45},
    {u"年度"},
    {u"班级"},
    {u"所属学院"},
    {u"联系电话", nullptr, 90},
    {u"栋号", nullptr, 45},
    {u"房间号码"},
    {u"床位号码"},
    {u"住宿费用"},
};

// Beyond this many rows a progress bar shows while they are imported.
constexpr qsizetype ProgressFrom = 500;

// Runs `work` with a progress bar for long rosters; `work` reports the rows done.
template <class Work> auto withProgress(QWidget* parent, const QString& text, qsizetype rows, Work work) {
    std::optional<QProgressDialog> bar;
    if (rows >= ProgressFrom) {
        bar.emplace(text, QString(), 0, int(rows), parent);
        // Nothing else may start a write while the rows are checked.
        bar->setWindowModality(Qt::ApplicationModal);
        // Shown at once: a long roster is known to take a while, whatever the machine.
        bar->setMinimumDuration(0);
        bar->setValue(0);
    }
    return work([&](qsizetype done) {
        if (bar && (done % 100 == 0 || done == rows))
            bar->setValue(int(done));
    });
}

// How long reading or checking a roster may take before its progress dialog shows: a
// short roster is done before a dialog would only flicker. The window does not answer
// meanwhile, which at this length nobody notices.
constexpr int QuietMs = 250;

// What the worker and the progress dialog share: how far the work has got, and whether
// the user asked it to stop.
struct Progress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};

    // Records how far; false once cancelled (a RosterProgress).
    bool operator()(qint64 d, qint64 t) {
        done = d;
        total = t;
        return !cancelled;
    }
};

// A progress dialog that goes away only with its work: the window it blocks must not
// take input while the worker uses the connection. 取消, Escape and closing the window
// cancel (canceled(), and the caller ends the dialog once the work has stopped); the
// dialog's own reject(), which would only hide it, does nothing.
class WorkDialog final : public QProgressDialog {
public:
    WorkDialog(const QString& text, QWidget* parent) : QProgressDialog(text, u"取消"_s, 0, 1000, parent) {
        setWindowModality(Qt::ApplicationModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
    }
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel))
            Q_EMIT canceled();
        else
            QProgressDialog::keyPressEvent(event);
    }
};

// Runs `work` (given the Progress to report to) in a worker thread while the GUI thread
// shows a modal progress dialog with 取消 and keeps painting. Nothing when the user
// cancelled (the work throws RosterCancelled, or returns, once it sees it); an exception
// of the work is thrown again here.
//
// The work may use the register's connection: nothing else does meanwhile. The GUI thread
// only waits (first without handling events, then in the loop below behind the
// application-modal dialog, which keeps every other window from taking input), and no
// timer or other background task of the program touches the connection.
template <class Work>
auto inWorker(QWidget* parent, const QString& text, Work work)
    -> std::optional<std::invoke_result_t<Work&, Progress&>> {
    Progress progress;
    std::optional<std::invoke_result_t<Work&, Progress&>> result;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result = work(progress);
        } catch (const residence::RosterCancelled&) {
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->start();
    if (!thread->wait(QDeadlineTimer(QuietMs))) {
        WorkDialog dialog(text, parent);
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
            progress.cancelled = true;
            loop.quit();
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
            // Also catches a worker that ended before its finished() could reach the loop.
            if (thread->isFinished())
                loop.quit();
            const qint64 total = progress.total;
            dialog.setValue(total > 0 ? int(std::min<qint64>(progress.done * 1000 / total, 999)) : 0);
        });
        tick.start(100);
        dialog.setValue(0);
        dialog.show();
        if (!thread->isFinished())
            loop.exec();
    }
    // After a cancel the work stops at its next progress report, within moments.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    if (progress.cancelled)
        return std::nullopt;
    return result;
}

} // namespace

CPiliangRuzhuDlg::CPiliangRuzhuDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_common(this, Common), m_file(Fields::textEdit(this, Id::File, 0)),
      m_summary(new QLabel(this)), m_import(Fields::button(this, Id::Import, u"导  入"_s)),
      m_export(Fields::button(this, Id::ExportRefused, u"导出未接受行"_s)), m_list(new ResultList(this, Id::List)) {
    m_file->setReadOnly(true);
    m_summary->setObjectName(QString::fromUtf16(Id::Summary));
    m_list->setColumns(Columns, 75);
    m_import->setEnabled(false);
    m_export->setEnabled(false);

    QPushButton* choose = Fields::button(this, Id::Choose, u"选择名册…"_s);
    QPushButton* preview = Fields::button(this, Id::Preview, u"预  览"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退  出"_s);
    connect(choose, &QPushButton::clicked, this, &CPiliangRuzhuDlg::onChoose);
    connect(preview, &QPushButton::clicked, this, &CPiliangRuzhuDlg::onPreview);
    connect(m_import, &QPushButton::clicked, this, &CPiliangRuzhuDlg::onImport);
    connect(m_export, &QPushButton::clicked, this, &CPiliangRuzhuDlg::onExportRefused);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(u"名册文件："_s, this));
    file->addWidget(m_file, 1);
    file->addWidget(choose);

    auto* grid = new FieldGrid(4);
    m_common.placeIn(*grid);
    auto* hint = new QLabel(u"文件中没有的列取上面的值；入住日期用于每一行。"_s, this);
    // Every column the check-in reads, said before the first refusal would.
    auto* columns =
        new QLabel(u"名册应含以下列：%1（其余列可在上面填写：%2）"_s.arg(
                       residence::requiredRosterColumns().join(u'、'), residence::optionalRosterColumns().join(u'、')),
                   this);
    columns->setObjectName(QString::fromUtf16(Id::Columns));
    columns->setWordWrap(true);
    QPushButton* exportTemplate = Fields::button(this, Id::Template, u"导出模板"_s);
    connect(exportTemplate, &QPushButton::clicked, this, &CPiliangRuzhuDlg::onExportTemplate);
    auto* roster = new QHBoxLayout;
    roster->addWidget(columns, 1);
    roster->addWidget(exportTemplate);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(preview);
    buttons->addWidget(m_import);
    buttons->addWidget(m_export);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addLayout(roster);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
}

bool CPiliangRuzhuDlg::loadRoster(const QString& path) {
    std::optional<residence::Roster> roster;
    try {
        roster = inWorker(this, u"正在读取名册…"_s,
                          [&](Progress& progress) { return residence::readRoster(path, std::ref(progress)); });
    } catch (const residence::RosterError& error) {
        warn(error.text);
        return false;
    }
    if (!roster)
        return false; // cancelled: the roster before stays
    const QStringList missing = residence::missingRosterColumns(roster->header);
    if (!missing.isEmpty()) {
        refuse(u"名册缺少以下列：%1"_s.arg(missing.join(u'、')));
        return false;
    }
    const QString before = m_file->text();
    residence::Roster previous = std::exchange(m_roster, std::move(*roster));
    m_file->setText(path);
    if (preview() == Preview::Cancelled) {
        m_roster = std::move(previous);
        m_file->setText(before);
        return false;
    }
    return true;
}

void CPiliangRuzhuDlg::onChoose() {
    const QString path = QFileDialog::getOpenFileName(this, u"选择名册"_s, QString(),
                                                      u"名册 (*.xlsx *.csv);;Excel 文件 (*.xlsx);;CSV 文件 (*.csv)"_s);
    if (!path.isEmpty())
        loadRoster(path);
}

void CPiliangRuzhuDlg::onPreview() {
    preview();
}

CPiliangRuzhuDlg::Preview CPiliangRuzhuDlg::preview() {
    if (m_file->text().isEmpty()) {
        refuse(u"请先选择名册文件！"_s);
        return Preview::Refused;
    }
    const std::optional<Row> common = m_common.read();
    if (!common)
        return Preview::Refused;
    try {
        const auto checked = inWorker(this, u"正在检查名册…"_s, [&](Progress& progress) {
            QList<Row> rows = residence::checkInRows(m_roster, *common);
            progress.total = rows.size();
            QStringList refusals = residence::previewCheckIns(db(), rows, [&](qsizetype done) {
                progress.done = done;
                if (progress.cancelled)
                    throw residence::RosterCancelled{};
            });
            return std::pair{std::move(rows), std::move(refusals)};
        });
        if (!checked)
            return Preview::Cancelled;
        showResults(checked->first, checked->second, QString::fromUtf16(Accepted));
        m_previewed = *common;
        return Preview::Shown;
    } catch (const DbError& error) {
        warn(failureText(error));
        return Preview::Refused;
    }
}

void CPiliangRuzhuDlg::onImport() {
    const std::optional<Row> common = m_common.read();
    if (!common)
        return;
    const QList<Row> rows = residence::checkInRows(m_roster, *common);
    // The rows the preview refused are not run again, unless the common values changed since.
    const bool previewed = m_previewed == common && m_refusals.size() == rows.size();
    QStringList refusals;
    const Outcome outcome = runAction([&] {
        refusals = withProgress(this, u"正在导入…"_s, rows.size(), [&](const std::function<void(qsizetype)>& progress) {
            return previewed ? residence::checkInAccepted(db(), rows, m_refusals, progress)
                             : residence::checkInRows(db(), rows, progress);
        });
    });
    if (outcome != Outcome::Done)
        return;
    showResults(rows, refusals, QString::fromUtf16(CheckedIn));
    m_previewed.reset();
    m_import->setEnabled(false);
}

void CPiliangRuzhuDlg::showResults(const QList<Row>& rows, const QStringList& refusals, const QString& accepted) {
    m_refusals = refusals;
    m_list->setUpdatesEnabled(false);
    m_list->deleteAllItems();
    qsizetype taken = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Row row = rows[i];
        row.set(u"结果"_s, refusals[i].isEmpty() ? accepted : refusals[i]);
        row.set(u"行号"_s, qint64(m_roster.line.value(i)));
        m_list->appendRow(row);
        taken += refusals[i].isEmpty() ? 1 : 0;
    }
    m_list->setUpdatesEnabled(true);
    m_summary->setText(
        u"共 %1 行：%2 %3 行，未接受 %4 行"_s.arg(rows.size()).arg(accepted).arg(taken).arg(rows.size() - taken));
    m_import->setEnabled(accepted == QString::fromUtf16(Accepted) && taken > 0);
    m_export->setEnabled(taken < rows.size());
}

bool CPiliangRuzhuDlg::exportRefused(const QString& path) {
    QList<QStringList> refused;
    for (qsizetype i = 0; i < m_refusals.size(); ++i)
        if (!m_refusals[i].isEmpty()) {
            QStringList cells = m_roster.rows[i];
            cells.resize(std::max(cells.size(), m_roster.header.size()));
            refused.append(cells << m_refusals[i]);
        }
    QStringList header = m_roster.header;
    header.append(u"未接受原因"_s);
    if (!listexport::writeCsv(path, header, refused)) {
        warn(u"无法写入文件：%1"_s.arg(path));
        return false;
    }
    return true;
}

bool CPiliangRuzhuDlg::exportTemplate(const QString& path) {
    ListTable header;
    header.caption = u"名册"_s;
    header.headers = residence::rosterColumns();
    const QString error = listexport::writeXlsx(path, header);
    if (!error.isEmpty()) {
        warn(u"导出失败：%1"_s.arg(error));
        return false;
    }
    return true;
}

void CPiliangRuzhuDlg::onExportTemplate() {
    const QString path =
        listactions::chooseSavePath(this, u"导出名册模板"_s, u"名册模板"_s, u".xlsx"_s, u"Excel 文件 (*.xlsx)"_s);
    if (!path.isEmpty() && exportTemplate(path))
        listactions::showStatus(*this, u"已导出名册模板到 %1"_s.arg(QDir::toNativeSeparators(path)));
}

void CPiliangRuzhuDlg::onExportRefused() {
    const QString path =
        QFileDialog::getSaveFileName(this, u"导出未接受的行"_s, u"未接受.csv"_s, u"CSV 文件 (*.csv)"_s);
    if (!path.isEmpty())
        exportRefused(path);
}

} // namespace zorv
