#pragma once

// Lets QCOMPARE take a control's place in twips and show it in its failure messages.

#include "mainwindow/modelayout.h"

#include <QByteArray>
#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(modelayout::Place)

namespace QTest {
template <> inline char *toString(const modelayout::Place &p)
{
    return qstrdup(QByteArray("Place(") + QByteArray::number(p.left) + ", " +
                   QByteArray::number(p.top) + ", " + QByteArray::number(p.width) + " x " +
                   QByteArray::number(p.height) + ")");
}
} // namespace QTest
