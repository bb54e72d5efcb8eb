#pragma once

#include <QString>

// The progress markers the application object sends around every command.
inline const QString kStart = QStringLiteral("start_progress");
inline const QString kEnd = QStringLiteral("end_progress");
