#pragma once

#include <QString>

// What the program tells the reader in its message boxes, each text once: the main
// window's messages, the picture viewer's and the title of an error box (the box itself is
// viewer/message.h). The export labels what the window would say with the same words.
namespace readertexts {

inline const QString missingDictionary = QStringLiteral("辞書ファイル(quelvora.jtn)がありません");
inline const QString nothingFound = QStringLiteral("該当するものがありません");
inline const QString readFailed = QStringLiteral("辞書読み込みに失敗しました");
inline const QString manualMissing = QStringLiteral("quelvorajiten.txt が見つかりません");
inline const QString pictureLoadFailed =
    QStringLiteral("画像データーが無いか、読み込みに失敗しました");

// The title of every error box; a warning has an empty title.
inline const QString errorTitle = QStringLiteral("エラー");

} // namespace readertexts
