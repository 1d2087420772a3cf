#pragma once

#include <QString>

// The office's name printed on receipts and notices: [office] name= of the settings file.
namespace zorv::office {

inline const QString DefaultName = QStringLiteral("学生宿舍管理中心");

// The name in the settings file; the default when the file, the section or the entry is missing or empty.
QString nameIn(const QString& configPath);
// The name for this run; the default until one is set.
const QString& name();
void setName(const QString& name);

} // namespace zorv::office
