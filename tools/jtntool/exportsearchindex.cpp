#include "tools/jtntool/exportsearchindex.h"

#include "dictionary/cp932.h"

#include <cstdio>

namespace jtnexport {

void appendJsString(QByteArray &out, QStringView text)
{
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            // U+2028 and U+2029 end a line inside a string literal in older engines; a
            // surrogate alone has no UTF-8.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
            out += escape;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += QStringView(&c, 1).toUtf8();
        }
    }
    out += '"';
}

QByteArray foldingScript()
{
    QByteArray script = "window.quelvoraFolding = {";
    bool first = true;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t stored = dictionary::cp932Folding(char16_t(c));
        if (!stored)
            continue;
        if (!first)
            script += ", ";
        first = false;
        const QChar from{char16_t(c)};
        const QChar to{stored};
        appendJsString(script, QStringView(&from, 1));
        script += ": ";
        appendJsString(script, QStringView(&to, 1));
    }
    script += "};\n";
    return script;
}

} // namespace jtnexport
