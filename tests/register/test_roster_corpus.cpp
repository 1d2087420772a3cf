// The hostile roster files of tests/fuzz/corpus/roster, each read in a process of its own:
// no crash, done within seconds and within a bounded peak of memory, and either exactly
// the cells expected or a refusal saying why.

#include "tests/register/RosterDigest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Table = QList<QStringList>;

namespace {

// The child is sent SIGKILL once it runs past this many milliseconds, and replays() then fails the
// row on `timedOut`.
constexpr qint64 TimeLimitMs = 5000;
// 256 MB expressed in kilobytes, because it is compared with `ru_maxrss`, which Linux reports in
// kilobytes.
constexpr qint64 PeakLimitKb = 256 * 1024;

// Holds what one child run leaves behind: its whole standard output, its raw wait status, whether
// it was killed for time, the elapsed milliseconds and its peak resident size.
struct Run {
    QByteArray output;
    int status = 0;
    bool timedOut = false;
    qint64 ms = 0;
    qint64 peakKb = 0;
};

// Runs the replay program on a file. AddressSanitizer keeps freed blocks in a quarantine
// of 256 MB; the child's is made small so that its peak measures the reader, not that.
Run replay(const QString& file) {
    // Copies the parent's environment but drops every ASAN_OPTIONS entry, so the child sees
    // exactly one such variable, built below.
    QByteArrayList env;
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("ASAN_OPTIONS="))
            env.append(*e);
    // The two defaults come first and the parent's own options follow them in the same string.
    env.append("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8:" + qgetenv("ASAN_OPTIONS"));
    // These pointers point into the buffers of `env`, so `env` must outlive the `execve` call; the
    // trailing null ends the array as `execve` requires.
    QList<char*> envp;
    for (QByteArray& e : env)
        envp.append(e.data());
    envp.append(nullptr);
    QByteArray program = ZORV_ROSTER_REPLAY;
    QByteArray path = QFile::encodeName(file);
    char* argv[] = {program.data(), path.data(), nullptr};

    int fds[2];
    if (pipe(fds) != 0)
        qFatal("pipe failed");
    // Started before the fork, so the time also covers starting the child process.
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    // In the child, standard output becomes the pipe's write end, and both original descriptors
    // are closed.
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv, envp.data());
        // Reached only if `execve` fails. `_exit` skips the atexit handlers and destructors copied
        // from the parent, and code 127 fails the exit-status check in replays().
        _exit(127);
    }
    // The parent drops its write end; otherwise the read loop below would never see end of file.
    close(fds[1]);
    Run run;
    rusage usage{};
    int status = 0;
    // Polls every 5 ms without blocking. The kill is sent once, and the loop keeps going until
    // `wait4` reaps the child and fills `usage`.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (timer.elapsed() > TimeLimitMs && !run.timedOut) {
            run.timedOut = true;
            kill(pid, SIGKILL);
        }
        QThread::msleep(5);
    }
    run.ms = timer.elapsed();
    run.status = status;
    run.peakKb = usage.ru_maxrss;
    char buffer[4096];
    // Runs only after the child has exited, so it drains whatever the child wrote until end of
    // file.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, n);
    close(fds[0]);
    return run;
}

const QString Corpus = QStringLiteral(ZORV_ROSTER_CORPUS);

// One corpus file with its expected outcome: either a refusal substring or the full table.
struct Case {
    const char* name;
    QString file;
    QString refusal; // a part of the message; empty when read
    Table cells;     // the header first
};

// The shared-string row expects 4000 rows × 10 columns = 40000 cells of 32765 characters each,
// just under the 32767 cell limit. The unclosed quote expects its quoted field to swallow the line
// break and the next line into one header cell.
QList<Case> cases() {
    const Table twoColumns{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}};
    return {
        {"utf-8 bom", u"bom_utf8.csv"_s, {}, twoColumns},
        {"utf-16le bom", u"bom_utf16le.csv"_s, {}, twoColumns},
        {"utf-16be bom", u"bom_utf16be.csv"_s, {}, twoColumns},
        {"gb18030", u"gb18030.csv"_s, {}, twoColumns},
        {"empty cells past the last column", u"trailing_commas.csv"_s, {}, twoColumns},
        {"quote never closed", u"unclosed_quote.csv"_s, {}, Table{{u"学号"_s, u"姓名\r\n2004001,张三"_s}}},
        {"huge csv cell", u"huge_cell.csv"_s, u"第 2 行有单元格超过了 32767 个字符的上限"_s, {}},
        {"many csv columns", u"many_columns.csv"_s, u"第 1 行超过了 256 列的上限"_s, {}},
        {"runs, phonetics and formulas",
         u"formulas_and_runs.xlsx"_s,
         {},
         Table{{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
               {u"2004001"_s, u"张三"_s, u"男"_s, u"#DIV/0!"_s, u"1"_s, u"2.5"_s}}},
        {"references beyond the sheet, rows beyond its last",
         u"column_refs.xlsx"_s,
         {},
         Table{{u"学号"_s, u"姓名"_s}, {u"1"_s}, {u"2"_s, u"3"_s}}},
        {"one long shared string in 40000 cells",
         u"shared_strings_bomb.xlsx"_s,
         {},
         Table(4000, QStringList(10, QString(32765, u'x')))},
        {"truncated zip", u"truncated.xlsx"_s, u"无法打开文件"_s, {}},
        {"not a zip", u"not_a_zip.xlsx"_s, u"无法打开文件"_s, {}},
        {"zip bomb", u"zip_bomb.xlsx"_s, u"工作表超过了 64 MB 的上限"_s, {}},
        {"ratio bomb", u"ratio_bomb.xlsx"_s, u"工作表压缩比超过了 100:1 的上限"_s, {}},
        {"declared size a lie", u"lying_size.xlsx"_s, u"无法读取文件中的工作表"_s, {}},
        {"invalid xml", u"invalid_xml.xlsx"_s, u"工作表无法读取"_s, {}},
        {"entity expansion", u"entity_expansion.xlsx"_s, u"工作表无法读取"_s, {}},
        {"deep nesting", u"deep_nesting.xlsx"_s, u"工作表嵌套超过了 64 层的上限"_s, {}},
        {"deep nesting never closed", u"unclosed_nesting.xlsx"_s, u"工作表嵌套超过了 64 层的上限"_s, {}},
        {"huge xlsx cell", u"huge_cell.xlsx"_s, u"第 2 行有单元格超过了 32767 个字符的上限"_s, {}},
        {"many xlsx columns", u"many_columns.xlsx"_s, u"第 1 行超过了 256 列的上限"_s, {}},
    };
}

} // namespace

class TestRosterCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replays_data();
    void replays();
    void everyFileIsReplayed();
};

// Adds one data row per case, tagged with the case's name.
void TestRosterCorpus::replays_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<Table>("cells");
    for (const Case& c : cases())
        QTest::newRow(c.name) << c.file << c.refusal << c.cells;
}

// Checks in this order: not timed out, exit code 0 (the message shown is the child's output), then
// peak memory. After that the output line is compared as either `error<TAB>message` or
// `roster<TAB>count<TAB>digest`.
void TestRosterCorpus::replays() {
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFETCH(Table, cells);
    const Run run = replay(QDir(Corpus).filePath(file));
    QVERIFY2(!run.timedOut, "still reading after the time limit");
    QVERIFY2(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0, run.output.constData());
    QVERIFY2(run.peakKb < PeakLimitKb, QByteArray::number(run.peakKb).constData());
    // `trimmed` drops the final newline. `value()` returns an empty string for a missing field, so
    // a short line fails a compare instead of indexing out of range.
    const QStringList fields = QString::fromUtf8(run.output.trimmed()).split(u'\t');
    if (!refusal.isEmpty()) {
        QCOMPARE(fields.value(0), u"error"_s);
        QVERIFY2(fields.value(1).contains(refusal), qPrintable(fields.value(1)));
    } else {
        QCOMPARE(fields.value(0), u"roster"_s);
        // The count leaves out the header row: the column-refs table has 3 rows, so it expects 2.
        QCOMPARE(fields.value(1).toLongLong(), qint64(cells.size() - 1));
        QCOMPARE(fields.value(2).toLatin1(), rostertest::digest(cells));
    }
    qInfo("%s: %lld ms, peak %lld KB", qPrintable(file), run.ms, run.peakKb);
}

// A shape added to the corpus has its expected outcome here.
void TestRosterCorpus::everyFileIsReplayed() {
    // Sorted case files must equal the directory's file names exactly, so an untested file, a case
    // without a file, or a duplicate case each fail.
    QStringList listed;
    for (const Case& c : cases())
        listed.append(c.file);
    listed.sort();
    QCOMPARE(QDir(Corpus).entryList(QDir::Files, QDir::Name), listed);
}

QTEST_GUILESS_MAIN(TestRosterCorpus)
#include "test_roster_corpus.moc"
