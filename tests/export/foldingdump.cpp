// Writes the program's folding of every character of the Basic Multilingual Plane but the
// surrogates, in order, as UTF-8: the browser test compares the web edition's folding with
// it.
#include "dictionary/cp932.h"

#include <QFile>
#include <QString>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QString all;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all += QChar(char16_t(c));
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    return out.write(dictionary::foldToCp932(all).toUtf8()) > 0 && out.flush() ? 0 : 1;
}
