#pragma once

// A member of an EPUB, read with Python's zipfile (python3 is installed by scripts/setup).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

inline QByteArray epubMember(const QString &epub, const char *member)
{
    QProcess p;
    p.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; "
                        "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         epub, QLatin1StringView(member)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}
