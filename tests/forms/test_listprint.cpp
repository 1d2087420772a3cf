// The forms' own print buttons print their list.
#include "forms/fees/CFangZu.h"
#include "forms/residence/CQianRenDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ListActions.h"
#include "ui/ResultList.h"

#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace formtest;

namespace {

template <class F> QString printedBy(const QString& button, const QStringList& row) {
    Fixture<F> f;
    auto* list = f.form->template findChild<zorv::ResultList*>(u"1014"_s);
    if (!list)
        return {};
    list->appendRow(row);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"print.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    zorv::listactions::setDirectPrinter(&printer);
    auto* print = f.form->template findChild<QPushButton*>(button);
    if (print && print->isEnabled())
        print->click();
    zorv::listactions::setDirectPrinter(nullptr);
    QProcess text;
    text.start(u"pdftotext"_s, {path, u"-"_s});
    text.waitForFinished(30000);
    // Shared glyphs read back as radicals (人 as ⼈); compatibility forms map them back.
    return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestListPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkedOutQueryPrints() {
        const QString text = printedBy<zorv::CQianRenDlg>(u"1016"_s, {u"2004001"_s, u"张三"_s});
        QVERIFY2(text.contains(u"对迁出人员查询"_s) && text.contains(u"2004001"_s) && text.contains(u"张三"_s),
                 qPrintable(text));
    }
    void rentListPrints() {
        const QString text = printedBy<zorv::CFangZu>(u"1017"_s, {u"2004002"_s, u"李四"_s, u"2026-09-01"_s, u"900"_s});
        QVERIFY2(text.contains(u"房租列表"_s) && text.contains(u"2004002"_s) && text.contains(u"李四"_s),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestListPrint)
#include "test_listprint.moc"
