// Reads one roster file and prints what came of it, for the corpus replay: the suite runs
// it in a process of its own to measure its time and peak memory.
//   error <TAB> text            the file was refused
//   roster <TAB> lines <TAB> digest of the header and the rows <TAB> header

#include "register/Roster.h"
#include "tests/register/RosterDigest.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QTextStream out(stdout);
    try {
        const zorv::residence::Roster roster = zorv::residence::readRoster(QString::fromLocal8Bit(argv[1]));
        QList<QStringList> table{roster.header};
        table.append(roster.rows);
        out << "roster\t" << roster.rows.size() << '\t' << rostertest::digest(table) << '\t'
            << roster.header.join(u',').left(200) << '\n';
    } catch (const zorv::residence::RosterError& error) {
        out << "error\t" << error.text << '\n';
    }
    return 0;
}
