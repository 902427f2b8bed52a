#pragma once

#include <QByteArray>
#include <QString>

// A web page with its pictures packed into one MHTML file (RFC 2557: a MIME multipart/related
// message). The page is the first part; every picture it shows (an <img> whose source is a
// local file, relative to the page's folder or a file: address) becomes a part of its own with
// a Content-ID, and the page refers to it as "cid:<id>". Browsers do not show pictures of an
// archive that the page refers to by file: address, so the page is rewritten this way.
// Pictures that cannot be read are left as they were.
namespace MhtArchive {

// The archive of html, whose relative addresses are resolved against pageFolder; location is
// the page's own address recorded in the archive.
QByteArray pack(const QString &html, const QString &pageFolder, const QString &location);

// Packs the page file at pagePath and writes the archive at target, atomically. Empty when it
// worked, otherwise why not.
QString save(const QString &pagePath, const QString &target);

} // namespace MhtArchive
