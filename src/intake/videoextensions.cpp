#include "videoextensions.h"

#include <QStringList>
#include <QVarLengthArray>

const QString &VideoExtensions::builtIn()
{
    static const QString list = QStringLiteral(
        ".3g2;.3gp;.amv;.asf;.avi;.dat;.dif;.divx;.dv;.f4v;.flv;.ifo;.m2ts;.m4v;.mjpg;.mjpeg;"
        ".mkv;.mod;.mov;.mp4;.mpeg;.mpg;.mpv;.mts;.mtv;.ogm;.ogv;.qt;.rm;.rmvb;.swf;.tod;.tp;"
        ".trp;.ts;.vob;.webm;.wmv;.xvid");
    return list;
}

QString VideoExtensions::fromUserText(const QString &text)
{
    if (text.isEmpty())
        return builtIn();
    QString list = text.toLower();
    list.replace(u',', QLatin1String(";."));
    return u'.' + list;
}

QStringView VideoExtensions::extensionOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot);
}

bool VideoExtensions::passes(QStringView name, const QString &list)
{
    const QStringView ext = extensionOf(name);
    // A bare trailing dot is no extension: such names exist on Linux, never on the file
    // systems where a name cannot end in a dot, and "." alone would match every list.
    if (ext.size() < 2)
        return false;
    // Lower-case without a heap allocation: this runs for every file of a walk.
    QVarLengthArray<QChar, 16> lower(ext.size());
    for (qsizetype i = 0; i < ext.size(); ++i)
        lower[i] = ext[i].toLower();
    return list.contains(QStringView(lower.constData(), lower.size()));
}

QString VideoExtensions::dialogPatterns()
{
    QStringList patterns = builtIn().split(u';');
    for (QString &p : patterns)
        p.prepend(u'*');
    return patterns.join(u';');
}

QString VideoExtensions::dialogFilter()
{
    return QStringLiteral("video formats (") + dialogPatterns().replace(u';', u' ') + u')';
}
