#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace testsupport {

// The descendant of `root` named `name`, of type T: what a test reaches in a window, found as
// Qt's own tests find it, by its object name. A missing one ends the test with the name.
template <class T> T *Bul(const QObject &root, const QString &name)
{
    T *found = root.findChild<T *>(name);
    if (!found) {
        const QByteArray what = QStringLiteral("%1 has no %2 named \"%3\"")
                                    .arg(root.objectName().isEmpty()
                                             ? QString::fromLatin1(root.metaObject()->className())
                                             : root.objectName(),
                                         QString::fromLatin1(T::staticMetaObject.className()),
                                         name)
                                    .toUtf8();
        qCritical("%s", what.constData());
        throw std::runtime_error(what.toStdString());
    }
    return found;
}

} // namespace testsupport
