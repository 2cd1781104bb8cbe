#pragma once

#include <QByteArray>
#include <QStringView>

namespace jtnexport {

// The folding that the viewer applies to a search text before it searches (U+301C WAVE
// DASH looked for as U+FF5E, U+2212 MINUS SIGN as U+FF0D...), as a script that sets
// window.quelvoraFolding to an object from each character to the one it is searched as.
// It is made from the program's own table, so the web edition folds as the viewer does.
QByteArray foldingScript();

// A text as a JavaScript string literal, in double quotes, as UTF-8.
void appendJsString(QByteArray &out, QStringView text);

} // namespace jtnexport
