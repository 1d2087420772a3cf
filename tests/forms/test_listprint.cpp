// The forms' own print buttons print their list.
#include "forms/fees/CFangZu.h"
#include "forms/residence/CQianRenDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace formtest;

namespace {

// Opens form F in a fixture, appends one row to its result list (object name listId, 1014 by
// default) and prints it through the named button into a temporary PDF. It returns the text that
// pdftotext extracts, or an empty string when the list or an enabled button is missing, so the
// caller's contains checks fail.
template <class F>
QString printedBy(const QString& button, const QStringList& row, const QString& listId = u"1014"_s) {
    Fixture<F> f;
    auto* list = f.form->template findChild<zorv::ResultList*>(listId);
    if (!list)
        return {};
    list->appendRow(row);
    // The directory and its PDF are removed when the function returns, after the text has been
    // extracted.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"print.pdf"_s);
    auto* print = f.form->template findChild<QPushButton*>(button);
    if (!print || !print->isEnabled())
        return {};
    printToPdf(*f.form, button, path);
    return pdfTool(u"pdftotext"_s, {path, u"-"_s});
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
    // On the rent form the list is 1023 and its print button 1025, so listId must be given here.
    void rentUnpaidListPrints() {
        const QString text = printedBy<zorv::CFangZu>(
            u"1025"_s, {u"2004002"_s, u"李四"_s, u"1"_s, u"101"_s, u"2"_s, u"900"_s}, u"1023"_s);
        QVERIFY2(text.contains(u"房租列表"_s) && text.contains(u"2004002"_s) && text.contains(u"李四"_s),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestListPrint)
#include "test_listprint.moc"
