#ifndef TESTS_UI_PAINTING_WARNINGS_H
#define TESTS_UI_PAINTING_WARNINGS_H

#include <QRegularExpression>
#include <QtTest>

// Qt's warnings of painting that went wrong and of axes given no usable
// range fail the running test function; call it from init(). Other
// warnings, such as a missing runtime folder when tests run as root, stay
// warnings.
inline void FailOnPaintingWarnings() {
  QTest::failOnWarning(QRegularExpression(QStringLiteral("^QPainter::")));
  QTest::failOnWarning(QRegularExpression(QStringLiteral("invalid range")));
}

#endif
