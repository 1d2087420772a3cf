/*
 * Tests the Fields helpers: byte-limited text and drop-down boxes, digit-only boxes, editable
 * combo boxes, the date picker, the button, and number reading with a warning. Text is typed with
 * QTest key clicks. Chinese text is committed through input-method events, one character at a
 * time. A MessageBoxAnswerer catches message boxes so their text, icon and buttons can be checked
 * without blocking.
 */
#include "suites.h"

#include "tests/support/MessageBoxAnswerer.h"
#include "ui/Fields.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using zorv::test::MessageBoxAnswerer;
namespace Fields = zorv::Fields;

namespace {

// Chinese text arrives from the input method, one committed character at a time.
void commitText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        // Each character goes in its own event, so the limit is checked after each one, as when a
        // user picks characters one by one.
        event.setCommitString(QString(c));
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byteLimit_data();
    void byteLimit();
    void typingStopsAtTheLimit();
    void digitsOnly();
    void comboBoxKeepsTypedText();
    void pickerAndButton();
    void readNumbers_data();
    void readNumbers();
};

void TestFields::byteLimit_data() {
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("accepted");

    // Each row fills the text to just under or just over the limit and inserts one more piece.
    // Bytes count as in GB18030: one for ASCII and two for these Chinese characters. For example,
    // 9 × 2 + 2 = 20 is accepted, while 10 × 2 + 2 = 22 is refused.
    const QString a19(19, u'a');
    QTest::newRow("ascii 20") << 20 << a19 << u"a"_s << true;
    QTest::newRow("ascii 21") << 20 << QString(20, u'a') << u"a"_s << false;
    QTest::newRow("chinese 10") << 20 << QString(9, u'中') << u"文"_s << true;
    QTest::newRow("chinese 11") << 20 << QString(10, u'中') << u"文"_s << false;
    QTest::newRow("mixed 20") << 20 << QString(18, u'a') << u"中"_s << true;
    QTest::newRow("mixed 21") << 20 << a19 << u"中"_s << false;
    // U+20000 lies outside GBK: four bytes in GB18030.
    QTest::newRow("4-byte 20") << 20 << QString(16, u'a') << u"\U00020000"_s << true;
    QTest::newRow("4-byte 21") << 20 << QString(17, u'a') << u"\U00020000"_s << false;
    // 99 × 2 + 2 = 200 fits exactly. At 100 characters the limit is full, so even one ASCII byte
    // is refused.
    QTest::newRow("limit 200") << 200 << QString(99, u'因') << u"由"_s << true;
    QTest::newRow("limit 200 over") << 200 << QString(100, u'因') << u"a"_s << false;
    // A limit of 0 means no limit, so 1000 Chinese characters still accept another.
    QTest::newRow("no limit") << 0 << QString(1000, u'中') << u"中"_s << true;
}

void TestFields::byteLimit() {
    QFETCH(int, maxBytes);
    QFETCH(QString, before);
    QFETCH(QString, inserted);
    QFETCH(bool, accepted);

    QWidget parent;
    QLineEdit* edit = Fields::textEdit(&parent, u"1000"_s, maxBytes, before);
    QCOMPARE(edit->objectName(), u"1000"_s);
    QCOMPARE(edit->text(), before);
    // The cursor moves to the end so the insert appends, which is what before + inserted expects.
    edit->end(false);
    edit->insert(inserted);
    QCOMPARE(edit->text(), accepted ? before + inserted : before);
}

void TestFields::typingStopsAtTheLimit() {
    QWidget parent;
    QLineEdit* edit = Fields::textEdit(&parent, u"1000"_s);
    // The default limit takes 20 ASCII characters, so KLMNO is dropped. Below, ten Chinese
    // characters fill the same 20 bytes and 百千 are dropped.
    QTest::keyClicks(edit, u"1234567890abcdefghijKLMNO"_s);
    QCOMPARE(edit->text(), u"1234567890abcdefghij"_s);

    edit->clear();
    commitText(edit, u"一二三四五六七八九十百千"_s);
    QCOMPARE(edit->text(), u"一二三四五六七八九十"_s);

    // A limited drop-down box refuses the same way.
    QComboBox* box = Fields::comboBox(&parent, u"1019"_s, {u"男"_s, u"女"_s}, 20);
    commitText(box->lineEdit(), u"一二三四五六七八九十百千"_s);
    QCOMPARE(box->currentText(), u"一二三四五六七八九十"_s);
}

void TestFields::digitsOnly() {
    QWidget parent;
    QLineEdit* edit = Fields::digitsEdit(&parent, u"1017"_s, u"8"_s);
    QCOMPARE(edit->objectName(), u"1017"_s);
    QCOMPARE(edit->text(), u"8"_s);
    edit->end(false);
    // Only ASCII digits get in. Typing "1a.2-3 4" after the 8 leaves 81234.
    QTest::keyClicks(edit, u"1a.2-3 4"_s);
    QCOMPARE(edit->text(), u"81234"_s);
    // Inserts are filtered as well. A full-width digit is refused, and "5x" is refused as a whole,
    // so the 5 is not kept.
    edit->insert(u"５"_s); // full-width digit
    edit->insert(u"5x"_s);
    QCOMPARE(edit->text(), u"81234"_s);
    // Text put in by the program stays, so a test can stand in for pasted text.
    edit->setText(u"12.5"_s);
    QCOMPARE(edit->text(), u"12.5"_s);
}

void TestFields::comboBoxKeepsTypedText() {
    QWidget parent;
    QComboBox* box = Fields::comboBox(&parent, u"1011"_s, {u"男"_s, u"女"_s, u"Mixed"_s});
    QCOMPARE(box->objectName(), u"1011"_s);
    QVERIFY(box->isEditable());
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), u"男"_s);
    QCOMPARE(box->itemText(1), u"女"_s);
    QCOMPARE(box->currentText(), QString());

    // No completion to an item and no new item: the text is what was typed.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QApplication::setActiveWindow(&parent);
    box->setFocus();
    QTest::keyClicks(box->lineEdit(), u"Mi"_s);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // The text stays "Mi" even though the item "Mixed" starts with it.
    QCOMPARE(box->currentText(), u"Mi"_s);
    box->clearEditText();
    commitText(box->lineEdit(), u"男子"_s);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(box->currentText(), u"男子"_s);
    // The count is still 3, so Return added no new item.
    QCOMPARE(box->count(), 3);

    box->setCurrentIndex(1);
    QCOMPARE(box->currentText(), u"女"_s);
}

void TestFields::pickerAndButton() {
    QWidget parent;
    QDateEdit* picker = Fields::datePicker(&parent, u"1021"_s);
    QCOMPARE(picker->objectName(), u"1021"_s);
    QVERIFY(picker->calendarPopup());
    // The picker starts at today's date and shows dates as yyyy-MM-dd.
    QCOMPARE(picker->date(), QDate::currentDate());
    picker->setDate(QDate(2005, 1, 9));
    QCOMPARE(picker->text(), u"2005-01-09"_s);

    QPushButton* button = Fields::button(&parent, u"4"_s, u"添 加 房 间"_s);
    QCOMPARE(button->objectName(), u"4"_s);
    QCOMPARE(button->text(), u"添 加 房 间"_s);
    // The button must not become the default button when it takes focus.
    QVERIFY(!button->autoDefault());
}

void TestFields::readNumbers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("message"); // empty: the text is read

    const QString notInt = u"请输入一个整数。"_s;
    const QString notNumber = u"请输入一个数字。"_s;
    const QString outOfRange = u"请输入一个介于 0 和 999999 之间的数。"_s;
    QTest::newRow("int") << u"int"_s << u"66"_s << 66.0 << QString();
    QTest::newRow("int blanks") << u"int"_s << u" -7 "_s << -7.0 << QString();
    QTest::newRow("int empty") << u"int"_s << QString() << 0.0 << notInt;
    QTest::newRow("int letters") << u"int"_s << u"12a"_s << 0.0 << notInt;
    QTest::newRow("int fraction") << u"int"_s << u"3.5"_s << 0.0 << notInt;
    // 2147483648 is one above the largest int, so it is refused as not an integer.
    QTest::newRow("int overflow") << u"int"_s << u"2147483648"_s << 0.0 << notInt;
    QTest::newRow("double") << u"double"_s << u"12.5"_s << 12.5 << QString();
    QTest::newRow("double empty") << u"double"_s << QString() << 0.0 << notNumber;
    QTest::newRow("double text") << u"double"_s << u"abc"_s << 0.0 << notNumber;
    // Infinity is refused as not a number.
    QTest::newRow("double inf") << u"double"_s << u"inf"_s << 0.0 << notNumber;
    QTest::newRow("range low") << u"range"_s << u"0"_s << 0.0 << QString();
    QTest::newRow("range high") << u"range"_s << u"999999"_s << 999999.0 << QString();
    QTest::newRow("range above") << u"range"_s << u"1000000"_s << 0.0 << outOfRange;
    // -0.5 is a number below 0, so the range message is given. "x" in the next row gets the number
    // message instead.
    QTest::newRow("range below") << u"range"_s << u"-0.5"_s << 0.0 << outOfRange;
    QTest::newRow("range text") << u"range"_s << u"x"_s << 0.0 << notNumber;
}

void TestFields::readNumbers() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(double, expected);
    QFETCH(QString, message);

    QWidget window;
    // Focus starts on the other field so the test can see whether a read moves it. A good read
    // leaves focus there; a bad read moves it to the field read and selects all its text.
    QLineEdit* other = Fields::textEdit(&window, u"1000"_s, 0);
    QLineEdit* edit = Fields::textEdit(&window, u"1018"_s, 0, text);
    window.show();
    other->setFocus();
    MessageBoxAnswerer answerer;

    // This sentinel shows that a failed read leaves the output variable as it was.
    constexpr double Untouched = -12345;
    double value = Untouched;
    bool ok = false;
    if (kind == u"int") {
        // readInt writes an int, so the sentinel goes through an int and back. -12345 stays exact
        // both ways.
        int integer = int(Untouched);
        ok = Fields::readInt(edit, integer);
        value = integer;
    } else if (kind == u"double") {
        ok = Fields::readDouble(edit, value);
    } else {
        ok = Fields::readDouble(edit, value, 0, 999999);
    }

    if (message.isEmpty()) {
        QVERIFY(ok);
        QCOMPARE(value, expected);
        QVERIFY(answerer.records().isEmpty());
        QCOMPARE(window.focusWidget(), other);
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(value, Untouched);
    // There must be exactly one warning, with an OK button only.
    QCOMPARE(answerer.records().size(), 1);
    const MessageBoxAnswerer::Record& record = answerer.records().first();
    QCOMPARE(record.text, message);
    QCOMPARE(record.icon, QMessageBox::Warning);
    QCOMPARE(record.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(window.focusWidget(), edit);
    QCOMPARE(edit->selectedText(), text);
}

int runFieldsTests(int argc, char** argv) {
    TestFields suite;
    // qExec returns this suite's failure count, which main adds to the total.
    return QTest::qExec(&suite, argc, argv);
}

#include "test_fields.moc"
