#pragma once

#include <QString>

// What the main window tells the reader, each text once (the message box itself is
// viewer/message.h).

inline const QString missingDictionary = QStringLiteral("辞書ファイル(quelvora.jtn)がありません");
inline const QString nothingFound = QStringLiteral("該当するものがありません");
inline const QString readFailed = QStringLiteral("辞書読み込みに失敗しました");
inline const QString manualMissing = QStringLiteral("quelvorajiten.txt が見つかりません");
